#include "game/enemies/Firebar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

namespace {

// The bar's transform and those of its active descendants, the bar first.
// Balls already being removed are left out, so that two changes in one frame
// count what will remain.
void CollectBalls(engine::Transform& t, std::vector<engine::Transform*>& out) {
  for (engine::Transform* child : t.children()) {
    engine::Entity& e = child->entity();
    if (!e.activeInHierarchy() || e.pendingDestroy()) continue;
    out.push_back(child);
    CollectBalls(*child, out);
  }
}

}  // namespace

void Firebar::Start() {
  player = scene().FindWithTag("Player");
  RefreshFirebar();
}

void Firebar::Update() {
  if (!canMove && canMoveAutomatic && player &&
      std::fabs(player->transform().position().x - transform().position().x) <= minDistanceToMove) {
    canMove = true;  // the bar starts turning in the next frame (a body: from the step after it)
    return;
  }
  if (!canMove) return;
  // With a kinematic body (as the template has) the physics step turns the bar
  // and its balls, the balls being the body's shapes; without one the bar is
  // turned here, frame by frame.
  if (auto* body = TurningBody()) {
    if (std::fabs(body->angularVelocity() - rotateSpeed) > 1e-3f) body->SetAngularVelocity(rotateSpeed);
    return;
  }
  transform().SetLocalRotation(transform().localRotation() + rotateSpeed * engine::Time::deltaTime);
}

engine::Rigidbody2D* Firebar::TurningBody() {
  auto* body = GetComponent<engine::Rigidbody2D>();
  return body && body->bodyType() == engine::BodyType::Kinematic ? body : nullptr;
}

void Firebar::SetNumberOfBalls(int count) {
  numberOfBalls = count;
  RefreshFirebar();
}

void Firebar::RefreshFirebar() {
  std::vector<engine::Transform*> list{&transform()};
  CollectBalls(transform(), list);
  const int current = static_cast<int>(list.size()) - 1;
  if (current < numberOfBalls) {
    if (fireball.empty()) return;  // reported when the bar starts
    for (int k = current; k < numberOfBalls; ++k) {
      engine::Entity* ball =
          scene().Instantiate(fireball, transform().position(), transform().rotation(), &transform());
      if (!ball) return;  // the template is missing: already reported
      ball->transform().SetLocalPosition(distanceBetweenBalls * static_cast<float>(k));
    }
  } else if (current > numberOfBalls) {
    // Outer balls go first; the inner ones keep their places.
    for (int i = current; i >= std::max(numberOfBalls, 0) + 1; --i) scene().Destroy(&list[i]->entity());
  }
}

}  // namespace game
