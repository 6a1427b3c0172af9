/*
 * Scans a scene's entities and appends a message to the context's problem list for each faulty
 * body setup, leaving the scene itself unchanged.
 */
#include "engine/physics/BodyCheck.h"

#include <fmt/format.h>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneChecks.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void BodyCheck::Register() { SceneChecks::Set("bodies", &BodyCheck::Check); }

void BodyCheck::Check(SceneCheckContext& context) {
  for (const auto& e : context.scene->entities()) {
    int bodies = 0;
    for (const auto& c : e->components()) {
      const auto* body = dynamic_cast<const Rigidbody2D*>(c.get());
      if (!body) continue;
      ++bodies;
      const int type = static_cast<int>(body->bodyType());
      // Without this report a value such as 3 would go unnoticed, because ToB2 in
      // PhysicsSystem.cpp turns unlisted types into dynamic bodies.
      if (type < 0 || type > 2)
        context.problems->push_back(fmt::format(
            "{}: {} (Rigidbody2D): bodyType {} is not a body type (0 Dynamic, 1 Kinematic, 2 Static)", context.file,
            e->path(), type));
    }
    // Bodies with a bad type were counted too, so one entity can get both messages.
    if (bodies > 1)
      context.problems->push_back(fmt::format("{}: {}: {} Rigidbody2D components on one entity; it can have one",
                                              context.file, e->path(), bodies));
  }
}

}  // namespace engine
