#include "game/app/GameStart.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/level/SectionNameCard.h"
#include "game/level/StateManager.h"
#include "game/level/WorldManager.h"
#include "game/menu/AdsManager.h"
#include "game/player/PlayerMovement.h"

namespace game {

bool IsWorldScene(const std::string& name) {
  return StateManager::ParseWorldNumber(name).has_value() && name != MAIN_MENU_SCENE;
}

bool EnterScene(engine::Runtime& rt, const std::string& sceneName) {
  auto* source = rt.scenes().source();
  if (!source || !source->HasScene(sceneName)) {
    engine::Log::Errorf("cannot start in scene '{}': no such scene in the manifest", sceneName);
    return false;
  }
  engine::Scene& scene = rt.scene();
  // The holders normally come with the menu scene; they survive every load.
  if (!StateManager::Instance) scene.InstantiateTemplate("StateManager", {0, 0, 0});
  if (!AdsManager::Instance) scene.InstantiateTemplate("AdsManager", {0, 0, 0});
  if (IsWorldScene(sceneName)) {
    if (StateManager* state = StateManager::Instance.get()) {
      state->EnterWorld(sceneName.substr(0, 8), sceneName);
    } else {
      engine::Log::Warningf("starting in '{}' without a progress holder: nothing will be saved", sceneName);
    }
  } else if (StateManager* state = StateManager::Instance.get()) {
    // Any other scene starts a game of its own, as the menu does when it opens first.
    state->mainScene = state->spawnScene = state->loadScene = sceneName;
  }
  return rt.scenes().LoadNow(sceneName);
}

void PauseOnLookAway(engine::Runtime& rt) {
  WorldManager* wm = rt.scene().FindObjectOfType<WorldManager>();
  if (wm && wm->PauseForLookAway()) engine::Log::Info("level paused: the player looked away");
}

engine::Entity* PlayerToKeepOnReload(engine::Runtime& rt) {
  PlayerMovement* p = rt.scene().FindObjectOfType<PlayerMovement>();
  if (!p) return nullptr;
  if (WorldManager* wm = rt.scene().FindObjectOfType<WorldManager>(); wm && (wm->respawning() || wm->handedOver()))
    return nullptr;
  return &p->entity();
}

std::string ReloadMustWait(engine::Runtime& rt) {
  if (WorldManager* wm = rt.scene().FindObjectOfType<WorldManager>(); wm && wm->handedOver())
    return "a goal is handing the player over to the next scene";
  return {};
}

void TracePlayer(engine::Runtime& rt, nlohmann::json& step) {
  // The level's state: a death in progress, and a goal that has taken over
  // the end of the scene (what a recorded run must reach).
  if (WorldManager* wm = rt.scene().FindObjectOfType<WorldManager>()) {
    engine::Entity* complete = wm->completePanel.get();
    step["level"] = {{"dying", wm->respawning()},
                     {"handedOver", wm->handedOver()},
                     {"completePanel", complete && complete->activeInHierarchy()}};
    // The section's name card while it is on screen.
    if (auto* card = wm->entity().GetComponent<SectionNameCard>(); card && card->showing())
      step["level"]["nameCard"] = card->text->text;
  }
  PlayerMovement* p = rt.scene().FindObjectOfType<PlayerMovement>();
  if (!p) return;
  step["player"] = p->TraceState();
}

}  // namespace game
