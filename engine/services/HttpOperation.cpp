/*
 * Publishes a result across threads: the fields are written first, then done_ is stored with
 * release order, pairing with the acquire load in IsDone.
 */
#include "engine/services/HttpOperation.h"

namespace engine {

void HttpOperation::Complete(long status, std::string body) {
  if (IsDone()) return;
  status_ = status;
  body_ = std::move(body);
  done_.store(true, std::memory_order_release);
}

void HttpOperation::Fail(std::string error) {
  if (IsDone()) return;
  error_ = error.empty() ? "request failed" : std::move(error);
  done_.store(true, std::memory_order_release);
}

}  // namespace engine
