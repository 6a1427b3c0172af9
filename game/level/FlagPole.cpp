/*
 * Releases the pole's flag on a player's side contact and lowers it a fixed amount per physics
 * step. moveFlag starts the slide, blocks further contacts and tells the castle that the pole was
 * reached, so it stays true after the flag is down.
 */
#include "game/level/FlagPole.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "game/level/WorldManager.h"

namespace game {

using engine::Vec2;

void FlagPole::Awake() {
  flag = entity().FindChild("Flag");
  flagStop = entity().FindChild("Flag Stop");
  if (!flag || !flagStop)
    engine::Log::Warningf("FlagPole '{}': needs the children \"Flag\" and \"Flag Stop\"; its flag stays up",
                          entity().path());
}

void FlagPole::Start() { t_WorldManager = scene().FindObjectOfType<WorldManager>(); }

void FlagPole::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.contacts.empty() || !collision.entity || moveFlag) return;
  const Vec2 normal = collision.contacts.front().normal;
  // The match is exact: (1, 0) and (-1, 0) pass, while (0, 1) or a slanted normal is ignored.
  if (normal != Vec2{1, 0} && normal != Vec2{-1, 0}) return;  // landing on top does not count
  if (collision.entity->tag().find("Player") == std::string::npos) return;
  if (t_WorldManager && t_WorldManager->respawning()) return;  // a dying player ends nothing
  if (audioSource) audioSource->PlayOneShot(flagpoleClip);
  moveFlag = true;
}

void FlagPole::FixedUpdate() {
  if (!moveFlag || !flag || !flagStop) return;
  engine::Transform& t = flag->transform();
  const engine::Vec3 p = t.position();
  // The last step may pass the stop by less than 0.08: from 0.10 above it, the flag goes to 0.02
  // above, then 0.06 below, and rests there.
  if (p.y > flagStop->transform().position().y) t.SetPosition({p.x, p.y + flagVelocityY, 0});
}

}  // namespace game
