#pragma once
// HTTP GET off the main thread. Implementations: CurlHttpClient (real network),
// RecordingHttpClient (tests).
#include "engine/services/HttpOperation.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  /// Starts the request and returns at once; poll the operation's IsDone().
  virtual std::shared_ptr<HttpOperation> Get(const std::string& url) = 0;
  /// Returns once every request started so far has finished (or at once for
  /// clients whose requests do not finish on their own), or as soon as `stop`
  /// (when given) says true: a run asked to stop does not wait for the network.
  virtual void WaitIdle(const std::function<bool()>& stop = {}) { (void)stop; }
};

}  // namespace engine
