#pragma once
// An HTTP client for tests: requests are recorded and stay pending until the
// test finishes them (operation->Complete(status, body) or ->Fail(error)).
#include "engine/services/HttpClient.h"

#include <vector>

namespace engine {

class RecordingHttpClient : public HttpClient {
 public:
  std::shared_ptr<HttpOperation> Get(const std::string& url) override {
    auto op = std::make_shared<HttpOperation>(url);
    requests_.push_back(op);
    return op;
  }
  /// Every request made, oldest first.
  const std::vector<std::shared_ptr<HttpOperation>>& Requests() const { return requests_; }

 private:
  std::vector<std::shared_ptr<HttpOperation>> requests_;
};

}  // namespace engine
