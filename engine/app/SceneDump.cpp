/*
 * Turns a scene into JSON by walking the entity tree down from its roots. Each entity becomes an
 * object holding its own values, its components' fields and, nested inside it, its children. The
 * fields are gathered by a visitor that the component registry leads over a component, so no
 * component type is named for that step. Overlay pieces come as a plain list instead of entities,
 * but share the key names for rectangles and text sizes.
 */
#include "engine/app/SceneDump.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

namespace engine {
namespace {

nlohmann::json V2(Vec2 v) { return nlohmann::json::array({v.x, v.y}); }
nlohmann::json V3(Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

nlohmann::json R4(const SDL_FRect& r) { return nlohmann::json::array({r.x, r.y, r.w, r.h}); }

// A user-interface element's place on the screen as last laid out: its
// rectangle, the part inside its frame, and its text as drawn.
void DumpScreenPlace(const Entity& e, nlohmann::json& j) {
  // An entity without a rectangle or outside a canvas gets none of the keys below, so a reader
  // must treat them as optional.
  if (!e.GetComponent<RectTransform>() || !RectTransform::CanvasOf(e)) return;
  j["screenRect"] = R4(RectTransform::ScreenRectOf(e));
  j["contentRect"] = R4(UiRenderer::ContentRect(e));
  if (auto* t = e.GetComponent<Text>(); t && !t->text.empty()) {
    const UiRenderer::TextPlacement p = UiRenderer::PlaceText(e, *t);
    j["textWidth"] = p.rect.w;
    j["textHeight"] = p.rect.h;
    j["textScale"] = p.scale;
    j["textRect"] = R4(p.rect);
  }
}

// An entity is written as its path, a component as path and type, for example "A/B (Text)". An
// unset reference becomes null, and so does a target that is neither of the two.
nlohmann::json RefJson(RefBase& r) {
  Object* o = r.GetObject();
  if (!o) return nullptr;
  if (auto* e = dynamic_cast<Entity*>(o)) return e->path();
  if (auto* c = dynamic_cast<Component*>(o)) return c->entity().path() + " (" + c->TypeName() + ")";
  return nullptr;
}

// The visitor interface hands over mutable references, but this writer only reads them, so a dump
// leaves the component as it was. A field name met twice keeps the later value.
class JsonWriter final : public FieldVisitor {
 public:
  nlohmann::json out = nlohmann::json::object();
  void Field(const char* n, bool& v) override { out[n] = v; }
  void Field(const char* n, int& v) override { out[n] = v; }
  void Field(const char* n, float& v) override { out[n] = v; }
  void Field(const char* n, std::string& v) override { out[n] = v; }
  void Field(const char* n, Vec2& v) override { out[n] = V2(v); }
  void Field(const char* n, Vec3& v) override { out[n] = V3(v); }
  void Field(const char* n, Color& v) override { out[n] = nlohmann::json::array({v.r, v.g, v.b, v.a}); }
  void Field(const char* n, std::vector<std::string>& v) override { out[n] = v; }
  void Field(const char* n, std::vector<float>& v) override { out[n] = v; }
  void Field(const char* n, std::vector<int>& v) override { out[n] = v; }
  void FieldRef(const char* n, RefBase& r) override { out[n] = RefJson(r); }
  void FieldRefList(const char* n, RefListBase& l) override {
    auto a = nlohmann::json::array();
    // An unset entry is pushed as null, not skipped, so index i here stays index i of the
    // component's list.
    for (size_t i = 0; i < l.Size(); ++i) a.push_back(RefJson(l.At(i)));
    out[n] = a;
  }
  void FieldAsset(const char* n, AssetHandle& a) override { out[n] = a.key; }
};

}  // namespace

nlohmann::json DumpFields(Component& c) {
  JsonWriter w;
  ComponentRegistry::VisitFields(c, w);
  return w.out;
}

nlohmann::json DumpEntity(const Entity& e) {
  nlohmann::json j;
  j["name"] = e.name();
  j["path"] = e.path();
  j["tag"] = e.tag();
  j["layer"] = LayerMask::LayerToName(e.layer());
  j["active"] = e.activeSelf();
  j["activeInHierarchy"] = e.activeInHierarchy();
  j["position"] = V3(e.transform().position());
  j["rotation"] = e.transform().rotation();
  j["scale"] = V3(e.transform().localScale());
  DumpScreenPlace(e, j);
  // Made an array at once because a default JSON value is null: an entity without components then
  // gives [] instead.
  auto comps = nlohmann::json::array();
  for (auto& c : e.components()) {
    nlohmann::json cj;
    cj["type"] = c->TypeName();
    cj["enabled"] = static_cast<bool>(c->enabled);
    cj["fields"] = DumpFields(*c);
    comps.push_back(cj);
  }
  j["components"] = comps;
  auto children = nlohmann::json::array();
  // No active flag is tested before descending, so the recursion does not leave out inactive
  // children.
  for (auto* t : e.transform().children()) children.push_back(DumpEntity(t->entity()));
  j["children"] = children;
  return j;
}

nlohmann::json DumpOverlay(const std::vector<OverlayPiece>& pieces) {
  auto out = nlohmann::json::array();
  for (const OverlayPiece& p : pieces) {
    nlohmann::json j;
    j["name"] = p.name;
    j["parent"] = p.parent;
    j["screenRect"] = R4(p.box);
    // A piece with text gets the glyph measurements, one without gets the content box; no piece
    // carries both.
    if (p.text.empty()) {
      j["contentRect"] = R4(p.content);
    } else {
      j["text"] = p.text;
      j["textWidth"] = p.textRect.w;
      j["textHeight"] = p.textRect.h;
      j["textScale"] = p.scale;
      j["textRect"] = R4(p.textRect);
    }
    out.push_back(j);
  }
  return out;
}

nlohmann::json DumpScene(const Scene& scene) {
  nlohmann::json j;
  j["scene"] = scene.name();
  auto roots = nlohmann::json::array();
  for (Entity* e : scene.RootEntities()) roots.push_back(DumpEntity(*e));
  j["entities"] = roots;
  return j;
}

}  // namespace engine
