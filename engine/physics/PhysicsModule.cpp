/*
 * Registers the physics component classes under their names and adds the body check to the scene
 * checks, all in one call.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BodyCheck.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PlatformEffector2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void RegisterPhysicsComponents() {
  auto& r = ComponentRegistry::Instance();
  r.Register<Rigidbody2D>("Rigidbody2D");
  r.Register<BoxCollider2D>("BoxCollider2D");
  r.Register<CircleCollider2D>("CircleCollider2D");
  r.Register<PlatformEffector2D>("PlatformEffector2D");
  // Tied to component registration, so one call sets up both.
  BodyCheck::Register();
}

}  // namespace engine
