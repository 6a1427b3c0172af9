#pragma once
// BodyCheck: the `--check-data` check of physics bodies in a map: a body type
// other than 0 (Dynamic), 1 (Kinematic) or 2 (Static), and more than one
// Rigidbody2D on one entity (an entity moves as one body), are reported with
// the file and the entity.
namespace engine {

struct SceneCheckContext;

class BodyCheck {
 public:
  /// Adds the check to `--check-data`.
  static void Register();
  static void Check(SceneCheckContext& context);
};

}  // namespace engine
