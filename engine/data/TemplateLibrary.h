#pragma once
// TemplateLibrary: the entity templates of data/templates/*.json (one template
// per file, named after the file stem). Every template is parsed and checked
// once, when the library is loaded, into a prototype entity tree kept in a
// private scene that never runs; instances are copies of the prototype
// (links inside the tree point to the copies).
//
// File format (every key but "name" optional):
//   {"name": "Player", "tag": "Player", "layer": "Player", "active": true,
//    "position": [0, 0, 0], "rotation": 0, "scale": [1, 1, 1],
//    "components": [{"type": "Rigidbody2D", "enabled": true, "fields": {"gravityScale": 3}}, ...],
//    "children": [{"name": "Ground Check 1", "position": [-0.3, -0.5, 0]},
//                 {"template": "Other", "name": "Nested", "position": [0, 1, 0]}]}
// Links are {"ref": "Path/From/Root"} ("." is the root). A child with
// "template" is a copy of that template; its "components" override the fields
// of the copy's root components of the same type (or add new ones) and its
// "children" are added to the copy's root.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Scene.h"
#include "engine/data/DataFiles.h"

namespace engine {

class TemplateLibrary final : public TemplateProvider {
 public:
  TemplateLibrary();
  ~TemplateLibrary() override;
  TemplateLibrary(const TemplateLibrary&) = delete;
  TemplateLibrary& operator=(const TemplateLibrary&) = delete;

  /// Reads every `<dir>/*.json` and compiles the library. False when a file
  /// cannot be read or any template has problems (see problems()); the good
  /// templates are usable either way.
  bool LoadDirectory(const std::string& dir, const DataFiles& files = DataFiles::Disk());
  /// Adds or replaces a template from its JSON text (`displayPath` names it in
  /// messages). Takes effect at the next Compile().
  void AddSource(const std::string& name, std::string text, std::string displayPath);
  /// Parses and checks every template; returns false when any has problems.
  bool Compile();

  bool HasTemplate(std::string_view name) const override;
  /// Copies the template's prototype into `scene` under `parent`.
  Entity* Build(Scene& scene, std::string_view name, Transform* parent, std::string& error) override;

  /// True when the template exists and has no problems.
  bool IsUsable(std::string_view name) const;
  /// The prototype instances are copied from, or nullptr. Changes made to it
  /// show in later copies, until the library is compiled again, but not in a
  /// scene the manifest keeps for a restart (its objects were copied before):
  /// game code never changes a shared template.
  Entity* Prototype(std::string_view name) const;
  /// Problems of one template (empty when it is fine or unknown).
  const std::vector<std::string>& Errors(std::string_view name) const;
  /// Every problem of every template, by template name order.
  std::vector<std::string> problems() const;
  /// All template names, sorted.
  std::vector<std::string> Names() const;
  /// The file a template came from (for messages), or "".
  std::string DisplayPath(std::string_view name) const;

  /// The files of the templates `names` and of every template they use: the
  /// ones nested in them and the ones their fields name (a spawner's enemy, a
  /// block's contents), and so on. Unknown names are skipped.
  std::vector<std::string> FilesUsedBy(const std::vector<std::string>& names) const;
  /// Adds to `out` the template names that the fields of the components in
  /// the tree under `root` name.
  static void TemplatesNamedIn(Entity& root, std::vector<std::string>& out);

  /// Changes whenever the templates may have changed (a source added, the
  /// library compiled or swapped): what was built from the library while it
  /// had one version may be reused as long as it keeps it. Never the same for
  /// two different libraries.
  unsigned long long version() const { return version_; }

  /// Exchanges the whole contents (templates, prototypes, problems) with
  /// `other`. Prototypes do not move, so anything still pointing at the old
  /// ones stays valid as long as `other` lives.
  void Swap(TemplateLibrary& other) noexcept;

 private:
  struct Entry;
  struct BuildContext;
  bool EnsureBuilt(Entry& e);
  Entity* BuildNode(BuildContext& ctx, const nlohmann::json& node, Transform* parent, const std::string& where, int depth);
  void ApplyFields(BuildContext& ctx);

  std::map<std::string, std::unique_ptr<Entry>, std::less<>> entries_;
  std::unique_ptr<Scene> store_;
  unsigned long long version_;
};

}  // namespace engine
