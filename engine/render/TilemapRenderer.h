#pragma once
// TilemapRenderer: one decoration layer of a Tiled map, drawn at its entity's
// position (the map's bottom-left corner). Row 0 of the grid is the top row
// of the map; one map cell is one world unit.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// One tileset image of a map (Tiled's <tileset>).
struct TilesetInfo {
  int firstGid = 1;
  std::string image;  ///< relative to the data folder, e.g. "tilesets/ground.png"
  int tileWidth = 16;
  int tileHeight = 16;
  int columns = 1;
  int spacing = 0;
  int margin = 0;
};

class TilemapRenderer : public Component {
 public:
  std::string sortingLayerName = "Background";
  int sortingOrder = 0;
  Color color = Color::White();

  template <class V> void Fields(V& v) {
    v("sortingLayerName", sortingLayerName);
    v("sortingOrder", sortingOrder);
    v("color", color);
  }

  /// Tiled's flip bits in a global tile id.
  static constexpr unsigned FLIP_H = 0x80000000u, FLIP_V = 0x40000000u, FLIP_D = 0x20000000u;

  /// `gids` holds width × height global tile ids, row by row from the top
  /// (0 = empty; Tiled's flip bits are honoured for horizontal and vertical flips).
  void SetTiles(int width, int height, std::vector<int> gids, std::vector<TilesetInfo> tilesets);
  /// The cells come from the map, not from designer fields: copies take them along.
  void CopyLoadedContent(const TilemapRenderer& from) {
    width_ = from.width_;
    height_ = from.height_;
    gids_ = from.gids_;
    tilesets_ = from.tilesets_;
  }

  int width() const { return width_; }
  int height() const { return height_; }
  /// The global id at a cell (flip bits removed); 0 outside the grid.
  int TileAt(int column, int row) const;
  const std::vector<TilesetInfo>& tilesets() const { return tilesets_; }
  const std::vector<int>& gids() const { return gids_; }
  /// The tileset a (flag-free) gid belongs to; nullptr when none does.
  const TilesetInfo* TilesetFor(int gid) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<int> gids_;
  std::vector<TilesetInfo> tilesets_;  // sorted by firstGid
};

}  // namespace engine
