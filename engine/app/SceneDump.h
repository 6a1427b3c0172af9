#pragma once
// Writes the scene tree as JSON: every entity with its name, tag, layer,
// active flag, world position, scale and each component's designer fields.
#include <nlohmann/json.hpp>

namespace engine {

class Scene;
class Entity;
class Component;

nlohmann::json DumpScene(const Scene& scene);
nlohmann::json DumpEntity(const Entity& entity);
/// The designer fields of one component as a JSON object.
nlohmann::json DumpFields(Component& component);

}  // namespace engine
