// underfoot: the game's executable. Opens the window with the main menu, or
// runs headless for tests, checks and traces. See --help.
#include <CLI/CLI.hpp>
#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "game/app/GameModule.h"
#include "game/app/GameStart.h"
#include "game/app/LevelCheck.h"

int main(int argc, char** argv) {
  engine::AppOptions opt;
  CLI::App cli{"underfoot: a side-scrolling platform game"};
  cli.add_flag("--headless", opt.headless, "No window, no audio device; fixed frame time");
  cli.add_option("--frames", opt.frames, "How many frames to run (headless default 600; window: until closed)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--fps", opt.fps, "Frame rate of the headless driver")->check(CLI::Range(1.0, 1000.0));
  cli.add_option("--scene", opt.scene,
                 "Start in a scene of the manifest (a world scene is entered as the menu's play button would)");
  cli.add_option("--scene-file", opt.sceneFile, "Start in a map file outside the manifest");
  cli.add_option("--data", opt.dataDir,
                 "The data folder (default: data/ beside the executable, else the source tree's data/)");
  cli.add_option("--prefs", opt.prefsPath, "The preference store to use");
  cli.add_option("--input", opt.inputScript, "Scripted input file");
  cli.add_option("--trace", opt.tracePath, "Write a JSON Lines trace");
  cli.add_option("--watch", opt.watch,
                 "Add an entity (a path such as 'Enemies/Ghost 1') to every trace step; repeatable")
      ->allow_extra_args(false);
  cli.add_option("--screenshot", opt.screenshotPath, "Save the last frame as a PNG image");
  cli.add_option("--dump-scene", opt.dumpScenePath, "At the end of the run, write the scene tree as JSON");
  cli.add_flag("--check-data", opt.checkData,
               "Validate every scene and template (with --scene-file: that map), print problems, exit non-zero if any");
  cli.add_flag("--prefs-dump", opt.prefsDump, "Print the preference store as JSON and exit");
  cli.get_option("--scene")->excludes("--scene-file");
  CLI11_PARSE(cli, argc, argv);

  opt.defaultScene = game::MAIN_MENU_SCENE;
  opt.registerGame = [] { game::RegisterGameComponents(); };
  opt.enterScene = [](engine::Runtime& rt, const std::string& name) { return game::EnterScene(rt, name); };
  opt.traceExtras = [](engine::Runtime& rt, nlohmann::json& step) { game::TracePlayer(rt, step); };
  opt.checkScene = game::CheckLevel;
  return engine::RunApp(opt);
}
