/*
 * Converts the tilesets and tile ids of a decoded layer to the renderer's own types, then creates
 * the renderer through the component registry and hands both over.
 */
#include "engine/data/TilemapBridge.h"

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Entity.h"
#include "engine/data/DataFiles.h"

#include "engine/render/TilemapRenderer.h"

namespace engine {

bool AddTilemap(Entity& layer, int width, int height, const std::vector<unsigned>& gids,
                const std::vector<TilesetData>& tilesets, std::string& error) {
  // Looked up before anything is attached, so a failure leaves the layer unchanged.
  const ComponentType* type = ComponentRegistry::Instance().Find(typeid(TilemapRenderer));
  if (!type) {
    error = "component type 'TilemapRenderer' is not registered";
    return false;
  }
  // The renderer names images relative to the data folder.
  std::string dataDir = JoinPath(Assets::DataDir(), ".") + "/";
  std::vector<TilesetInfo> infos;
  for (const TilesetData& t : tilesets) {
    if (t.imagePath.empty()) continue;  // image collections are for tile objects, not layers
    TilesetInfo info;
    info.firstGid = t.firstGid;
    // A path outside the data folder is passed on whole.
    info.image = t.imagePath.starts_with(dataDir) ? t.imagePath.substr(dataDir.size()) : t.imagePath;
    info.tileWidth = t.tileWidth;
    info.tileHeight = t.tileHeight;
    // TilesetData starts with 0 columns; the renderer gets at least 1.
    info.columns = std::max(1, t.columns);
    info.spacing = t.spacing;
    info.margin = t.margin;
    infos.push_back(std::move(info));
  }
  std::vector<int> ids(gids.size());
  for (size_t i = 0; i < gids.size(); ++i) ids[i] = static_cast<int>(gids[i]);  // same bits, flip flags included
  // The cast holds because the type was looked up by typeid(TilemapRenderer).
  auto& renderer = static_cast<TilemapRenderer&>(layer.Attach(type->create()));
  renderer.SetTiles(width, height, std::move(ids), std::move(infos));
  return true;
}

}  // namespace engine
