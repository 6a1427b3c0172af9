#pragma once
// Merging the solid cells of a tile layer into few rectangles, so that a level
// gets a handful of static colliders instead of one per tile (and bodies do
// not catch on the seams between tiles).
#include <vector>

namespace engine {

/// A rectangle of cells; `y` counts rows from the top, as in the map file.
struct TileRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const TileRect&) const = default;
};

/// Greedy merge: runs of solid cells along each row, then runs with the same
/// span in consecutive rows joined into one rectangle. `solid` is row-major,
/// top row first. Rectangles come out ordered by their top row, then x.
std::vector<TileRect> MergeSolidCells(int width, int height, const std::vector<bool>& solid);

}  // namespace engine
