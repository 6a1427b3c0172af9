#pragma once
// PhysicsSettings: the named physics layers (up to 32) and which pairs of
// layers collide, from data/physics.json:
//
//   {
//     "layers": ["Default", "Ground", ...],           // index = position in the list
//     "ignoredPairs": [["Player Detector", "Enemy"], ...],  // pairs that never touch
//     "notes": {"Enemy": "why its pairs are as they are", ...}  // optional; for people only
//   }
//
// Every pair not listed collides. A built-in table identical to the shipped
// file is active until a file is loaded, so tests work without files.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class PhysicsSettings {
 public:
  static constexpr int kMaxLayers = 32;

  PhysicsSettings() = default;
  PhysicsSettings(const PhysicsSettings&) = default;
  /// Taking another table counts as a change (worlds refilter their contacts).
  PhysicsSettings& operator=(const PhysicsSettings& o) {
    names_ = o.names_;
    matrix_ = o.matrix_;
    ++version_;
    return *this;
  }

  /// The settings in force.
  static PhysicsSettings& Active();
  /// The built-in table.
  static PhysicsSettings Defaults();
  /// Loads a settings file into the active settings. On failure the error
  /// (naming the file and the problem) is logged, the active settings stay as
  /// they were, and false is returned.
  static bool Load(const std::string& path);
  /// Restores the built-in table.
  static void ResetToDefaults();

  /// Parses settings text; `source` names it in the error message.
  static bool Parse(std::string_view text, const std::string& source, PhysicsSettings& out, std::string& error);

  const std::string& LayerName(int layer) const;
  int LayerIndex(std::string_view name) const;
  bool Collides(int a, int b) const;
  void SetCollides(int a, int b, bool collide);
  /// Bits of the layers that `layer` collides with.
  uint32_t CollisionMask(int layer) const;
  /// Increases on every change (the physics system refilters contacts).
  unsigned version() const { return version_; }

  bool operator==(const PhysicsSettings& o) const { return names_ == o.names_ && matrix_ == o.matrix_; }

 private:
  std::array<std::string, kMaxLayers> names_{};
  std::array<uint32_t, kMaxLayers> matrix_{};
  unsigned version_ = 0;
};

}  // namespace engine
