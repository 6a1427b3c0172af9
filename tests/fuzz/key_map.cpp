// Fuzz target: the key map as the controls panel reads and rewrites it. The
// first bytes choose a remap (which row, a key or a pad button, which one);
// the rest is the player's input.json. The file is read as the game's start
// reads it, the remap is applied and saved, and the file written is read
// back: it must read without a complaint, hold the change and every entry
// the start had used, and a file the start did not keep whole must have been
// copied aside unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputMapFile.h"
#include "engine/input/InputRemap.h"

namespace {

namespace fs = std::filesystem;
using engine::InputBindings;
using engine::InputMapFile;
using engine::InputRemap;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// A folder of this process's own, removed at exit (the path is never
// destroyed, so the exit handler can still read it).
const std::string& Dir() {
  static const std::string* dir = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    auto* d = new std::string((base / ("underfoot-fuzz-keymap-" + std::to_string(getpid()))).string());
    fs::create_directories(*d);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(*dir, ec);
    });
    return d;
  }();
  return *dir;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  if (size < 5) return 0;
  static const InputRemap::Slot slots[] = {
      {"Horizontal", InputRemap::Side::Negative}, {"Horizontal", InputRemap::Side::Positive},
      {"Jump", InputRemap::Side::Button},         {"Dash", InputRemap::Side::Button},
      {"Crouch", InputRemap::Side::Button},       {"Submit", InputRemap::Side::Button},
  };
  const InputRemap::Slot& slot = slots[data[0] % 6];
  const bool pad = data[0] & 0x80;
  int32_t code;
  std::memcpy(&code, data + 1, 4);
  const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);

  const std::string path = Dir() + "/input.json";
  std::error_code ec;
  fs::remove(path + ".bad", ec);
  { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }

  // What the start reads.
  const InputMapFile::Contents before = InputMapFile::Read(path);
  Check(before.exists);
  InputBindings b = InputBindings::Defaults();
  if (before.usable) b.Override(before.entries);

  std::string reason, error;
  const bool taken = pad ? InputRemap::SetPadButton(b, slot, static_cast<SDL_GameControllerButton>(code % 32), reason)
                         : InputRemap::SetKey(b, slot, static_cast<SDL_Keycode>(code), reason);
  if (!taken) return 0;
  Check(InputRemap::Save(b, slot, pad, path, error));

  const InputMapFile::Contents after = InputMapFile::Read(path);
  Check(after.clean());
  if (!before.clean()) Check(ReadAll(path + ".bad") == text);
  // The change is in the file, and each entry the start used is still there.
  InputBindings expected = before.usable ? before.entries : InputBindings{};
  const std::string entry = pad ? slot.action + "X360" : slot.action;
  if (slot.side == InputRemap::Side::Button) expected.buttons[entry] = b.buttons.at(entry);
  else expected.axes[entry] = b.axes.at(entry);
  Check(InputMapFile::Same(after.entries, expected));
  InputBindings reloaded = InputBindings::Defaults();
  reloaded.Override(after.entries);
  Check(pad ? InputRemap::PadButtons(reloaded, slot) == InputRemap::PadButtons(b, slot)
            : InputRemap::Keys(reloaded, slot) == InputRemap::Keys(b, slot));
  return 0;
}
