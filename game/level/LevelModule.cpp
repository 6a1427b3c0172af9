/*
 * Ties the level's classes to names: components go into the ComponentRegistry and WorldManager
 * methods are bound to the action names that panel buttons use.
 */
#include "game/level/LevelModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UiActions.h"
#include "game/level/Castle.h"
#include "game/level/CheckpointFlag.h"
#include "game/level/FlagPole.h"
#include "game/level/KillPlane.h"
#include "game/level/NextSceneCheck.h"
#include "game/level/StateManager.h"
#include "game/level/Tovik.h"
#include "game/level/SectionNameCard.h"
#include "game/level/UpdateInfo1.h"
#include "game/level/UpdateInfo2.h"
#include "game/level/WorldManager.h"

namespace game {

void RegisterLevelComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<StateManager>("StateManager");
  registry.Register<WorldManager>("WorldManager");
  registry.Register<CheckpointFlag>("CheckpointFlag");
  registry.Register<KillPlane>("KillPlane");
  registry.Register<FlagPole>("FlagPole");
  registry.Register<Castle>("Castle");
  registry.Register<Tovik>("Tovik");
  // Unlike its neighbours this registers no component: it adds the nextScene check to
  // `--check-data`.
  NextSceneCheck::Register();
  registry.Register<UpdateInfo1>("UpdateInfo1");
  registry.Register<UpdateInfo2>("UpdateInfo2");
  registry.Register<SectionNameCard>("SectionNameCard");

  // Buttons of the level's panels. RestartWorld and LoadNextScene take their
  // delay in seconds from the button's actionArgument (empty means 0).
  using engine::UiActions;
  UiActions::Bind<WorldManager>("WorldManager.PauseWorld", &WorldManager::PauseWorld);
  // ReplayWorld resumes a paused game; when the game is running it asks for the interstitial
  // advert and then pauses.
  UiActions::Bind<WorldManager>("WorldManager.ReplayWorld", &WorldManager::ReplayWorld);
  // RestartWorld returns at once unless a death is being handled, so outside that state the button
  // has no effect.
  UiActions::Bind<WorldManager>("WorldManager.RestartWorld", &WorldManager::RestartWorld);
  UiActions::Bind<WorldManager>("WorldManager.LoadNextScene", &WorldManager::LoadNextScene);
  UiActions::Bind<WorldManager>("WorldManager.LoadMainMenu", &WorldManager::LoadMainMenu);
  // PauseMusic switches the stored music volume between 0 and 0.35; the source keeps playing at
  // volume 0.
  UiActions::Bind<WorldManager>("WorldManager.PauseMusic", &WorldManager::PauseMusic);
}

}  // namespace game
