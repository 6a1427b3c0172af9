/*
 * Turns JSON template sources into prototype entities inside a scene of its own, from which Build
 * makes copies. AddSource stores a text as Pending, Compile goes through the entries, and
 * EnsureBuilt takes each to Ready or Broken, building nested templates on demand. BuildNode
 * creates entities and components and queues their field values; ApplyFields assigns those once
 * the tree stands, so links can point anywhere in it. Errors gather in the entry being built.
 * AddSource and Compile draw a new version, by which SceneManifest tells whether a kept map still
 * matches.
 */
#include "engine/data/TemplateLibrary.h"

#include "engine/core/JsonFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/data/FieldAssigner.h"
#include "engine/data/LayerLookup.h"
#include "engine/data/Suggestions.h"

namespace engine {
using nlohmann::json;

namespace {
// Bounds the recursion of BuildNode within one document: the root has depth 0, depth 64 is still
// accepted and 65 is refused.
constexpr int kMaxDepth = 64;
const std::vector<std::string> kNodeKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                            "scale", "components", "children", "template"};
const std::vector<std::string> kComponentKeys = {"type", "fields", "enabled"};

/// A number that fits a float.
bool ReadFloat(const json& v, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  // A finite double such as 1e39 lies beyond float's range, and converting it would be undefined
  // behaviour, so it is refused before the cast.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// Takes two or three numbers; with two, z becomes defaultZ, so a position gets 0 and a scale gets
// 1. `out` is written only when every element is good.
bool ReadVec3(const json& v, Vec3& out, float defaultZ) {
  if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
  float f[3] = {0, 0, defaultZ};
  for (size_t i = 0; i < v.size(); ++i)
    if (!ReadFloat(v[i], f[i])) return false;
  out = {f[0], f[1], f[2]};
  return true;
}
}  // namespace

// One template source and the outcome of building it. EnsureBuilt moves it from Pending through
// Building to Ready or Broken, and only AddSource or Compile puts it back to Pending. The
// prototype belongs to store_, so Compile resets the pointer whenever it clears the store.
struct TemplateLibrary::Entry {
  std::string name;
  std::string displayPath;
  std::string text;
  enum class State { Pending, Building, Ready, Broken } state = State::Pending;
  Entity* prototype = nullptr;
  std::vector<std::string> errors;
  std::vector<std::string> nested;  // templates copied into this one
};

// What is gathered while one entry is built. A nested template is built with a context of its own,
// so its errors and queued fields do not mix with those of the outer one.
struct TemplateLibrary::BuildContext {
  explicit BuildContext(Entry& e) : entry(e) {}
  Entry& entry;
  Entity* root = nullptr;
  struct PendingFields {
    Component* component;
    // Points into the parsed document, which is a local of EnsureBuilt, so ApplyFields has to run
    // before that method returns.
    const json* fields;
    std::string where;
  };
  std::vector<PendingFields> pending;
  void Error(const std::string& where, const std::string& what) {
    entry.errors.push_back(entry.displayPath + ": " + (where.empty() ? "" : where + ": ") + what);
  }
};

namespace {
// Versions are drawn from one counter, so no two libraries ever share one.
unsigned long long NextVersion() {
  static unsigned long long last = 0;
  return ++last;
}
}  // namespace

TemplateLibrary::TemplateLibrary() : store_(std::make_unique<Scene>()), version_(NextVersion()) {
  store_->SetPrototypeStore(true);
}
TemplateLibrary::~TemplateLibrary() = default;

// Each .json file directly in the folder becomes a template named after its file stem; subfolders
// are not entered. One unreadable file makes the result false but does not keep the others from
// being compiled.
bool TemplateLibrary::LoadDirectory(const std::string& dir, const DataFiles& files) {
  bool ok = true;
  std::error_code ec;
  std::vector<std::filesystem::path> paths;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    if (it->path().extension() == ".json") paths.push_back(it->path());
  if (ec) {
    version_ = NextVersion();
    // The folder's error is stored under the empty name, so problems() reports it while Names,
    // HasTemplate and Build pass that entry over.
    auto& e = entries_[""];
    if (!e) e = std::make_unique<Entry>();
    e->state = Entry::State::Broken;
    e->errors = {dir + ": cannot read the template folder: " + ec.message()};
    return false;
  }
  // The iterator gives files in no specified order; sorting makes the order of reading repeatable.
  std::sort(paths.begin(), paths.end());
  for (auto& p : paths) {
    std::string display = JoinPath(dir, p.filename().string());
    std::string text;
    if (!files.read(p.string(), text)) {
      // AddSource clears the entry's errors, so the read error has to be added after it. The empty
      // text together with an error is how Compile later recognises an unreadable file.
      AddSource(p.stem().string(), "", display);
      entries_[p.stem().string()]->errors.push_back(display + ": cannot read the file");
      ok = false;
      continue;
    }
    AddSource(p.stem().string(), std::move(text), display);
  }
  // Compile stands on the left so that it still runs when a file could not be read.
  return Compile() && ok;
}

void TemplateLibrary::AddSource(const std::string& name, std::string text, std::string displayPath) {
  version_ = NextVersion();
  auto& e = entries_[name];
  if (!e) e = std::make_unique<Entry>();
  e->name = name;
  e->text = std::move(text);
  e->displayPath = std::move(displayPath);
  e->state = Entry::State::Pending;
  e->errors.clear();
}

bool TemplateLibrary::Compile() {
  version_ = NextVersion();
  // Start from a clean store so that no prototype refers to an older build.
  store_->Clear();
  for (auto& [name, e] : entries_) {
    e->prototype = nullptr;
    // Such an entry keeps its error, and EnsureBuilt reports it as failed without parsing the
    // empty text. The others lose their old errors and are built afresh.
    bool unreadable = !e->errors.empty() && e->text.empty();
    if (!unreadable && !name.empty()) {
      e->state = Entry::State::Pending;
      e->errors.clear();
    }
  }
  bool ok = true;
  // An entry may have been settled already because an earlier one nests it; EnsureBuilt then only
  // returns the outcome.
  for (auto& [name, e] : entries_)
    if (!EnsureBuilt(*e)) ok = false;
  return ok;
}

// Builds an entry at most once for each time it is made Pending; afterwards it just answers
// whether the entry is Ready. An entry still in Building also gives false, but BuildNode tests for
// that first so that it can report the loop by name.
bool TemplateLibrary::EnsureBuilt(Entry& e) {
  if (e.state == Entry::State::Ready) return true;
  if (e.state != Entry::State::Pending) return false;
  if (!e.errors.empty()) {
    e.state = Entry::State::Broken;
    return false;
  }
  // Set before the tree is walked, to catch loops: if A nests B and B nests A, the build of B
  // finds A in Building and stops instead of recursing without end.
  e.state = Entry::State::Building;
  e.nested.clear();
  json doc;
  std::string parseError;
  if (!ParseJson(e.text, e.displayPath, doc, parseError)) {
    e.errors.push_back(parseError);
    e.state = Entry::State::Broken;
    return false;
  }
  BuildContext ctx(e);
  if (!doc.is_object()) {
    ctx.Error("", "a template must be a JSON object");
  } else {
    ctx.root = BuildNode(ctx, doc, nullptr, "", 0);
    // Runs even when BuildNode recorded errors, so that mistakes in field values are reported in
    // the same pass.
    if (ctx.root) ApplyFields(ctx);
  }
  // A single error is enough to throw the whole tree away, so a Ready prototype is one that was
  // built without errors.
  if (!e.errors.empty() || !ctx.root) {
    if (ctx.root) {
      store_->Destroy(ctx.root);
      store_->ProcessDestroys();
    }
    // Keeps the rule that a Broken entry carries at least one message.
    if (e.errors.empty()) ctx.Error("", "the template could not be built");
    e.state = Entry::State::Broken;
    return false;
  }
  e.prototype = ctx.root;
  e.state = Entry::State::Ready;
  return true;
}

// Builds one node under `parent` and then its children, depth first. It returns null only for
// faults that leave no entity to work on; others are recorded and the walk goes on, so one pass
// finds as many as it can. The call for a child may ignore a null result, because the recorded
// error already makes the entry Broken.
Entity* TemplateLibrary::BuildNode(BuildContext& ctx, const json& node, Transform* parent, const std::string& where,
                                   int depth) {
  const std::string at = where.empty() ? std::string() : "child '" + where + "'";
  if (!node.is_object()) {
    ctx.Error(at, "an entity must be a JSON object");
    return nullptr;
  }
  if (depth > kMaxDepth) {
    ctx.Error(at, "children are nested too deeply");
    return nullptr;
  }
  for (auto it = node.begin(); it != node.end(); ++it)
    if (std::find(kNodeKeys.begin(), kNodeKeys.end(), it.key()) == kNodeKeys.end())
      ctx.Error(at, "unknown key '" + it.key() + "'" + DidYouMean(it.key(), kNodeKeys));

  // The entity itself: a copy of a nested template, or a new one.
  Entity* entity = nullptr;
  bool nested = node.contains("template");
  if (nested) {
    const json& t = node["template"];
    if (!t.is_string()) {
      ctx.Error(at, "\"template\" must be a template name");
      return nullptr;
    }
    std::string name = t.get<std::string>();
    auto it = entries_.find(name);
    if (it == entries_.end()) {
      ctx.Error(at, "unknown template '" + name + "'" + DidYouMean(name, Names()));
      return nullptr;
    }
    Entry& inner = *it->second;
    // Recorded before the checks below, so FilesUsedBy can reach the inner file even when that
    // template, and with it this one, fails to build.
    ctx.entry.nested.push_back(name);
    if (inner.state == Entry::State::Building) {
      ctx.Error(at, "template '" + name + "' contains itself");
      return nullptr;
    }
    // Builds the inner template now if it is still Pending, so the order in which Compile visits
    // the entries does not matter.
    if (!EnsureBuilt(inner)) {
      ctx.Error(at, "nested template '" + name + "' has problems");
      return nullptr;
    }
    // The copy starts with the inner template's values, and the keys read below override only what
    // this node mentions.
    entity = &store_->Instantiate(*inner.prototype, parent);
  } else {
    // A missing name is an error, but the entity is created with an empty one all the same, so the
    // rest of the node still gets checked.
    std::string name;
    if (!node.contains("name")) ctx.Error(at, parent ? "a child needs a \"name\"" : "the root entity needs a \"name\"");
    if (node.contains("name") && node["name"].is_string()) name = node["name"].get<std::string>();
    entity = &store_->CreateEntity(name, parent);
  }

  // This renames a nested copy. An entity created above already has the name, so for it only the
  // type check counts.
  if (node.contains("name")) {
    if (node["name"].is_string()) entity->SetName(node["name"].get<std::string>());
    else ctx.Error(at, "\"name\" must be a string");
  }
  // `where` is the node's path below the root ("" for the root itself).
  const std::string here = where.empty() ? std::string() : "child '" + where + "'";
  auto childWhere = [&](const std::string& name) { return where.empty() ? name : where + "/" + name; };

  if (node.contains("tag")) {
    if (node["tag"].is_string()) entity->SetTag(node["tag"].get<std::string>());
    else ctx.Error(here, "\"tag\" must be a string");
  }
  if (node.contains("layer")) {
    const json& l = node["layer"];
    std::string error;
    // The -1 merely skips the lookup for a value that is not a string; that case is reported
    // first, since `error` is still empty then.
    int layer = l.is_string() ? LayerByName(l.get<std::string>(), error) : -1;
    if (!l.is_string()) ctx.Error(here, "\"layer\" must be a layer name");
    else if (layer < 0) ctx.Error(here, error);
    else entity->SetLayer(layer);
  }
  if (node.contains("active")) {
    if (node["active"].is_boolean()) entity->SetActive(node["active"].get<bool>());
    else ctx.Error(here, "\"active\" must be true or false");
  }
  Transform& tr = entity->transform();
  if (node.contains("position")) {
    Vec3 p;
    if (ReadVec3(node["position"], p, 0)) tr.SetLocalPosition(p);
    else ctx.Error(here, "\"position\" must be [x, y] or [x, y, z]");
  }
  if (node.contains("rotation")) {
    float r = 0;
    if (ReadFloat(node["rotation"], r)) tr.SetLocalRotation(r);
    else ctx.Error(here, "\"rotation\" must be a number (degrees)");
  }
  if (node.contains("scale")) {
    Vec3 s;
    if (ReadVec3(node["scale"], s, 1)) tr.SetLocalScale(s);
    else ctx.Error(here, "\"scale\" must be [x, y] or [x, y, z]");
  }

  if (node.contains("components")) {
    const json& list = node["components"];
    if (!list.is_array()) ctx.Error(here, "\"components\" must be a list");
    // The array test is repeated because the error above does not leave the method, and a JSON
    // object has a size too.
    for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
      const json& c = list[i];
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        // Messages count from 1, so index 0 is reported as component 1.
        ctx.Error(here, "component " + std::to_string(i + 1) + " needs a \"type\"");
        continue;
      }
      std::string typeName = c["type"].get<std::string>();
      std::string cwhere = (here.empty() ? "" : here + ": ") + "component " + typeName;
      for (auto it = c.begin(); it != c.end(); ++it)
        if (std::find(kComponentKeys.begin(), kComponentKeys.end(), it.key()) == kComponentKeys.end())
          ctx.Error(cwhere, "unknown key '" + it.key() + "'" + DidYouMean(it.key(), kComponentKeys));
      const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
      if (!type) {
        ctx.Error(here, "unknown component type '" + typeName + "'" +
                            DidYouMean(typeName, ComponentRegistry::Instance().Names()));
        continue;
      }
      Component* component = nullptr;
      // In a nested copy, an entry whose type is already present adjusts the first such component
      // instead of adding another, which is how an outer template overrides inner fields. A plain
      // node attaches a new component for each entry, so listing a type twice there asks for two.
      if (nested)
        for (auto& existing : entity->components())
          if (existing->TypeName() == typeName) {
            component = existing.get();
            break;
          }
      if (!component) component = &entity->Attach(type->create());
      if (c.contains("enabled")) {
        if (c["enabled"].is_boolean()) component->enabled = c["enabled"].get<bool>();
        else ctx.Error(cwhere, "\"enabled\" must be true or false");
      }
      // Queued, not applied, because a link may name a child that is created only further down.
      if (c.contains("fields")) ctx.pending.push_back({component, &c["fields"], cwhere});
    }
  }

  if (node.contains("children")) {
    const json& list = node["children"];
    if (!list.is_array()) ctx.Error(here, "\"children\" must be a list");
    for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
      const json& child = list[i];
      // A child without a usable name goes by its position, so the second one appears as "#2" in
      // messages.
      std::string name = child.is_object() && child.contains("name") && child["name"].is_string()
                             ? child["name"].get<std::string>()
                             : "#" + std::to_string(i + 1);
      BuildNode(ctx, child, &tr, childWhere(name), depth + 1);
    }
  }
  return entity;
}

// The second pass of a build, run over the queue in the order BuildNode filled it. Values from a
// nested template were applied when that one was built, so only the fields this document writes
// itself are handled here.
void TemplateLibrary::ApplyFields(BuildContext& ctx) {
  FieldContext fc;
  Entity* root = ctx.root;
  fc.resolveLink = [root](const json& v, RefBase& ref, std::string& error) {
    // Exactly one key is allowed, so {"ref": "Body", "x": 1} is refused and not half read.
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string() || v.size() != 1) {
      error = "a link must be {\"ref\": \"Path/From/Root\"}, got " + DumpJson(v);
      return false;
    }
    std::string path = v["ref"].get<std::string>();
    Entity* target = nullptr;
    // Both "." and an empty path mean the root itself. Other paths are searched from the root,
    // even when the link is written on an entity deep in the tree.
    if (path == "." || path.empty()) target = root;
    else if (Transform* t = root->transform().Find(path)) target = &t->entity();
    if (!target) {
      error = "no entity '" + path + "' in the template";
      return false;
    }
    if (!ref.SetFromEntity(target)) {
      error = "entity '" + path + "' has no " + ref.TargetTypeName();
      return false;
    }
    return true;
  };
  // Only asks whether the name exists, not whether it is built. Two templates may therefore name
  // each other in fields, while nesting each other is an error.
  fc.hasTemplate = [this](const std::string& n) { return HasTemplate(n); };
  fc.templateNames = [this] { return Names(); };
  for (auto& p : ctx.pending) {
    FieldAssigner assigner(*p.fields, fc);
    if (!assigner.Apply(*p.component))
      for (auto& err : assigner.errors()) ctx.Error(p.where, err);
  }
}

// True for a Broken template as well; IsUsable is the one that asks for Ready.
bool TemplateLibrary::HasTemplate(std::string_view name) const {
  return !name.empty() && entries_.find(name) != entries_.end();
}

// Builds nothing, so a Pending entry counts as unusable until Compile or Build has dealt with it.
bool TemplateLibrary::IsUsable(std::string_view name) const {
  auto it = entries_.find(name);
  return it != entries_.end() && it->second->state == Entry::State::Ready;
}

// The entity stays owned by the library's store, and the pointer must not be kept across Compile,
// which clears that store.
Entity* TemplateLibrary::Prototype(std::string_view name) const {
  auto it = entries_.find(name);
  return it != entries_.end() && it->second->state == Entry::State::Ready ? it->second->prototype : nullptr;
}

// Copies the prototype into `scene` below `parent`. An entry added since the last Compile is still
// Pending and is built here on first use. On failure only the entry's first error is passed on;
// Errors gives the full list.
Entity* TemplateLibrary::Build(Scene& scene, std::string_view name, Transform* parent, std::string& error) {
  auto it = entries_.find(name);
  if (it == entries_.end() || name.empty()) {
    error = "unknown template '" + std::string(name) + "'" + DidYouMean(name, Names());
    return nullptr;
  }
  Entry& e = *it->second;
  if (e.state == Entry::State::Pending) EnsureBuilt(e);
  if (e.state != Entry::State::Ready) {
    error = "template '" + std::string(name) + "' has problems" +
            (e.errors.empty() ? std::string() : ": " + e.errors.front());
    return nullptr;
  }
  return &scene.Instantiate(*e.prototype, parent);
}

const std::vector<std::string>& TemplateLibrary::Errors(std::string_view name) const {
  // Gives unknown names an empty list that outlives the call, since the result is a reference.
  static const std::vector<std::string> none;
  auto it = entries_.find(name);
  return it == entries_.end() ? none : it->second->errors;
}

std::vector<std::string> TemplateLibrary::problems() const {
  std::vector<std::string> out;
  for (auto& [name, e] : entries_) out.insert(out.end(), e->errors.begin(), e->errors.end());
  return out;
}

std::vector<std::string> TemplateLibrary::Names() const {
  std::vector<std::string> out;
  for (auto& [name, e] : entries_)
    if (!name.empty()) out.push_back(name);
  return out;
}

std::string TemplateLibrary::DisplayPath(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? std::string() : it->second->displayPath;
}

namespace {
// Collects the keys of template-valued fields.
class TemplateNames final : public FieldVisitorBase {
 public:
  explicit TemplateNames(std::vector<std::string>& out) : out_(out) {}
  void FieldAsset(const char*, AssetHandle& a) override { Add(a); }
  void FieldAssetList(const char*, std::vector<AssetHandle*>& list) override {
    for (AssetHandle* a : list)
      if (a) Add(*a);
  }

 private:
  void Add(const AssetHandle& a) {
    if (a.empty() || std::string_view(a.Kind()) != "template") return;
    // The search covers everything in the list, including names the caller put there earlier, so
    // repeated calls with one list add no duplicates.
    if (std::find(out_.begin(), out_.end(), a.key) == out_.end()) out_.push_back(a.key);
  }
  std::vector<std::string>& out_;
};

void VisitTree(Entity& e, FieldVisitor& v) {
  for (auto& c : e.components()) ComponentRegistry::VisitFields(*c, v);
  for (Transform* child : e.transform().children()) VisitTree(child->entity(), v);
}
}  // namespace

// Finds templates named by field values. Nested templates have been copied into the tree and are
// not found this way, which is why FilesUsedBy also follows Entry::nested.
void TemplateLibrary::TemplatesNamedIn(Entity& root, std::vector<std::string>& out) {
  TemplateNames visitor(out);
  VisitTree(root, visitor);
}

// Follows nested templates and templates named in fields from a work list, and returns the sorted
// files of all it reaches. Field references may form loops, and `seen` ends them: if A nests B and
// a field of B names A, A comes up again, is dropped, and the result holds two files. Unknown
// names are skipped.
std::vector<std::string> TemplateLibrary::FilesUsedBy(const std::vector<std::string>& names) const {
  std::vector<std::string> todo = names, seen, files;
  while (!todo.empty()) {
    std::string name = std::move(todo.back());
    todo.pop_back();
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    auto it = entries_.find(name);
    if (it == entries_.end() || name.empty()) continue;
    const Entry& e = *it->second;
    if (!e.displayPath.empty()) files.push_back(e.displayPath);
    todo.insert(todo.end(), e.nested.begin(), e.nested.end());
    // A template that failed to compile has no prototype, but its own file and its nested ones
    // have been counted by now.
    if (e.prototype) {
      std::vector<std::string> named;
      TemplatesNamedIn(*e.prototype, named);
      todo.insert(todo.end(), named.begin(), named.end());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The entries and the store have to change hands together, because the entries' prototypes live in
// the store. The versions go along, so a SceneManifest holding a reference to this library notices
// the exchange and prepares its kept scene again.
void TemplateLibrary::Swap(TemplateLibrary& other) noexcept {
  entries_.swap(other.entries_);
  store_.swap(other.store_);
  std::swap(version_, other.version_);
}

}  // namespace engine
