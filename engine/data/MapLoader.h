#pragma once
// MapLoader: reads a Tiled map (TMX, orthogonal, 16×16 px tiles, external TSX
// or embedded tilesets) and checks all of it — XML, tilesets and their images,
// templates, properties, references — into a PreparedMap, before anything of
// the running scene is touched.
//
// World conventions: 1 tile = 1 world unit, the origin is the map's bottom-left
// corner and y points up. An object at Tiled pixel (px, py) of size (w, h) has
// its centre at ((px + w/2) / 16, mapHeight − (py + h/2) / 16); tile objects
// (with a gid) are anchored at their bottom-left corner instead.
//
// What becomes what:
// - a tile layer → an entity named after the layer with a TilemapRenderer; with
//   the bool property `collision` its cells also become static BoxCollider2Ds
//   (merged rectangles) and the entity gets the properties `tag` and `layer`
//   (default "Platform" / "Ground");
// - an object layer → an entity named after the layer; each object a child in
//   file order: its class (`type` in Tiled 1.8) names the template ("" = an
//   empty entity), its name names the entity, custom properties set fields of
//   the root components and of the template's main behaviour wherever it sits
//   (`Component.field` where a plain name is ambiguous),
//   reserved properties `tag`, `layer`, `active`, `parent`; a rectangle sizes
//   the root's BoxCollider2D;
// - a group layer → an entity with its layers as children.
// Map properties `name`, `backgroundColor` and `targetAspect` go to SceneInfo.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/data/DataFiles.h"
#include "engine/data/SceneInfo.h"

namespace engine {

class Scene;
class TemplateLibrary;
class MapBuilder;

/// A map read and checked completely; Build copies it into a scene and cannot fail.
class PreparedMap final : public PreparedScene {
 public:
  PreparedMap();
  ~PreparedMap() override;
  /// Creates every entity (fields set, links between objects resolved) and
  /// makes this map's SceneInfo current. Awake is the caller's business.
  void Build(Scene& scene) override;
  SceneInfo& info() { return info_; }
  const SceneInfo& info() const { return info_; }
  /// The map's entities as read (not awake; for checks).
  const Scene& contents() const { return *staging_; }
  /// Designer mistakes that do not stop the load: required links left empty
  /// ("file:line: object 7 'Checkpoint 1' (CheckpointFlag): ..."). The check
  /// reports them; a running game warns when the behaviour starts.
  const std::vector<std::string>& designNotes() const { return designNotes_; }
  /// Every file the scene was read from: the map, its external tilesets and
  /// (once the manifest has added them) the template files its entities came
  /// from, nested ones and those named by template fields included.
  std::vector<std::string> SourceFiles() const override { return sourceFiles_; }
  void AddSourceFiles(const std::vector<std::string>& files);
  /// The templates the map's objects name directly (their class), sorted.
  const std::vector<std::string>& templatesUsed() const { return templatesUsed_; }

  /// True when the map was read from files (MapLoader::LoadFile, without
  /// image decoding) and every file it read still has the same contents and
  /// every file it looked for is still there or still missing: reading the map
  /// again with the same templates would give this very map.
  bool InputsUnchanged(const DataFiles& files) const;

 private:
  friend class MapBuilder;
  friend class MapLoader;
  // What the map was made from, for InputsUnchanged.
  struct FileRead {
    std::string path;
    bool ok = false;
    std::string contents;
  };
  struct FileCheck {
    std::string path;
    bool exists = false;
  };
  bool fromFiles_ = false;
  std::vector<FileRead> reads_;
  std::vector<FileCheck> checks_;
  SceneInfo info_;
  std::vector<std::string> designNotes_;
  std::vector<std::string> sourceFiles_;
  std::vector<std::string> templatesUsed_;
  std::unique_ptr<Scene> staging_;
};

class MapLoader {
 public:
  explicit MapLoader(TemplateLibrary& templates, DataFiles files = DataFiles::Disk());

  /// Reads a map file; nullptr with every problem found in `problems`.
  /// `displayPath` names the file in messages (default: the path).
  std::unique_ptr<PreparedMap> LoadFile(const std::string& path, std::vector<std::string>& problems,
                                        const std::string& displayPath = "");
  /// The same for map text already in memory; tilesets are looked up next to `path`.
  std::unique_ptr<PreparedMap> LoadText(std::string_view xml, const std::string& path,
                                        std::vector<std::string>& problems, const std::string& displayPath = "");

  /// The map's `name` property, or "" (also for text that is not a map).
  static std::string ReadMapName(std::string_view xml);

 private:
  TemplateLibrary& templates_;
  DataFiles files_;
};

}  // namespace engine
