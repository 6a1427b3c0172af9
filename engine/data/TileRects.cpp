/*
 * Sweeps the grid row by row, keeping rectangles that reach the row above in one list and finished
 * ones in another. A run of solid cells extends a rectangle with exactly its x and width, or
 * starts a new one.
 */
#include "engine/data/TileRects.h"

#include <algorithm>

namespace engine {

std::vector<TileRect> MergeSolidCells(int width, int height, const std::vector<bool>& solid) {
  std::vector<TileRect> done;
  std::vector<TileRect> open;  // rectangles that reach the previous row
  for (int y = 0; y < height; ++y) {
    std::vector<TileRect> next;
    for (int x = 0; x < width;) {
      if (!solid[static_cast<size_t>(y) * width + x]) {
        ++x;
        continue;
      }
      int start = x;
      while (x < width && solid[static_cast<size_t>(y) * width + x]) ++x;
      auto it = std::find_if(open.begin(), open.end(), [&](const TileRect& r) { return r.x == start && r.width == x - start; });
      if (it != open.end()) {
        TileRect r = *it;
        ++r.height;
        // Taken out once extended, so what stays in open after the row has stopped growing.
        open.erase(it);
        next.push_back(r);
      } else {
        next.push_back({start, y, x - start, 1});
      }
    }
    done.insert(done.end(), open.begin(), open.end());
    open = std::move(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  // Rectangles finish in the order of their bottom rows, so the order by top row has to be made
  // here.
  std::sort(done.begin(), done.end(), [](const TileRect& a, const TileRect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return done;
}

}  // namespace engine
