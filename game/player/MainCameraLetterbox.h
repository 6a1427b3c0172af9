#pragma once
// MainCameraAspectRatio: the width-to-height shape the level is laid out for
// (the letter-box the camera keeps); MainCamera derives its half-width from it.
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
