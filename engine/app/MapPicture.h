#pragma once
// The whole map of the running scene as one image: every tile layer and every
// sprite where it stands now, one art pixel per pixel (16 pixels a world
// unit), on the main camera's background colour, without the user interface.
// Level designers lay a run's path over it (tools/run_picture.py).
#include <string>

namespace engine {

class Scene;

/// The picture covers the map's rectangle: world (0, 0) at its bottom-left
/// corner, (width, height) of the map at its top-right. A scene not built
/// from a map is drawn over the box of its tile layers and sprites.
/// False with `error` set when there is nothing to draw, the picture would be
/// too large, or the file cannot be written.
bool SaveMapPicture(const Scene& scene, const std::string& path, std::string& error);

}  // namespace engine
