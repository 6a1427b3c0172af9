#pragma once
// SceneReloader (--reload): while the game runs, a saved change to a file the
// running scene was read from (its map, tilesets, templates) reloads the scene
// at once. The new version is read and checked completely first: when it does
// not load, its problems are logged and the running scene stays; the next
// good save reloads. Every reload reads the templates again; the running ones
// stay until the new scene has loaded with the new ones.
//
// One entity's place may be carried over (the game names it through the
// keeper: the player). After the reload it stands where the old one stood,
// unless its colliders would be inside a solid static collider there; then
// it stays where the new scene's own start put it.
//
// The game may hold a reload back (the wait rule: a goal handing the player
// over to the next scene must finish first); the change is logged and applied
// once the rule lets it, to the scene running then.
//
// Poll between frames; it costs a clock read, and a few stat calls an
// interval (FileWatch).
#include <functional>
#include <string>
#include <vector>

#include "engine/app/FileWatch.h"

namespace engine {

class Entity;
class GameData;
class Runtime;

class SceneReloader {
 public:
  /// The entity whose place a reload keeps, in the running scene (asked
  /// before the reload) and in the new one (asked after its Starts); nullptr
  /// keeps nothing.
  using Keeper = std::function<Entity*(Runtime&)>;

  /// Why a reload must wait now ("a goal is handing the player over"), or
  /// empty when it may go ahead.
  using WaitRule = std::function<std::string(Runtime&)>;

  SceneReloader(Runtime& runtime, GameData& data, Keeper keeper = {}, WaitRule wait = {});

  /// Follows scene loads, polls the files and reloads when they changed.
  void Poll(FileWatch::Clock::time_point now = FileWatch::Clock::now());
  /// Changes handled so far: reloads done, new versions rejected and reloads
  /// held back by the wait rule.
  int outcomes() const { return outcomes_; }
  /// The files being watched (the running scene's).
  const std::vector<std::string>& files() const { return watch_.files(); }

 private:
  void Reload(const std::vector<std::string>& changed);

  Runtime& runtime_;
  GameData& data_;
  Keeper keeper_;
  WaitRule wait_;
  FileWatch watch_;
  std::vector<std::string> held_;  // changed files whose reload waits
  bool waitLogged_ = false;
  unsigned long long seenLoad_ = 0;
  int outcomes_ = 0;
};

}  // namespace engine
