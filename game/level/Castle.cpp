/*
 * Ends a section through two flags. A player contact sets reached and moveFlag, physics steps then
 * raise the castle's flag, and the step that finds it high enough clears moveFlag and leaves the
 * level. A contact counts only after the pole's flag was released and the world manager accepted
 * the hand-over.
 */
#include "game/level/Castle.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "game/level/FlagPole.h"
#include "game/level/LevelExit.h"
#include "game/level/WorldManager.h"

namespace game {

void Castle::Awake() {
  flag = entity().FindChild("Flag");
  flagStop = entity().FindChild("Flag Stop");
}

void Castle::Start() {
  t_WorldManager = scene().FindObjectOfType<WorldManager>();
  flagPole = scene().FindObjectOfType<FlagPole>();
  if (!t_WorldManager || !flagPole)
    engine::Log::Warningf("Castle '{}' in scene '{}': needs a {} in its scene; the castle ends nothing",
                          entity().path(), scene().name(), t_WorldManager ? "FlagPole" : "WorldManager");
  if (!flag || !flagStop)
    engine::Log::Warningf("Castle '{}': needs the children \"Flag\" and \"Flag Stop\"", entity().path());
}

void Castle::OnCollisionEnter(const engine::Collision& collision) {
  if (reached || !collision.entity || collision.entity->tag().find("Player") == std::string::npos) return;
  if (!flagPole || !flagPole->moveFlag || !t_WorldManager) return;
  // A second contact (the player's other collider, or coming back) ends nothing
  // more: the completion is recorded once.
  if (!t_WorldManager->BeginHandOver(nextScene, LevelExitOption(completedWorld), *this)) return;
  // Set after the hand-over is accepted, so a contact that was refused does not block a later one.
  reached = true;
  moveFlag = true;
  t_WorldManager->PlayerCompleteWorld();
}

void Castle::FixedUpdate() {
  if (!moveFlag) return;
  // Without both children there is nothing to raise, and the level ends on the next physics step.
  if (flag && flagStop) {
    engine::Transform& t = flag->transform();
    const engine::Vec3 p = t.position();
    // At 0.025 a step, a flag 1 unit below its stop takes about 40 steps.
    if (p.y < flagStop->transform().position().y) {
      t.SetPosition({p.x, p.y + flagVelocityY, 0});
      return;
    }
  }
  moveFlag = false;
  const float delay = t_WorldManager->worldCompleteClip.length();
  LeaveLevel(*t_WorldManager, nextScene, completedWorld, delay);
}

}  // namespace game
