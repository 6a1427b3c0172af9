#pragma once
// One HTTP request in flight. The client finishes it on its own thread; the
// game polls IsDone() on the main thread (for example in a timed sequence) and
// reads the result only once it is true.
#include <atomic>
#include <string>

namespace engine {

class HttpOperation {
 public:
  explicit HttpOperation(std::string url) : url_(std::move(url)) {}
  HttpOperation(const HttpOperation&) = delete;
  HttpOperation& operator=(const HttpOperation&) = delete;

  const std::string& Url() const { return url_; }
  bool IsDone() const { return done_.load(std::memory_order_acquire); }

  // Results; read only after IsDone() is true (before that they are empty / 0).
  /// Transport failure (no connection, no name, time-out, ...); empty when a
  /// response arrived, whatever its HTTP status.
  std::string Error() const { return IsDone() ? error_ : std::string(); }
  /// The response body.
  std::string Text() const { return IsDone() ? body_ : std::string(); }
  /// The HTTP status code; 0 when no response arrived.
  long Status() const { return IsDone() ? status_ : 0; }

  // Called once by the client that runs the request, from any thread.
  void Complete(long status, std::string body);
  void Fail(std::string error);

 private:
  std::string url_;
  std::string error_;
  std::string body_;
  long status_ = 0;
  std::atomic<bool> done_{false};
};

}  // namespace engine
