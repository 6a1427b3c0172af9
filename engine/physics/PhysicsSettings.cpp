/*
 * Holds the layer table: names by index and a symmetric matrix with one 32-bit row per layer. Text
 * is parsed into a separate table and assigned to the active one only when all of it is valid, so
 * a failed load changes nothing. Each assignment or matrix change raises the version, which the
 * physics system compares at its next sync to decide whether to refilter contacts.
 */
#include "engine/physics/PhysicsSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/data/DataFiles.h"

namespace engine {

namespace {
// LayerName returns a reference, so an out-of-range index needs a string that outlives the call.
const std::string kNoName;

// The shipped table (data/physics.json holds the same).
PhysicsSettings BuildDefaults() {
  PhysicsSettings s;
  std::string error;
  static const char* kText = R"({
    "layers": ["Default", "Ground", "Player", "Enemy", "3rd Part Enemy", "Moving Platform",
               "Non-Player Detector", "Falling to Kill Plane", "Player Detector", "Enemy Detector",
               "Collectible", "Kill Plane", "UI", "Ignore Raycast"]
  })";
  // Parsing also sets every pair to collide; a default-constructed matrix is all zero, so nothing
  // would collide.
  PhysicsSettings::Parse(kText, "built-in physics settings", s, error);
  // Clears every pair of `layer` with a named layer outside `partners`, itself included. It never
  // sets a bit, so the calls add up: "Collectible" and "Player" still collide because neither is
  // dropped by another call.
  auto only = [&](std::string_view layer, std::initializer_list<std::string_view> partners) {
    int a = s.LayerIndex(layer);
    for (int b = 0; b < PhysicsSettings::kMaxLayers; ++b) {
      if (s.LayerName(b).empty()) continue;
      bool keep = false;
      for (auto p : partners) keep |= s.LayerIndex(p) == b;
      if (!keep) s.SetCollides(a, b, false);
    }
  };
  // A dying character falls through everything until the kill plane removes it.
  only("Falling to Kill Plane", {"Kill Plane"});
  // Hidden blocks wait for the player, or for enemies.
  only("Player Detector", {"Player"});
  only("Enemy Detector", {"Enemy", "3rd Part Enemy"});
  // Coins meet the player and rest on the ground.
  only("Collectible", {"Default", "Ground", "Player"});
  // User interface elements take no part in physics.
  only("UI", {});
  // Ground only for non-players: walkers stand on it, the player passes.
  s.SetCollides(s.LayerIndex("Non-Player Detector"), s.LayerIndex("Player"), false);
  // Walkers pass each other (they only turn at platforms); a rolling shell still hits them.
  s.SetCollides(s.LayerIndex("Enemy"), s.LayerIndex("Enemy"), false);
  return s;
}
}  // namespace

PhysicsSettings& PhysicsSettings::Active() {
  // Copied from the defaults on first use; later changes touch only this copy.
  static PhysicsSettings active = Defaults();
  return active;
}

PhysicsSettings PhysicsSettings::Defaults() {
  static const PhysicsSettings defaults = BuildDefaults();
  return defaults;
}

void PhysicsSettings::ResetToDefaults() {
  Active() = Defaults();
}

bool PhysicsSettings::Load(const std::string& path) {
  std::string text, why;
  if (!ReadTextFile(path, text, why)) {
    Log::Errorf("{}: physics settings {}; keeping the current layers", path, why);
    return false;
  }
  PhysicsSettings parsed;
  std::string error;
  if (!Parse(text, path, parsed, error)) {
    Log::Errorf("{}; keeping the current layers", error);
    return false;
  }
  // The assignment raises the active table's own version instead of copying the parsed one, whose
  // number could equal the old one and hide the change.
  Active() = parsed;
  return true;
}

bool PhysicsSettings::Parse(std::string_view text, const std::string& source, PhysicsSettings& out,
                            std::string& error) {
  using nlohmann::json;
  json root;
  if (!ParseJson(text, source, root, error)) return false;
  if (!root.is_object()) {
    error = source + ": expected an object with \"layers\" and \"ignoredPairs\"";
    return false;
  }
  // Unknown keys are refused, so a misspelt "ignoredPairs" is reported rather than leaving its
  // pairs colliding.
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (it.key() == "notes") {
      // The designers' reasons for the table: read by people, not by the game.
      if (!it.value().is_object()) {
        error = source + ": \"notes\" must be an object of texts";
        return false;
      }
      for (auto& note : it.value())
        if (!note.is_string()) {
          error = source + ": \"notes\" must be an object of texts";
          return false;
        }
    } else if (it.key() != "layers" && it.key() != "ignoredPairs") {
      error = source + ": unknown key '" + it.key() + "' (expected \"layers\", \"ignoredPairs\" or \"notes\")";
      return false;
    }
  }
  // Filled apart from `out`, which stays untouched on every failure path.
  PhysicsSettings s;
  auto layers = root.find("layers");
  if (layers == root.end() || !layers->is_array() || layers->empty()) {
    error = source + ": \"layers\" must be a non-empty list of layer names";
    return false;
  }
  // Must come before the names are stored: a 33rd name would be written past the end of the array.
  if (layers->size() > static_cast<size_t>(kMaxLayers)) {
    error = source + ": \"layers\" lists " + std::to_string(layers->size()) + " layers; at most " +
            std::to_string(kMaxLayers) + " are possible";
    return false;
  }
  for (size_t i = 0; i < layers->size(); ++i) {
    const json& n = (*layers)[i];
    if (!n.is_string()) {
      error = source + ": layers[" + std::to_string(i) + "] is not a string";
      return false;
    }
    std::string name = n.get<std::string>();
    // Only the names stored so far are searched, so a hit is a real duplicate. Empty names may
    // repeat; they leave their slots unnamed.
    if (!name.empty() && s.LayerIndex(name) >= 0) {
      error = source + ": layers[" + std::to_string(i) + "]: the name '" + name + "' is used twice";
      return false;
    }
    s.names_[i] = std::move(name);
  }
  // Must precede the ignored pairs, which only clear bits. Slots without a name collide too.
  s.matrix_.fill(~0u);
  auto pairs = root.find("ignoredPairs");
  if (pairs != root.end()) {
    if (!pairs->is_array()) {
      error = source + ": \"ignoredPairs\" must be a list of [layer, layer] pairs";
      return false;
    }
    for (size_t i = 0; i < pairs->size(); ++i) {
      const json& p = (*pairs)[i];
      const std::string where = source + ": ignoredPairs[" + std::to_string(i) + "]";
      if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
        error = where + ": expected two layer names, e.g. [\"Player\", \"Enemy\"]";
        return false;
      }
      int a = s.LayerIndex(p[0].get<std::string>());
      int b = s.LayerIndex(p[1].get<std::string>());
      if (a < 0 || b < 0) {
        // When both names are unknown, the first is reported.
        error = where + ": unknown layer '" + p[a < 0 ? 0 : 1].get<std::string>() + "'";
        return false;
      }
      s.SetCollides(a, b, false);
    }
  }
  out = s;
  return true;
}

const std::string& PhysicsSettings::LayerName(int layer) const {
  if (layer < 0 || layer >= kMaxLayers) return kNoName;
  return names_[static_cast<size_t>(layer)];
}

int PhysicsSettings::LayerIndex(std::string_view name) const {
  // An empty name would otherwise match the first unnamed slot.
  if (name.empty()) return -1;
  for (int i = 0; i < kMaxLayers; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

bool PhysicsSettings::Collides(int a, int b) const {
  if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return false;
  return (matrix_[static_cast<size_t>(a)] >> b) & 1u;
}

// The version rises even when the pair already had this value, so a redundant call still causes a
// refilter. An out-of-range index changes nothing.
void PhysicsSettings::SetCollides(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return;
  // Both rows are written because Collides and CollisionMask each read just one. For layers 2 and
  // 3, row 2 changes bit 3 (value 8) and row 3 changes bit 2 (value 4).
  auto set = [&](int x, int y) {
    uint32_t bit = 1u << y;
    auto& row = matrix_[static_cast<size_t>(x)];
    row = collide ? (row | bit) : (row & ~bit);
  };
  set(a, b);
  set(b, a);
  ++version_;
}

// An out-of-range layer gets an empty mask, in line with Collides returning false for it.
uint32_t PhysicsSettings::CollisionMask(int layer) const {
  if (layer < 0 || layer >= kMaxLayers) return 0;
  return matrix_[static_cast<size_t>(layer)];
}

}  // namespace engine
