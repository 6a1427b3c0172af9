#pragma once
// HTTP GET in a browser page, through the browser's fetch: the page's own
// rules apply (cross-origin requests need the server's consent, and a refusal
// comes back as the request's error text). Redirects are not followed; the
// whole request may take `totalTimeoutSeconds`; a body larger than
// `maxBodyBytes` fails the request. Results arrive between two frames, on the
// main thread, like every browser callback.
#include "engine/services/HttpClient.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class WebHttpClient : public HttpClient {
 public:
  struct Options {
    double totalTimeoutSeconds = 10.0;
    size_t maxBodyBytes = 1024 * 1024;
  };

  explicit WebHttpClient(Options options);
  ~WebHttpClient() override;
  WebHttpClient(const WebHttpClient&) = delete;
  WebHttpClient& operator=(const WebHttpClient&) = delete;

  std::shared_ptr<HttpOperation> Get(const std::string& url) override;
  /// The page's callback for request `id` (an error text, or a status and body).
  static void Finished(int id, const char* error, int status, const char* body, int bodyBytes);

 private:
  Options options_;
};

}  // namespace engine
