#pragma once
// Registers the physics components ("Rigidbody2D", "BoxCollider2D",
// "CircleCollider2D", "PlatformEffector2D") with the component registry.
namespace engine {

void RegisterPhysicsComponents();

}  // namespace engine
