#pragma once
// A share sheet for tests: keeps every text shared, in order.
#include "engine/services/ShareSheet.h"

#include <vector>

namespace engine {

class RecordingShareSheet : public ShareSheet {
 public:
  void ShareText(const std::string& text) override { texts_.push_back(text); }
  const std::vector<std::string>& Texts() const { return texts_; }
  void Clear() { texts_.clear(); }

 private:
  std::vector<std::string> texts_;
};

}  // namespace engine
