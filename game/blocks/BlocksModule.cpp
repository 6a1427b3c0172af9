/*
 * Ties the concrete block and item types to the names the component registry knows them by. One
 * function does it all, and it is one of those RegisterGameComponents calls. BouncingBlock, the
 * base some of these types share, has no entry of its own.
 */
#include "game/blocks/BlocksModule.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PlatformEffector2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/blocks/BrickBlock.h"
#include "game/blocks/Coin.h"
#include "game/blocks/DestroyBlock.h"
#include "game/blocks/FirebarOnOffBlock.h"
#include "game/blocks/Fireflower.h"
#include "game/blocks/Greenball.h"
#include "game/blocks/OnOffBlock.h"
#include "game/blocks/PSwitch.h"
#include "game/blocks/PieceBlock.h"
#include "game/blocks/QuestionBlock.h"
#include "game/blocks/Starman.h"
#include "game/blocks/SuperMushroom.h"
#include "game/blocks/UsedBlock.h"
#include "game/enemies/Firebar.h"
#include "game/spawners/EruptionPlane.h"

namespace game {

void RegisterBlocksComponents() {
  // Bound by reference, so the entries go into the shared registry and not into a local copy.
  auto& registry = engine::ComponentRegistry::Instance();
  // The string is independent of the C++ type: renaming a class does not change its registered
  // name, and the two must be kept in step by hand.
  registry.Register<QuestionBlock>("QuestionBlock");
  registry.Register<BrickBlock>("BrickBlock");
  registry.Register<PieceBlock>("PieceBlock");
  registry.Register<DestroyBlock>("DestroyBlock");
  registry.Register<UsedBlock>("UsedBlock");
  registry.Register<OnOffBlock>("OnOffBlock");
  registry.Register<FirebarOnOffBlock>("FirebarOnOffBlock");
  registry.Register<PSwitch>("PSwitch");
  registry.Register<Coin>("Coin");
  registry.Register<SuperMushroom>("SuperMushroom");
  registry.Register<Starman>("Starman");
  registry.Register<Fireflower>("Fireflower");
  registry.Register<Greenball>("Greenball");
}

}  // namespace game
