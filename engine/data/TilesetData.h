#pragma once
// A tileset as a map uses it: the range of global tile ids it covers and the
// image (or images) the tiles are cut from. Paths are ready to open.
#include <string>
#include <vector>

namespace engine {

struct TilesetData {
  std::string name;
  /// The first global id of the map that refers to this tileset's tile 0.
  int firstGid = 1;
  int tileCount = 0;
  int columns = 0;
  int tileWidth = 16;
  int tileHeight = 16;
  int spacing = 0;
  int margin = 0;
  /// The sheet image (empty for a collection of single images).
  std::string imagePath;
  int imageWidth = 0;
  int imageHeight = 0;
  /// Collection tilesets: image per local tile id ("" where there is none).
  std::vector<std::string> tileImages;

  bool Contains(int gid) const { return gid >= firstGid && gid < firstGid + tileCount; }
};

/// Tiled's flags in the top bits of a global tile id.
constexpr unsigned kTileFlipHorizontal = 0x80000000u;
constexpr unsigned kTileFlipVertical = 0x40000000u;
constexpr unsigned kTileFlipDiagonal = 0x20000000u;
constexpr unsigned kTileRotatedHex = 0x10000000u;
constexpr unsigned kTileIdMask = 0x0fffffffu;

}  // namespace engine
