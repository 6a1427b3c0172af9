// underfoot: the game's executable. Opens the window with the main menu, or
// runs headless for tests, checks and traces. See --help.
#include <CLI/CLI.hpp>
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "game/app/GameModule.h"
#include "game/app/GameStart.h"
#include "game/app/LevelCheck.h"
#include "game/report/LevelReport.h"

namespace {

// "WxH" with whole numbers from 1 to 16384 on each side; false otherwise.
bool ParseScreenSize(const std::string& s, int& width, int& height) {
  // The first x or X splits the text, and an empty side is refused here. For "1280x720" x is 4,
  // which gives "1280" and "720"; for "1x2x3" the second part is "2x3", which fails the digit test
  // below.
  const size_t x = s.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
  auto whole = [](const std::string& t, int& out) {
    // Digits only and at most five of them, so the value is 99999 at the largest and std::stoi
    // cannot throw. A sign, a space or a decimal point fails the same test.
    if (t.empty() || t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(t);
    return out >= 1 && out <= 16384;
  };
  // Both sides are parsed into locals first, so a good width with a bad height leaves the caller's
  // values untouched.
  int w = 0, h = 0;
  if (!whole(s.substr(0, x), w) || !whole(s.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace

// Declares the options, parses them, then completes opt with what the parser cannot fill in and
// hands it to the engine. The engine must start last, because it receives opt as it stands at that
// call.
int main(int argc, char** argv) {
  engine::AppOptions opt;
  std::string screenSize;
  // A validator answers with an empty string to accept and with the error text to refuse. The
  // numbers parsed here are dropped; the text is parsed again once the whole command line is
  // accepted.
  const CLI::Validator screenSizeCheck(
      [](std::string& s) -> std::string {
        int w = 0, h = 0;
        return ParseScreenSize(s, w, h) ? "" : "'" + s + "' is not a size WxH from 1x1 to 16384x16384";
      },
      "WxH");
  CLI::App cli{"underfoot: a side-scrolling platform game"};
  cli.add_flag("--headless", opt.headless, "No window, no audio device; fixed frame time");
  // Range checks let NaN through (every comparison with it is false), so these
  // validators parse the text themselves.
  const CLI::Validator atLeastOneFrame(
      [](std::string& s) -> std::string {
        // Zero stands for every kind of bad input, so one test at the end covers them all.
        long long n = 0;
        try {
          size_t used = 0;
          // std::stoll stops at the first character it cannot use: "60x" gives 60 with used at 2
          // of 3, so the length comparison turns it into 0. Text without a number, or one too
          // large, throws and ends as 0 too.
          n = std::stoll(s, &used);
          if (used != s.size()) n = 0;
        } catch (...) {
          n = 0;
        }
        return n >= 1 ? "" : "'" + s + "' is not a whole number of frames of at least 1";
      },
      "FRAMES>=1");
  const CLI::Validator frameRate(
      [](std::string& s) -> std::string {
        double f = 0;
        try {
          size_t used = 0;
          f = std::stod(s, &used);
          if (used != s.size()) f = 0;
        } catch (...) {
          f = 0;
        }
        // std::stod accepts "inf" and "nan" as numbers, so the finite test is needed beside the
        // range. "59.94" passes; "0.5" and "1001" do not.
        return std::isfinite(f) && f >= 1.0 && f <= 1000.0 ? "" : "'" + s + "' is not a frame rate from 1 to 1000";
      },
      "FPS in [1, 1000]");
  cli.add_option("--frames", opt.frames, "How many frames to run (headless default 600; window: until closed)")
      ->check(atLeastOneFrame);
  cli.add_option("--fps", opt.fps, "Frame rate of the headless driver")->check(frameRate);
  cli.add_option("--scene", opt.scene,
                 "Start in a scene of the manifest (a world scene is entered as the menu's play button would)");
  cli.add_option("--scene-file", opt.sceneFile, "Start in a map file outside the manifest");
  cli.add_option("--data", opt.dataDir,
                 "The data folder (default: data/ beside the executable, else an installed copy's "
                 "../share/underfoot/data, else the source tree's data/)");
  cli.add_option("--prefs", opt.prefsPath, "The preference store to use");
  cli.add_option("--input", opt.inputScript, "Scripted input file");
  cli.add_option("--trace", opt.tracePath, "Write a JSON Lines trace");
  // Each --watch takes exactly one value. Without allow_extra_args(false) a list option would go
  // on and swallow the plain arguments that follow it.
  cli.add_option("--watch", opt.watch,
                 "Add an entity (a path such as 'Enemies/Ghost 1') to every trace step; repeatable")
      ->allow_extra_args(false);
  cli.add_option("--screenshot", opt.screenshotPath, "Save the last frame as a PNG image");
  // The size is kept as text during parsing and becomes two numbers afterwards, since one option
  // fills two fields.
  cli.add_option("--size", screenSize,
                 "Headless: the screen size WxH its user interface is laid out on and its screenshot drawn at "
                 "(default 1280x720)")
      ->check(screenSizeCheck);
  cli.add_option("--dump-scene", opt.dumpScenePath, "At the end of the run, write the scene tree as JSON");
  cli.add_option("--map-picture", opt.mapPicturePath,
                 "At the end of the run, save the whole map (every tile layer and sprite, no user interface) as a PNG");
  cli.add_flag("--check-data", opt.checkData,
               "Validate every scene and template (with --scene-file: that map), print problems, exit non-zero if any");
  cli.add_flag("--prefs-dump", opt.prefsDump, "Print the preference store as JSON and exit");
  cli.add_option("--record", opt.recordPath,
                 "Window only: write the session's input as an --input script (fixed 1/fps frame time, adverts off)");
  cli.add_flag("--no-adverts", opt.noAdverts, "Switch every advert off for this run");
  cli.add_flag("--reload", opt.reload,
               "Reload the scene whenever its map or a template it uses is saved, the player kept in place");
  // These three stay outside opt because the engine has no use for them; the report callback built
  // after parsing carries them.
  bool levelReport = false, reportAll = false, reportJson = false;
  cli.add_flag("--level-report", levelReport,
               "Measure a section (--scene, --scene-file or --all) against the level-design rules, on its map and its "
               "recorded runs; exit 1 when a rule is broken");
  cli.add_flag("--all", reportAll, "With --level-report: every world scene of the manifest");
  cli.add_flag("--json", reportJson, "With --level-report: print the report as JSON");
  // The rules between options look them up by name, and the lookup throws for a name not yet
  // added, so they must follow the add calls. Giving both options of an excluded pair is a usage
  // error.
  cli.get_option("--scene")->excludes("--scene-file");
  cli.set_version_flag("-v,--version", "underfoot " UNDERFOOT_VERSION, "Print the version and exit");
  cli.get_option("--all")->needs("--level-report")->excludes("--scene")->excludes("--scene-file");
  cli.get_option("--json")->needs("--level-report");
  // --help and --version exit 0; any usage error prints the problem and the
  // hint and exits 2, as scripts and packagers expect (not the parser's own codes).
  try {
    // The parser also throws for --help and --version, with the success code, so those leave
    // through the same handler as real errors.
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // exit() prints the help, the version or the error message, and returns the parser's own code
    // for it.
    const int code = cli.exit(e);
    return code == static_cast<int>(CLI::ExitCodes::Success) ? 0 : 2;
  }
  // The validator has already accepted the text, so the result needs no check. Without --size the
  // text is empty and opt keeps its own width and height.
  if (!screenSize.empty()) ParseScreenSize(screenSize, opt.width, opt.height);
  if (levelReport) {
    // The report needs one of three sources, which the pairwise rules above do not express. It
    // ends with 2 like other usage errors, before the engine is started.
    if (opt.scene.empty() && opt.sceneFile.empty() && !reportAll) {
      std::cerr << "--level-report needs --scene NAME, --scene-file PATH or --all\n";
      return 2;
    }
    // The callback holds references to locals of main, which works because RunApp is called from
    // main and those locals outlive it. A tool kept beyond that call would need copies.
    opt.tool = [&](const std::string& dataDir, const engine::Replayer& replay) {
      return game::RunLevelReport(opt.scene, opt.sceneFile, reportAll, reportJson, dataDir, replay, std::cout);
    };
  }

  // From here on the game is plugged into the engine through callbacks, so they must all be set
  // before RunApp.
  opt.defaultScene = game::MAIN_MENU_SCENE;
  opt.windowIcon = "icons/underfoot.png";
  opt.registerGame = [] { game::RegisterGameComponents(); };
  opt.enterScene = [](engine::Runtime& rt, const std::string& name) { return game::EnterScene(rt, name); };
  opt.traceExtras = [](engine::Runtime& rt, nlohmann::json& step) { game::TracePlayer(rt, step); };
  // The kind of look-away is dropped: a lost focus and a minimised window are handled alike.
  opt.onLookAway = [](engine::Runtime& rt, engine::LookAway) { game::PauseOnLookAway(rt); };
  opt.reloadKeeper = [](engine::Runtime& rt) { return game::PlayerToKeepOnReload(rt); };
  opt.reloadWait = [](engine::Runtime& rt) { return game::ReloadMustWait(rt); };
  opt.checkScene = game::CheckLevel;
  // The engine's result becomes the exit code of the process, which scripts read after a check or
  // a report.
  return engine::RunApp(opt);
}
