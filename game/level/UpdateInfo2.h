#pragma once
// UpdateInfo2: writes the completion message once, when it starts (the
// complete panel is hidden until the world is finished, so that is when).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class UpdateInfo2 : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> infoText;

  UpdateInfo2();

  template <class V>
  void Fields(V& v) {
    v("infoText", infoText);
  }

  void Start() override;
  int ExecutionOrder() const override;
};

}  // namespace game
