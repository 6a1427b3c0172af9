#pragma once
// Sharing on desktop: the text goes to the clipboard (when a video subsystem is
// up) and to the log ("Shared: ..."), and a short notice is kept for the app to
// draw for NOTICE_SECONDS of real time.
#include "engine/services/ShareSheet.h"

namespace engine {

class DesktopShareSheet : public ShareSheet {
 public:
  static constexpr float NOTICE_SECONDS = 2.0f;

  void ShareText(const std::string& text) override;
  /// The notice to draw; empty when none is showing.
  const std::string& Notice() const { return notice_; }
  /// Counts the notice's real time down; call every frame.
  void Tick(float unscaledDt);

 private:
  std::string notice_;
  float remaining_ = 0.0f;
};

}  // namespace engine
