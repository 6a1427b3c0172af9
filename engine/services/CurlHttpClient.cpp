/*
 * Runs each GET as a blocking curl transfer on its own thread and hands the outcome back through a
 * shared HttpOperation. Get starts the worker, and Perform ends it with one Complete or Fail.
 * Finished threads are joined on later calls by JoinFinished. The workers share the stopping_
 * flag, which the destructor sets to abort them. The worker list has no lock, so a client's
 * methods must be called from one thread.
 */
#include "engine/services/CurlHttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace engine {
namespace {

// Lives on Perform's stack; both curl callbacks reach it through their user pointer, on the worker
// thread.
struct Transfer {
  std::string body;
  size_t maxBody = 0;
  bool tooLarge = false;
  const std::atomic<bool>* stopping = nullptr;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Checked before appending, so the body never grows past the limit; one of exactly maxBody bytes
  // still passes.
  if (t->body.size() + n > t->maxBody) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->body.append(data, n);
  return n;
}

// At least one millisecond: 0 would mean "no time-out" to curl.
long ToMilliseconds(double seconds) {
  // Written as a negation so that NaN also ends up here.
  if (!(seconds > 0.001)) return 1;
  // A day is 86400000 ms, which fits a 32-bit long.
  if (seconds > 24 * 3600.0) seconds = 24 * 3600.0;
  return static_cast<long>(seconds * 1000.0 + 0.5);
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->stopping->load() ? 1 : 0;  // non-zero aborts the transfer
}

// Runs on the worker thread. Touches nothing but the operation and curl.
void Perform(const std::shared_ptr<HttpOperation>& op, std::shared_ptr<std::atomic<bool>> stopping,
             CurlHttpClient::Options options) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    op->Fail("could not start an HTTP request");
    return;
  }
  Transfer transfer;
  transfer.stopping = stopping.get();
  transfer.maxBody = options.maxBodyBytes;
  // Curl writes here during the transfer, so the buffer must outlive the handle.
  char errorText[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(curl, CURLOPT_URL, op->Url().c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ToMilliseconds(options.connectTimeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ToMilliseconds(options.totalTimeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "underfoot/" UNDERFOOT_VERSION);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // Progress reports are off by default; without this line OnProgress would not run and a stop
  // request would go unseen.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  // The status must be read before the cleanup frees the handle.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);

  // Any HTTP status counts as complete, a 404 too; Fail is for transfers that broke.
  if (rc == CURLE_OK) {
    op->Complete(status, std::move(transfer.body));
  } else if (transfer.tooLarge) {
    op->Fail("response body larger than " + std::to_string(options.maxBodyBytes) + " bytes");
  } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
    op->Fail("request cancelled");
  } else {
    op->Fail(errorText[0] ? errorText : curl_easy_strerror(rc));
  }
}

}  // namespace

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options)
    : options_(std::move(options)), stopping_(std::make_shared<std::atomic<bool>>(false)) {
  static std::once_flag once;
  // Must be done before a worker uses curl; workers start only in Get, after construction.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The flag is set before joining, so the waits end early instead of lasting until the time-outs. A
// std::thread destroyed unjoined would terminate the program.
CurlHttpClient::~CurlHttpClient() {
  stopping_->store(true);
  for (auto& w : workers_) w.thread.join();
}

std::shared_ptr<HttpOperation> CurlHttpClient::Get(const std::string& url) {
  JoinFinished();
  auto op = std::make_shared<HttpOperation>(url);
  // The thread gets its own copies of the options and both shared pointers, so it does not touch
  // the client.
  workers_.push_back({std::thread(Perform, op, stopping_, options_), op});
  return op;
}

size_t CurlHttpClient::Running() {
  JoinFinished();
  return workers_.size();
}

void CurlHttpClient::WaitIdle(const std::function<bool()>& stop) {
  if (!stop) {
    for (auto& w : workers_) w.thread.join();
    workers_.clear();
    return;
  }
  // Short naps, so a stop request is seen at once; requests still running are
  // aborted when the client goes.
  for (JoinFinished(); !workers_.empty() && !stop(); JoinFinished())
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void CurlHttpClient::JoinFinished() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    // A done operation means its thread is about to return, so this join hardly blocks.
    if (it->operation->IsDone()) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
