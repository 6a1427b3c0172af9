/*
 * Reaches the other collider's transform through `entity`, which must not be null.
 */
#include "engine/physics/Collision.h"

#include "engine/core/Entity.h"

namespace engine {

Transform& Collision::transform() const { return entity->transform(); }

}  // namespace engine
