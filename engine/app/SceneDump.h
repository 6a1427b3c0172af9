#pragma once
// Writes the scene tree as JSON: every entity with its name, tag, layer,
// active flag, world position, scale and each component's designer fields;
// for a user-interface element also its "screenRect" [x, y, w, h] in output
// pixels (y down), its "contentRect" (inside its frame) and, for a text, the
// "textWidth", "textHeight" and "textRect" of its glyphs as drawn.
#include <nlohmann/json.hpp>

#include <vector>

namespace engine {

class Scene;
class Entity;
class Component;

nlohmann::json DumpScene(const Scene& scene);
struct OverlayPiece;
/// The overlay (advert card, notice) as drawn: each plate's "screenRect" and
/// "contentRect", each text's box, "textWidth", "textHeight" and "textRect".
nlohmann::json DumpOverlay(const std::vector<OverlayPiece>& pieces);
nlohmann::json DumpEntity(const Entity& entity);
/// The designer fields of one component as a JSON object.
nlohmann::json DumpFields(Component& component);

}  // namespace engine
