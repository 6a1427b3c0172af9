#pragma once
// The platform's share sheet for a text message.
#include <string>

namespace engine {

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual void ShareText(const std::string& text) = 0;
};

}  // namespace engine
