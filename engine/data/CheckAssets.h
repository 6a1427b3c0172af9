#pragma once
// The part of --check-data that loads what the game loads besides scenes and
// templates: the configuration, the input map, the sorting layers, every
// sprite sheet with its image, every animation controller with the frames it
// shows, every sound; and decodes images, so a file that is not a PNG or is
// damaged is reported rather than found on the first frame that draws it.
#include <string>
#include <vector>

namespace engine {

/// Appends one line per problem; Assets::DataDir() must be `dataDir`.
void CheckAssets(const std::string& dataDir, std::vector<std::string>& problems);

/// Decodes the PNG image at `path`; false with `error` when it cannot be used.
bool CheckImage(const std::string& path, std::string& error, int* width = nullptr, int* height = nullptr);

}  // namespace engine
