#pragma once
// UpdateInfo1: fills the level's title ("WORLD 01") and lives texts once, when
// it starts. It starts after the level manager of the same level, which sets
// the values it reads.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class UpdateInfo1 : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> worldText;
  engine::Ref<engine::Text> livesText;

  UpdateInfo1();

  template <class V>
  void Fields(V& v) {
    v("worldText", worldText);
    v("livesText", livesText);
  }

  void Start() override;
  int ExecutionOrder() const override;
};

}  // namespace game
