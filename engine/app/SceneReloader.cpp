#include "engine/app/SceneReloader.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/data/GameData.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

std::string FileList(const std::vector<std::string>& files) {
  std::string out;
  for (const std::string& f : files) out += (out.empty() ? "" : ", ") + f;
  return out;
}

// Only files directly in the directory match: with "data/templates", the file
// "data/templates/sub/a.json" has the parent "data/templates/sub" and is left out. Both sides are
// normalised, so "data/./templates" still compares equal.
bool IsTemplateFile(const std::string& path, const std::string& templatesDir) {
  namespace fs = std::filesystem;
  const fs::path p(path);
  return p.extension() == ".json" && p.parent_path().lexically_normal() == fs::path(templatesDir).lexically_normal();
}

}  // namespace

SceneReloader::SceneReloader(Runtime& runtime, GameData& data, Keeper keeper, WaitRule wait)
    : runtime_(runtime), data_(data), keeper_(std::move(keeper)), wait_(std::move(wait)) {}

void SceneReloader::Poll(FileWatch::Clock::time_point now) {
  // A scene loaded since the last poll (start-up, a pipe, a restart): watch its files.
  if (runtime_.scenes().loadCount() != seenLoad_) {
    seenLoad_ = runtime_.scenes().loadCount();
    watch_.Reset(runtime_.scenes().sourceFiles(), now);
    std::vector<std::string> names;
    for (const std::string& f : watch_.files()) names.push_back(std::filesystem::path(f).filename().string());
    Log::Infof("reload: watching the files of scene '{}': {}", runtime_.scene().name(), FileList(names));
    // A change held back while the last scene handed over: the new scene read
    // its map from the disk, but a template it uses may have changed.
    if (!held_.empty()) {
      std::vector<std::string> held = std::move(held_), ours;
      held_.clear();
      waitLogged_ = false;
      for (const std::string& f : held)
        if (std::find(watch_.files().begin(), watch_.files().end(), f) != watch_.files().end()) ours.push_back(f);
      if (ours.empty()) {
        Log::Infof("reload: the change to {} that waited is no file of scene '{}'; nothing to reload", FileList(held),
                   runtime_.scene().name());
      } else {
        Log::Infof("reload: applying the change to {} that waited, to scene '{}'", FileList(ours),
                   runtime_.scene().name());
        Reload(ours);
      }
    }
    return;
  }
  for (std::string& f : watch_.Poll(now))
    if (std::find(held_.begin(), held_.end(), f) == held_.end()) held_.push_back(std::move(f));
  if (held_.empty()) return;
  if (wait_) {
    if (std::string why = wait_(runtime_); !why.empty()) {
      if (!waitLogged_) {
        ++outcomes_;  // handled for now: a script waiting for it goes on, so the hand-over can end
        Log::Infof("reload: {} changed while {}; the scene is reloaded when that is over", FileList(held_), why);
      }
      waitLogged_ = true;
      return;
    }
  }
  waitLogged_ = false;
  std::vector<std::string> changed = std::move(held_);
  held_.clear();
  Reload(changed);
}

void SceneReloader::Reload(const std::vector<std::string>& changed) {
  ++outcomes_;
  const std::string name = runtime_.scene().name();
  const std::string what = FileList(changed);
  std::vector<std::string> problems;

  // The templates are read again, all of them (one may name another, and a
  // map may name a template just made), into a library of their own; the
  // running one stays until the new scene has loaded.
  std::unique_ptr<TemplateLibrary> fresh = data_.ReadTemplatesAgain();
  // Errors are looked up by file stem, "Ghost" for "Ghost.json". One error is enough to skip
  // PrepareMap below, which leaves `prepared` null and ends in the rejection branch.
  for (const std::string& f : changed)
    if (IsTemplateFile(f, data_.templatesDir())) {
      const auto& errors = fresh->Errors(std::filesystem::path(f).stem().string());
      problems.insert(problems.end(), errors.begin(), errors.end());
    }
  std::unique_ptr<PreparedMap> prepared;
  if (problems.empty()) prepared = data_.scenes().PrepareMap(name, *fresh, problems);
  if (!prepared) {
    Log::Errorf("reload: scene '{}' was not reloaded after the change to {}; the running scene stays", name, what);
    for (const std::string& p : problems) Log::Error(p);
    watch_.Accept();
    return;
  }

  // Place and name are copied out now because the load replaces the scene that owns `old`; the
  // pointer must not be used after it.
  Entity* old = keeper_ ? keeper_(runtime_) : nullptr;
  std::optional<Vec3> place;
  std::string keptName;
  if (old) {
    place = old->transform().position();
    keptName = old->name();
  }
  data_.ReplaceTemplates(std::move(fresh));
  runtime_.scenes().LoadPrepared(name, *prepared);
  // Taking the new count here keeps the next Poll from treating this load as somebody else's and
  // resetting the watch again.
  seenLoad_ = runtime_.scenes().loadCount();
  watch_.Reset(runtime_.scenes().sourceFiles());
  // The new scene's start first (it places what it places), then the kept place.
  runtime_.scene().RunStarts();
  Log::Infof("reload: scene '{}' reloaded after the change to {}", name, what);
  if (!place) return;
  Entity* now = keeper_(runtime_);
  if (!now) return;
  // The start is remembered before the move, since the overlap test needs the entity at its kept
  // place and may send it back. Without a physics system nothing is tested and the kept place
  // stands.
  const Vec3 start = now->transform().position();
  now->transform().SetPosition(*place);
  PhysicsSystem* physics = PhysicsSystem::Of(runtime_.scene());
  if (Collider* wall = physics ? physics->OverlapStatic(*now) : nullptr) {
    now->transform().SetPosition(start);
    Log::Infof("reload: '{}' would stand inside '{}' at ({:.2f}, {:.2f}); it starts at ({:.2f}, {:.2f}) instead",
               keptName, wall->entity().path(), place->x, place->y, start.x, start.y);
  } else {
    Log::Infof("reload: '{}' kept at ({:.2f}, {:.2f})", keptName, place->x, place->y);
  }
}

}  // namespace engine
