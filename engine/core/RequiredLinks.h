#pragma once
// The links a component's Fields list marks REQUIRED that are empty now: a
// link to nothing (or to something destroyed), an empty link list or one with
// an empty entry, or an asset handle without a name.
#include <string>
#include <vector>

namespace engine {

class Component;

/// Names of the required fields of `component` that are empty, in list order
/// (none for a component type that is not registered).
std::vector<std::string> MissingRequiredLinks(Component& component);

}  // namespace engine
