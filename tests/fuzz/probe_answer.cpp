// Fuzz target: the HTTP probe's handling of outside text: the configured host
// name it checks before building a request, and an answer's body as it is
// made safe for the log. The first byte says where the rest goes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/HttpOperation.h"
#include "game/menu/TestApi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      if (game::TestApi::IsPlainHost(text)) game::TestApi::PageOf("https://" + text + game::TestApi::REQUEST_PATH);
      break;
    case 1: {
      engine::HttpOperation op("https://fuzz.example" + std::string(game::TestApi::REQUEST_PATH));
      op.Complete(200, text);
      game::TestApi::LoggableBody(op.Text());
      break;
    }
    default: game::TestApi::PageOf(text); break;
  }
  return 0;
}
