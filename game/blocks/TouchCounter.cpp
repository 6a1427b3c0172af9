/*
 * Keeps one record per touching entity in a vector: Begin and End raise and lower its collider
 * count, Act marks it as used, and Hold decides whether a record at zero survives.
 */
#include "game/blocks/TouchCounter.h"

#include <algorithm>

#include "engine/core/Entity.h"

namespace game {

// The returned pointer goes stale once touches_ grows or erases, so use it at once.
TouchCounter::Touch* TouchCounter::Find(const engine::Entity& other) {
  for (Touch& t : touches_)
    if (t.entity.get() == &other) return &t;
  return nullptr;
}

void TouchCounter::Begin(engine::Entity& other) {
  // Entities destroyed while touching never report the end.
  std::erase_if(touches_, [](const Touch& t) { return !t.entity; });
  // A record held at zero colliders is found too: its count returns to 1 and its acted flag is
  // kept.
  if (Touch* t = Find(other)) ++t->colliders;
  else touches_.push_back({engine::EntityRef(&other), 1, false});
}

void TouchCounter::End(engine::Entity& other) {
  for (auto it = touches_.begin(); it != touches_.end(); ++it)
    if (it->entity.get() == &other) {
      if (it->colliders > 0) --it->colliders;
      if (it->colliders == 0 && !held_) touches_.erase(it);
      // After an erase the iterator is invalid, so the loop must not go on.
      return;
    }
}

void TouchCounter::Hold(bool hold) {
  held_ = hold;
  if (!held_) std::erase_if(touches_, [](const Touch& t) { return t.colliders <= 0 || !t.entity; });
}

bool TouchCounter::Touches(const engine::Entity& other) const {
  return std::any_of(touches_.begin(), touches_.end(),
                     [&](const Touch& t) { return t.entity.get() == &other && t.colliders > 0; });
}

bool TouchCounter::Act(engine::Entity& other) {
  Touch* t = Find(other);
  if (!t) return true;  // not a touch this counter follows (a report made by hand)
  if (t->acted) return false;
  t->acted = true;
  return true;
}

}  // namespace game
