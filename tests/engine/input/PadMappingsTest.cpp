// Pad mappings beyond SDL's built-in list: a gamecontrollerdb.txt file and
// the SDL_GAMECONTROLLERCONFIG variable.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// GUIDs no real pad has.
constexpr const char* FILE_PAD = "03000000fe0f00001fd0000000000000";
// Differs from FILE_PAD (2fd0 against 1fd0), so a mapping added by one test cannot satisfy the
// other.
constexpr const char* ENV_PAD = "03000000fe0f00002fd0000000000000";

// SDL returns a string the caller must release with SDL_free, or null for an unknown pad. Null
// becomes an empty string, so a search in the result simply finds nothing.
std::string MappingOf(const char* guid) {
  char* m = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
  std::string out = m ? m : "";
  SDL_free(m);
  return out;
}

class PadMappingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("underfoot-pads-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(dir_);
  }
  // Stopping the subsystem and clearing the variable keep this test's mappings out of the next
  // start of SDL's controller support.
  void TearDown() override {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string p = (dir_ / name).string();
    std::ofstream(p) << text;
    return p;
  }
  fs::path dir_;
};

TEST_F(PadMappingsTest, AMappingFileAddsItsPadsAndABadOneIsRefusedWithTheReason) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  // Only the middle of the three lines is a mapping, hence the count of 1. SDL skips lines written
  // for another platform, so that count relies on running under Linux.
  const std::string good = Write("gamecontrollerdb.txt", "# a comment\n" + std::string(FILE_PAD) +
                                                             ",Test Pad,a:b0,b:b1,x:b2,y:b3,platform:Linux,\n"
                                                             "not a mapping line\n");
  EXPECT_EQ(InputSystem::LoadPadMappings(good), 1);
  EXPECT_NE(MappingOf(FILE_PAD).find("Test Pad"), std::string::npos);

  // Each refusal says why; nothing is added.
  EXPECT_EQ(InputSystem::LoadPadMappings((dir_ / "missing.txt").string()), -1);
  EXPECT_EQ(InputSystem::LoadPadMappings(dir_.string()), -1) << "a folder";
  const std::string huge = (dir_ / "huge.txt").string();
  { std::ofstream(huge).close(); }
  // Grows the empty file to one byte past the limit without writing that much text.
  fs::resize_file(huge, InputSystem::MAX_PAD_MAPPINGS_BYTES + 1);
  EXPECT_EQ(InputSystem::LoadPadMappings(huge), -1);
  // A readable file without mappings gives 0, which keeps it apart from the -1 of a refusal.
  EXPECT_EQ(InputSystem::LoadPadMappings(Write("other.txt", "nothing here\n")), 0);
}

// SDL reads the variable itself when its game-controller support starts.
TEST_F(PadMappingsTest, SdlGameControllerConfigIsHonouredWhenSetBeforeStart) {
  // SDL reads the variable only at a real start, so support left running has to be stopped first.
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  setenv("SDL_GAMECONTROLLERCONFIG", (std::string(ENV_PAD) + ",Env Pad,a:b0,b:b1,platform:Linux,").c_str(), 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  EXPECT_NE(MappingOf(ENV_PAD).find("Env Pad"), std::string::npos);
}

}  // namespace
