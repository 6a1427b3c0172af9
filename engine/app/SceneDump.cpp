/*
 * Turns a running scene into JSON, from the root entities down through their children. DumpScene
 * starts the walk, DumpEntity recurses over the transforms, and DumpFields lets the component
 * registry visit each component's fields with a JsonWriter. References are written as paths rather
 * than followed, so entities that point at each other cannot make the dump loop.
 */
#include "engine/app/SceneDump.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/physics/LayerMask.h"

namespace engine {
namespace {

nlohmann::json V2(Vec2 v) { return nlohmann::json::array({v.x, v.y}); }
nlohmann::json V3(Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// An entity becomes its path and a component its entity's path plus type, such as "Room/Door
// (SpriteRenderer)". An empty reference, or an object of another kind, becomes JSON null.
nlohmann::json RefJson(RefBase& r) {
  Object* o = r.GetObject();
  if (!o) return nullptr;
  if (auto* e = dynamic_cast<Entity*>(o)) return e->path();
  if (auto* c = dynamic_cast<Component*>(o)) return c->entity().path() + " (" + c->TypeName() + ")";
  return nullptr;
}

// Collects visited fields into one object keyed by field name; a name visited twice keeps the last
// value. The parameters are non-const because FieldVisitor asks for that, but nothing here changes
// them.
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
    // Empty references are kept as null, so each entry stays at its index in the list.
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

// The object's keys are kept sorted by name, so the order of the assignments here does not show in
// the output.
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
  for (auto* t : e.transform().children()) children.push_back(DumpEntity(t->entity()));
  j["children"] = children;
  return j;
}

nlohmann::json DumpScene(const Scene& scene) {
  nlohmann::json j;
  j["scene"] = scene.name();
  auto roots = nlohmann::json::array();
  // Starts from the roots only, since DumpEntity nests the children; listing other entities here
  // would write them twice.
  for (Entity* e : scene.RootEntities()) roots.push_back(DumpEntity(*e));
  j["entities"] = roots;
  return j;
}

}  // namespace engine
