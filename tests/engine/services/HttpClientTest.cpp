/*
 * Runs the curl-based HTTP client against sockets on the loopback address, so no outside network
 * is needed. LoopbackServer answers a single request on its own thread while the test starts a
 * Get, waits with WaitDone and then reads the operation's error, status and text. Failures are
 * reached with a port nobody listens on, a server that stays silent, or a client destroyed early.
 * Operations are held by shared pointer, so a test can still read one after its client is gone.
 */
#include "engine/services/CurlHttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace engine;

namespace {

// Answers one HTTP request on 127.0.0.1 with a fixed response, then closes.
class LoopbackServer {
 public:
  // The socket is listening when the constructor returns, so a client may connect before the
  // thread reaches accept; the system queues the connection until then.
  explicit LoopbackServer(std::string response) : response_(std::move(response)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which keeps parallel runs apart. getsockname
    // below then reports the number that Url needs.
    addr.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(fd_, 4);
    // Started last, because Serve uses fd_ as soon as it runs.
    thread_ = std::thread([this] { Serve(); });
  }
  // Joins before closing so that Serve does not work on a closed descriptor. If no client ever
  // connects, the join lasts until the 10 second poll in Serve gives up.
  ~LoopbackServer() {
    thread_.join();
    close(fd_);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // No lock guards the text: Serve stops appending before it sends the response, so once an answer
  // has arrived the request no longer changes.
  const std::string& Request() const { return request_; }  // read after the operation is done

 private:
  void Serve() {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return;
    int client = accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    char buf[4096];
    // The request may arrive in pieces, so it is collected until the blank line that ends the
    // headers. A request body would not be waited for, which is enough for the GETs made here.
    while (request_.find("\r\n\r\n") == std::string::npos) {
      pollfd c{client, POLLIN, 0};
      if (poll(&c, 1, 10000) <= 0) break;
      ssize_t n = recv(client, buf, sizeof buf, 0);
      if (n <= 0) break;
      request_.append(buf, static_cast<size_t>(n));
    }
    // Also reached when reading stopped early. MSG_NOSIGNAL makes a client that has already hung
    // up a failed send; otherwise SIGPIPE would end the test process.
    send(client, response_.data(), response_.size(), MSG_NOSIGNAL);
    close(client);
  }

  std::string response_;
  std::string request_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// status holds code and phrase together, such as "404 Not Found". Content-Length is taken from the
// body, and the close announced is the one Serve performs after its answer.
std::string Response(const char* status, const std::string& body) {
  return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Polls like a timed sequence would, with an upper bound so a fault cannot hang the suite.
bool WaitDone(const HttpOperation& op) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!op.IsDone() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Asks again, so an operation that finished during the last sleep still counts as done.
  return op.IsDone();
}

// Has the system pick a free port, then closes the socket without ever listening, so a connection
// to it is refused. The port is not reserved afterwards, so use it at once.
int UnusedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);  // nobody listens there now
  return ntohs(addr.sin_port);
}

}  // namespace

TEST(CurlHttpClient, AnyResponseIsReceivedWithItsStatusAndBody) {
  struct Case {
    const char* status;
    long code;
    std::string body;
  };
  // A 404 is still a received answer: Error stays empty and the caller has to look at Status.
  const Case cases[] = {{"200 OK", 200, "{\"products\": []}"}, {"404 Not Found", 404, "no such page"}};
  CurlHttpClient http;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // A new server for each case, since each one answers a single request.
    LoopbackServer server(Response(c.status, c.body));
    auto op = http.Get(server.Url("/api/v1/product/search?q=hi"));
    ASSERT_TRUE(WaitDone(*op));
    EXPECT_EQ(op->Error(), "");
    EXPECT_EQ(op->Status(), c.code);
    EXPECT_EQ(op->Text(), c.body);
    EXPECT_NE(server.Request().find("GET /api/v1/product/search?q=hi HTTP/1.1"), std::string::npos);
  }
}

TEST(CurlHttpClient, TransportFailuresGiveAnErrorText) {
  CurlHttpClient http;
  auto refused = http.Get("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x");
  // libcurl itself can support file addresses, but the client is expected to end this one with an
  // error and no text.
  auto notHttp = http.Get("file:///etc/passwd");
  ASSERT_TRUE(WaitDone(*refused));
  ASSERT_TRUE(WaitDone(*notHttp));
  EXPECT_NE(refused->Error(), "");
  EXPECT_EQ(refused->Status(), 0);
  EXPECT_EQ(refused->Text(), "");
  EXPECT_NE(notHttp->Error(), "");
  EXPECT_EQ(notHttp->Text(), "");
  // Finished operations, failed ones included, no longer count as running.
  EXPECT_EQ(http.Running(), 0u);
}

TEST(CurlHttpClient, RedirectsAreNotFollowedAndOversizedBodiesFail) {
  CurlHttpClient::Options options;
  // A small limit, so that the bodies of 64 and 65 bytes below fall on either side of it.
  options.maxBodyBytes = 64;
  CurlHttpClient http(options);
  {
    LoopbackServer server("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/elsewhere\r\n"
                          "Content-Length: 5\r\nConnection: close\r\n\r\nmoved");
    auto op = http.Get(server.Url("/a"));
    ASSERT_TRUE(WaitDone(*op));
    EXPECT_EQ(op->Error(), "");
    EXPECT_EQ(op->Status(), 302);
    EXPECT_EQ(op->Text(), "moved");
  }
  {
    LoopbackServer server(Response("200 OK", std::string(64, 'x')));  // exactly the limit
    auto op = http.Get(server.Url("/full"));
    ASSERT_TRUE(WaitDone(*op));
    EXPECT_EQ(op->Error(), "");
    EXPECT_EQ(op->Text(), std::string(64, 'x'));
  }
  {
    // One byte over the limit drops the whole body; it is not cut to 64 bytes.
    LoopbackServer server(Response("200 OK", std::string(65, 'x')));
    auto op = http.Get(server.Url("/big"));
    ASSERT_TRUE(WaitDone(*op));
    EXPECT_EQ(op->Error(), "response body larger than 64 bytes");
    EXPECT_EQ(op->Text(), "");
  }
}

TEST(CurlHttpClient, ASilentServerEndsInATimeOutErrorAndWaitIdleReturnsAfterIt) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  // Nothing ever calls accept, but the system completes the connection from the listen queue. The
  // client therefore connects and waits for an answer until its total time-out of 0.3 seconds.
  listen(fd, 1);
  CurlHttpClient::Options options;
  options.totalTimeoutSeconds = 0.3;
  CurlHttpClient http(options);
  auto op = http.Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/silent");
  http.WaitIdle();
  // Closed only after the wait: closing earlier could reset the connection and give a different
  // error from the time-out.
  close(fd);
  ASSERT_TRUE(op->IsDone());
  EXPECT_NE(op->Error().find("timed out"), std::string::npos) << op->Error();
  EXPECT_EQ(http.Running(), 0u);
}

TEST(CurlHttpClient, DestroyingTheClientAbortsARequestInFlight) {
  // A server that accepts but never answers: the client must not wait for the time-out.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  listen(fd, 1);
  // Declared outside the block so that the operation can be read after the client is destroyed.
  std::shared_ptr<HttpOperation> op;
  {
    CurlHttpClient http;
    op = http.Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/slow");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(op->IsDone());
  }
  // Closed after the block, so it is the end of the client and not a dropped connection that
  // finishes the request.
  close(fd);
  // There is no WaitDone here: the client's destructor must have finished the operation before
  // returning.
  ASSERT_TRUE(op->IsDone());
  EXPECT_EQ(op->Error(), "request cancelled");
}

// What a waiting sequence reads of a request: nothing until it is done, and
// only the first outcome (a late answer after a cancel or a time-out is dropped).
TEST(HttpOperation, ResultsShowOnceDoneAndTheFirstOutcomeStands) {
  HttpOperation op("https://api.example/api/v1/product/search?q=hi");
  EXPECT_FALSE(op.IsDone());
  EXPECT_EQ(op.Status(), 0);
  op.Fail("Could not resolve host: api.example");
  op.Complete(200, "late");
  EXPECT_TRUE(op.IsDone());
  EXPECT_EQ(op.Error(), "Could not resolve host: api.example");
  EXPECT_EQ(op.Text(), "");
  EXPECT_EQ(op.Status(), 0);
}
