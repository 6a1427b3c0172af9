#include "game/blocks/PieceBlock.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

using engine::Vec2;

namespace {
// Launch velocities of the four pieces, in creation order.
constexpr Vec2 PIECE_VELOCITIES[] = {{3, 12}, {-3, 12}, {3, 8}, {-3, 8}};
}  // namespace

void PieceBlock::Start() {
  if (audioSource) audioSource->PlayOneShot(breakBlockClip);
  scene().Destroy(&entity(), breakBlockClip.length());
}

void PieceBlock::BreakIntoPieces(engine::Entity& block, const engine::Prefab& piece) {
  engine::Scene& scene = block.scene();
  if (piece.empty()) {
    engine::Log::Warningf("'{}' breaks without pieces: its brickPiece template is not set", block.path());
  } else {
    // The pieces fly unturned: a tilt about the horizontal axis would not
    // show in a flat 2D picture.
    for (Vec2 velocity : PIECE_VELOCITIES) {
      engine::Entity* copy = scene.Instantiate(piece, block.transform().position());
      if (!copy) break;  // the template is missing: already reported by the scene
      if (auto* body = copy->GetComponent<engine::Rigidbody2D>()) body->SetVelocity(velocity);
    }
  }
  scene.Destroy(&block);
}

}  // namespace game
