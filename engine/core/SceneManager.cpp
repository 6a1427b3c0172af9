/*
 * Swaps the running scene for another by name. A request is checked against the source and only
 * stored; ProcessPending later takes it up through LoadNow, which prepares the new scene before
 * LoadPrepared clears the old one, so a failed preparation leaves the running scene in place.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
SceneManager* g_current = nullptr;
}

SceneManager::SceneManager(Scene& scene) : scene_(scene) { g_current = this; }
SceneManager::~SceneManager() {
  if (g_current == this) g_current = nullptr;
}

SceneManager* SceneManager::Current() { return g_current; }

bool SceneManager::LoadScene(const std::string& name) {
  if (!g_current) {
    Log::Errorf("cannot load scene '{}': no scene manager is running", name);
    return false;
  }
  return g_current->Request(name);
}

std::string SceneManager::GetActiveSceneName() { return g_current ? g_current->scene_.name() : std::string(); }

bool SceneManager::Request(const std::string& name) {
  if (!source_ || !source_->HasScene(name)) {
    Log::Errorf("cannot load scene '{}': no such scene in the manifest", name);
    return false;
  }
  // A second request before the next ProcessPending replaces the first.
  pending_ = name;
  return true;
}

bool SceneManager::LoadNow(const std::string& name) {
  if (!source_ || !source_->HasScene(name)) {
    Log::Errorf("cannot load scene '{}': no such scene in the manifest", name);
    return false;
  }
  std::string error;
  auto prepared = source_->Prepare(name, error);
  if (!prepared) {
    Log::Errorf("cannot load scene '{}': {}", name, error);
    return false;
  }
  LoadPrepared(name, *prepared);
  return true;
}

void SceneManager::LoadPrepared(const std::string& name, PreparedScene& prepared) {
  scene_.ClearForLoad();
  scene_.SetName(name);
  // Every scene draws the same random numbers however it was reached (started
  // on its own or after other scenes), so a recorded run of it replays alike.
  Random::Reseed();
  {
    // Awake of the built entities waits until this block closes, so it finds the whole scene built
    // and still runs before the onLoaded callbacks.
    Scene::DeferAwake guard(scene_);
    prepared.Build(scene_);
  }
  sourceFiles_ = prepared.SourceFiles();
  ++loadCount_;
  for (auto& f : onLoaded) f(name);
}

void SceneManager::ProcessPending() {
  if (pending_.empty()) return;
  // Taken out before the load, so a request made by an Awake or onLoaded callback stays pending
  // for the next call.
  std::string name = std::move(pending_);
  pending_.clear();
  LoadNow(name);
}

}  // namespace engine
