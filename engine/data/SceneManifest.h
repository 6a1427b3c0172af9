#pragma once
// SceneManifest: the scenes a run can load, by name, from
// data/scenes/manifest.json = {"scenes": {"Main Menu": "main_menu.tmx", ...}}.
// Only these names can be loaded. File names are resolved inside data/scenes
// and may not leave it (no absolute paths, no ".."): a scene name coming from a
// level or the preference store is looked up here, never used as a path.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/data/DataFiles.h"
#include "engine/data/MapLoader.h"

namespace engine {

class TemplateLibrary;

class SceneManifest final : public SceneSource {
 public:
  explicit SceneManifest(TemplateLibrary& templates, DataFiles files = DataFiles::Disk());

  /// Reads `<dataDir>/scenes/manifest.json`. Entries that are wrong are left
  /// out and reported; false when anything was wrong.
  bool Load(const std::string& dataDir, std::vector<std::string>& problems);
  /// Adds a map file from outside the manifest for this run (--scene-file).
  /// Its scene name is the map's `name` property, else the file stem; it
  /// replaces a manifest scene of the same name. Returns the name, or "" with `error`.
  std::string AddSceneFile(const std::string& path, std::string& error);

  bool HasScene(const std::string& name) const override;
  /// Reads and checks the whole scene; nullptr with every problem in `error` (one a line).
  /// The scene prepared last is kept: when the same scene is asked for again
  /// (a restart) and its map, tilesets and images still read the same on disk
  /// and the templates have not changed, it is built again from what was read
  /// then, without reading and checking it a second time.
  std::unique_ptr<PreparedScene> Prepare(const std::string& name, std::string& error) override;
  /// The same, with the problems as a list.
  std::unique_ptr<PreparedMap> PrepareMap(const std::string& name, std::vector<std::string>& problems);
  /// The same against another template library (a reload trying templates
  /// read again before it lets the running ones go).
  std::unique_ptr<PreparedMap> PrepareMap(const std::string& name, TemplateLibrary& templates,
                                          std::vector<std::string>& problems);

  /// Scene names in manifest order (added files last).
  const std::vector<std::string>& SceneNames() const { return order_; }
  /// The map file of a scene ("" when unknown).
  std::string FileOf(const std::string& name) const;

 private:
  struct Entry {
    std::string path;     // to open
    std::string display;  // for messages
  };
  void Put(const std::string& name, Entry e);

  // The last scene Prepare read, with what it was read against.
  struct Kept {
    std::string name;
    std::string path;
    unsigned long long templatesVersion = 0;
    unsigned spriteGeneration = 0;
    unsigned animationGeneration = 0;
    std::shared_ptr<PreparedMap> map;
  };
  bool StillValid(const Kept& kept, const std::string& name) const;

  TemplateLibrary& templates_;
  DataFiles files_;
  std::map<std::string, Entry> scenes_;
  std::vector<std::string> order_;
  Kept kept_;
};

}  // namespace engine
