/*
 * Places templates in the player's test world, feeds collisions to their behaviours by hand and
 * measures the outcome by stepping. Begin and End call the collision hooks directly, so the effect
 * is there at once without a physics step. Peak and Jump advance the simulation themselves, so a
 * caller must count their steps as elapsed time.
 */
#include "tests/game/blocks/BlocksWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "game/player/PlayerMovement.h"

namespace test {

engine::Entity& BlocksWorld::Place(const std::string& templateName, float x, float y, const std::string& name) {
  engine::Entity* e = harness().Spawn(templateName, {x, y, 0});
  if (!e) {
    ADD_FAILURE() << "template " << templateName << " did not instantiate";
    // The function returns a reference, so with no entity there is nothing valid to return.
    std::abort();
  }
  if (!name.empty()) e->SetName(name);
  return *e;
}

engine::Entity& BlocksWorld::Tagged(const std::string& name, const std::string& tag) {
  engine::Entity& e = scene().CreateEntity(name);
  e.SetTag(tag);
  return e;
}

engine::Entity* BlocksWorld::Named(const std::string& name) {
  for (auto& e : scene().entities())
    if (e->name() == name) return e.get();
  return nullptr;
}

namespace {
// Calls every Behaviour on the receiver in component order and skips components of other kinds.
void Send(engine::Entity& receiver, const engine::Collision& c, bool begin) {
  for (auto& comp : receiver.components())
    if (auto* b = dynamic_cast<engine::Behaviour*>(comp.get())) {
      if (begin) b->OnCollisionEnter(c);
      else b->OnCollisionExit(c);
    }
}
}  // namespace

void BlocksWorld::Begin(engine::Entity& receiver, engine::Entity& other, engine::Vec2 normal) {
  engine::Collision c;
  c.entity = &other;
  // The receiver's own position serves as the contact point.
  c.contacts.push_back({receiver.transform().position().xy(), normal, 0});
  Send(receiver, c, true);
}

void BlocksWorld::End(engine::Entity& receiver, engine::Entity& other) {
  engine::Collision c;
  c.entity = &other;
  Send(receiver, c, false);
}

engine::Vec2 BlocksWorld::Peak(engine::Entity& e, int n) {
  const engine::Vec2 rest = e.transform().position().xy();
  engine::Vec2 peak{};
  for (int i = 0; i < n; ++i) {
    Step();
    const engine::Vec2 d = e.transform().position().xy() - rest;
    // Only a strictly larger move replaces the peak, so the first of equals stays. A displacement
    // of (0.1, -0.5) counts as 0.5.
    if (std::max(std::fabs(d.x), std::fabs(d.y)) > std::max(std::fabs(peak.x), std::fabs(peak.y))) peak = d;
  }
  return peak;
}

int BlocksWorld::Played(const engine::Entity& e, const std::string& clip) {
  // Clips are looked up by name, so entities that share a name are counted together.
  auto played = harness().audio().PlayedClips(e.name());
  return static_cast<int>(std::count(played.begin(), played.end(), clip));
}

void BlocksWorld::Jump(int holdSteps) {
  Hold("Jump");
  Steps(holdSteps);
  Release("Jump");
  Step();
  // The step after the release lets the player take it in before the wait starts. The limit of 200
  // steps keeps a player who never lands from hanging the test.
  for (int i = 0; i < 200 && !movement().GetIsGrounded(); ++i) Step();
  Steps(2);
}

}  // namespace test
