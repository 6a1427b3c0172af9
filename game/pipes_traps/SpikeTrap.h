#pragma once
// SpikeTrap: a spike (lethal by its "Trap" tag) that may start hidden and show
// itself at the player's first touch.
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"


namespace game {

class SpikeTrap : public engine::Behaviour {
 public:
  /// The spike starts invisible.
  bool isHidden = false;

  template <class V>
  void Fields(V& v) {
    v("isHidden", isHidden);
  }

  void Awake() override;
  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
};

}  // namespace game
