/*
 * Stores one layer's grid of tile ids with its tilesets, and answers which id a cell holds and
 * which tileset an id belongs to. SetTiles sorts the tilesets by first id, the order TilesetFor
 * depends on.
 */
#include "engine/render/TilemapRenderer.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"

namespace engine {

void TilemapRenderer::SetTiles(int width, int height, std::vector<int> gids, std::vector<TilesetInfo> tilesets) {
  // Negative sizes are ruled out first, since the casts to size_t would turn them into huge
  // values.
  if (width < 0 || height < 0 || static_cast<size_t>(width) * static_cast<size_t>(height) != gids.size()) {
    Log::Errorf("tile layer '{}': {} tile ids for a {}x{} grid", entityPtr() ? name() : std::string("?"), gids.size(),
                width, height);
    width_ = height_ = 0;
    gids_.clear();
    return;
  }
  width_ = width;
  height_ = height;
  gids_ = std::move(gids);
  tilesets_ = std::move(tilesets);
  std::sort(tilesets_.begin(), tilesets_.end(), [](auto& a, auto& b) { return a.firstGid < b.firstGid; });
}

int TilemapRenderer::TileAt(int column, int row) const {
  if (column < 0 || row < 0 || column >= width_ || row >= height_) return 0;
  // The mask works on unsigned bits: a cell stored as 0x80000005, negative as an int, comes back
  // as 5.
  return static_cast<int>(static_cast<unsigned>(gids_[row * width_ + column]) & ~(FLIP_H | FLIP_V | FLIP_D));
}

const TilesetInfo* TilemapRenderer::TilesetFor(int gid) const {
  const TilesetInfo* found = nullptr;
  // With first ids 1 and 101, gid 57 gives the first tileset and gid 101 the second; gid 0 stops
  // at once and gives nullptr.
  for (auto& t : tilesets_) {
    if (t.firstGid > gid) break;
    found = &t;
  }
  return found;
}

}  // namespace engine
