#pragma once
// The whole-data check behind `underfoot --check-data`.
#include <string>
#include <vector>

namespace engine {

/// Checks the physics layer table, every template of `<dataDir>/templates`,
/// the scene manifest and every scene it lists (tilesets, images, templates,
/// fields, references, assets). Component types must be registered first.
/// Returns false with one message a problem when anything is wrong.
bool CheckData(const std::string& dataDir, std::vector<std::string>& problems);

}  // namespace engine
