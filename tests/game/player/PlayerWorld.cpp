/*
 * Builds a small scene for the player tests: level managers on request, a static slab of ground,
 * then the player template standing on it. The constructor looks up the player's components and
 * dash widgets once, in that order because the widgets are reached through the movement component,
 * and steps the scene until the player has settled. The query methods then read live state through
 * those stored pointers, so they need the spawned player to stay alive.
 */
#include "tests/game/player/PlayerWorld.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/StateManager.h"
#include "game/level/WorldManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"

namespace test {

PlayerWorld::PlayerWorld(bool withLevelManager) {
  engine::Scene& s = scene();
  if (withLevelManager) {
    if (!game::StateManager::Instance) s.CreateEntity("State Manager").AddComponent<game::StateManager>();
    world_ = &s.CreateEntity("World Manager").AddComponent<game::WorldManager>();
  }

  engine::Entity& ground = s.CreateEntity("Ground");
  ground.SetTag("Platform");
  SetLayer(ground, "Ground");
  ground.transform().SetPosition({0, -1, 0});
  auto& body = ground.AddComponent<engine::Rigidbody2D>();
  body.SetBodyType(engine::BodyType::Static);
  // Centred at y = -1 and 2 high, the box has its top at -1 + 1 = 0.
  ground.AddComponent<engine::BoxCollider2D>().size = {200, 2};

  engine::Entity* p = h_.Spawn("Player", {0, 0.6f, 0});
  if (!p) {
    // ADD_FAILURE only records the failure and fatal assertions cannot be used in a constructor,
    // so the abort keeps the null pointer from being dereferenced below.
    ADD_FAILURE() << "the Player template did not instantiate";
    std::abort();
  }
  movement_ = p->GetComponent<game::PlayerMovement>();
  player_ = p->GetComponent<game::Player>();

  // The template's own dash panel (with its "Text") and on-screen dash button.
  dashPanel_ = movement_->dashPanel.get();
  dashButton_ = movement_->dashButton ? &movement_->dashButton->entity() : nullptr;
  if (!dashPanel_ || !dashButton_) {
    ADD_FAILURE() << "the Player template has no dash panel or dash button";
    std::abort();
  }

  // Let the player settle on the ground.
  for (int i = 0; i < 50 && !movement_->GetIsGrounded(); ++i) Step();
  Steps(5);
}

engine::Animator& PlayerWorld::animator() { return *movement_->GetComponent<engine::Animator>(); }

std::string PlayerWorld::DashButtonSprite() const {
  return dashButton_->GetComponent<engine::Image>()->sprite.key;
}

bool PlayerWorld::DashPanelActive() const { return dashPanel_->activeSelf(); }

std::string PlayerWorld::DashText() const {
  return dashPanel_->FindChild("Text")->GetComponent<engine::Text>()->text;
}

// Without the level managers world_ stays null and this is false even after a death.
bool PlayerWorld::PlayerDied() const { return world_ && world_->respawning(); }

int PlayerWorld::PlayedCount(const std::string& clip) {
  auto played = h_.audio().PlayedClips(movement_->entity().name());
  return static_cast<int>(std::count(played.begin(), played.end(), clip));
}

void PlayerWorld::SetLayer(engine::Entity& e, const std::string& layerName) {
  e.SetLayer(engine::LayerMask::NameToLayer(layerName));
}

}  // namespace test
