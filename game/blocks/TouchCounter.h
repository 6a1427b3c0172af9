#pragma once
// TouchCounter: the touches of other entities on a block. Contact reports are
// per collider pair, so an entity with two colliders (the player's box and
// circle) can report "contact begins" twice for one touch. A touch lasts while
// any collider of the other entity is in contact; a block whose effect must
// happen once per touch asks Act() before it acts.
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Entity;
}

namespace game {

class TouchCounter {
 public:
  /// A collider of `other` began touching.
  void Begin(engine::Entity& other);
  /// A collider of `other` stopped touching.
  void End(engine::Entity& other);
  /// True the first time it is asked for `other` during one touch; false for
  /// the rest of that touch.
  bool Act(engine::Entity& other);
  /// While held, a touch whose colliders all stopped touching is kept: when the
  /// same entity touches again, that is still the touch that acted. A block
  /// holds its touches while it bounces, so the bounce itself (moving away
  /// from a body resting against it and back) makes no new touch. Letting go
  /// forgets the touches that ended.
  void Hold(bool hold);
  /// A collider of `other` touches now.
  bool Touches(const engine::Entity& other) const;

 private:
  struct Touch {
    engine::EntityRef entity;
    int colliders = 0;
    bool acted = false;
  };
  Touch* Find(const engine::Entity& other);
  std::vector<Touch> touches_;
  bool held_ = false;
};

}  // namespace game
