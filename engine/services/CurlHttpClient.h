#pragma once
// HTTP GET with libcurl, one worker thread per request. TLS certificates and
// host names are verified (against the system's trusted certificates, or only
// those in `caFile` when it is set); only http and https are allowed;
// redirects are not followed (a 3xx response is a response like any other);
// connecting may take `connectTimeoutSeconds` and the whole request
// `totalTimeoutSeconds`; a body larger than `maxBodyBytes` fails the request.
// Destroying the client aborts running requests and waits for them.
#include "engine/services/HttpClient.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class CurlHttpClient : public HttpClient {
 public:
  struct Options {
    double connectTimeoutSeconds = 5.0;
    double totalTimeoutSeconds = 10.0;
    size_t maxBodyBytes = 1024 * 1024;
    /// A PEM file of the certificates to trust instead of the system's.
    std::string caFile;
  };

  CurlHttpClient();
  explicit CurlHttpClient(Options options);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::shared_ptr<HttpOperation> Get(const std::string& url) override;
  /// Requests still running.
  size_t Running();
  /// Blocks until no request is running (each ends by its time-out at the
  /// latest) or `stop` says true. The headless driver uses it so a run's frames
  /// do not depend on how fast the network answers.
  void WaitIdle(const std::function<bool()>& stop = {}) override;
  const Options& options() const { return options_; }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<HttpOperation> operation;
  };
  void JoinFinished();

  Options options_;
  std::vector<Worker> workers_;
  std::shared_ptr<std::atomic<bool>> stopping_;
};

}  // namespace engine
