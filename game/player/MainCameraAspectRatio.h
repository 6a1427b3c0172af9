#pragma once
// MainCameraAspectRatio: the aspect ratio the level is laid out for (width,
// height); MainCamera derives its half-width from it.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

class MainCameraAspectRatio : public engine::Behaviour {
 public:
  engine::Vec2 targetAspects{16, 9};

  template <class V>
  void Fields(V& v) {
    v("targetAspects", targetAspects);
  }
};

}  // namespace game
