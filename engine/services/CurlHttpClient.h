#pragma once
// HTTP GET with libcurl, one worker thread per request. TLS certificates and
// host names are verified; only http and https are allowed (also on
// redirects); connecting may take CONNECT_TIMEOUT_SECONDS and the whole
// request TOTAL_TIMEOUT_SECONDS; a body larger than MAX_BODY_BYTES fails the
// request. Destroying the client aborts running requests and waits for them.
#include "engine/services/HttpClient.h"

#include <memory>
#include <thread>
#include <vector>

namespace engine {

class CurlHttpClient : public HttpClient {
 public:
  static constexpr long CONNECT_TIMEOUT_SECONDS = 10;
  static constexpr long TOTAL_TIMEOUT_SECONDS = 30;
  static constexpr size_t MAX_BODY_BYTES = 16 * 1024 * 1024;

  CurlHttpClient();
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::shared_ptr<HttpOperation> Get(const std::string& url) override;
  /// Requests still running.
  size_t Running();

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<HttpOperation> operation;
  };
  void JoinFinished();

  std::vector<Worker> workers_;
  std::shared_ptr<std::atomic<bool>> stopping_;
};

}  // namespace engine
