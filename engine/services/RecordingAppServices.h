#pragma once
// App services for tests: addresses are recorded instead of opened, quit
// requests are counted, and the platform can be set. Identifiers and hosts
// still come from the configuration.
#include "engine/services/SdlAppServices.h"

#include <optional>
#include <vector>

namespace engine {

class RecordingAppServices : public SdlAppServices {
 public:
  using SdlAppServices::SdlAppServices;

  PlatformKind Platform() const override { return platform_ ? *platform_ : SdlAppServices::Platform(); }
  void OpenUrl(const std::string& url) override { urls_.push_back(url); }
  void Quit() override {
    ++quits_;
    SdlAppServices::Quit();
  }

  void SetPlatform(PlatformKind kind) { platform_ = kind; }
  const std::vector<std::string>& OpenedUrls() const { return urls_; }
  int QuitCount() const { return quits_; }

 private:
  std::optional<PlatformKind> platform_;
  std::vector<std::string> urls_;
  int quits_ = 0;
};

}  // namespace engine
