#pragma once
// ReleasePlane: what the spawn and eruption planes share. A sensor area that,
// while it is active, makes copies of a template at its release points (its
// child entities) once every `wait` seconds; it is active while the player is
// inside it, or while something else switched it on. What each copy is given,
// and when the plane stops, is up to the plane.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/spawners/ReleasePoints.h"

namespace game {

class ReleasePlane : public engine::Behaviour {
 public:
  engine::Prefab objectToSpawn;
  /// Seconds between waves.
  float wait = 1;
  /// Seconds accumulated toward the next wave; starts at wait.
  float waited = 0;
  /// Releasing is on.
  bool active = false;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 protected:
  // Only the named planes are placed: each is its own class in maps and templates.
  ReleasePlane() = default;

  /// Counts this step toward the next wave while the plane is active; true
  /// when a wave is due, and the count starts again.
  bool WaveDue();
  /// One copy of objectToSpawn at each release point still there, each handed
  /// to `adjust` right after it is made (the copy starts on its first step, so
  /// what it is given is what it starts from; the shared template is never
  /// changed). Stops at a copy that cannot be made: the template is missing,
  /// which is already reported.
  void ReleaseWave(const std::function<void(engine::Entity& copy)>& adjust);

 private:
  std::vector<engine::EntityRef> points;
  PlayerPresence presence;
};

}  // namespace game
