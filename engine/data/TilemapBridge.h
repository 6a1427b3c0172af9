#pragma once
// Hands a decoded tile layer to the renderer's TilemapRenderer.
#include <string>
#include <vector>

#include "engine/data/TilesetData.h"

namespace engine {

class Entity;

/// Attaches a TilemapRenderer showing the layer's tiles (row-major, top row
/// first, Tiled global ids with their flip bits) to `layer`. False with
/// `error` when the renderer cannot take them.
bool AddTilemap(Entity& layer, int width, int height, const std::vector<unsigned>& gids,
                const std::vector<TilesetData>& tilesets, std::string& error);

}  // namespace engine
