#pragma once
// Physics layer names as the data loaders see them (the physics layer table).
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Layer index for a name, or -1; `error` then says what is known.
int LayerByName(std::string_view name, std::string& error);

}  // namespace engine
