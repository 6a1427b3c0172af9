#pragma once
// MovingPlatformVerticalSpawner: a lift shaft. Once the player first comes
// within 40 units horizontally it releases a copy of a platform template at
// its spawn point at a steady pace, for the rest of the level; each copy rides
// its own PatrolVertical from the spawn point to a stop and is removed there.
// While the player is inside the spawner's sensor area, a release picks the
// fast pace: platforms twice as often and every platform twice as fast.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace game {

class MovingPlatformVerticalSpawner : public engine::Behaviour {
 public:
  /// The platform to release; it carries a PatrolVertical.
  engine::Prefab movingPlatform;
  /// Platforms released and not yet known to be gone, oldest first.
  std::vector<engine::EntityRef> movingPlatforms;
  /// Releasing has started.
  bool isMoving = false;
  /// Direction handed to each platform (+1 up, −1 down).
  float directionY = 1;
  engine::EntityRef upStop;
  engine::EntityRef downStop;
  /// Where platforms are released.
  engine::EntityRef spawnPos;

  template <class V>
  void Fields(V& v) {
    engine::Required(v, "movingPlatform", movingPlatform);
    v("movingPlatforms", movingPlatforms);
    v("isMoving", isMoving);
    v("directionY", directionY);
    engine::Required(v, "upStop", upStop);
    engine::Required(v, "downStop", downStop);
    engine::Required(v, "spawnPos", spawnPos);
  }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  /// Seconds between releases and platform speed (units per frame at 60 fps) now in effect.
  float waitBetweenSpawnNow() const { return waitBetweenSpawn; }
  float absSpeedNow() const { return absSpeed; }

 private:
  // The two paces: player inside the sensor area, or not.
  static constexpr float FAST_WAIT = 0.525f, FAST_SPEED = 0.208f;
  static constexpr float NORMAL_WAIT = 1.05f, NORMAL_SPEED = 0.104f;

  void Release();

  engine::EntityRef player;
  float minDistanceToMove = 40;
  float waited = 0;
  float waitBetweenSpawn = NORMAL_WAIT;
  float absSpeed = NORMAL_SPEED;
  bool playerDetector = false;
  int playerColliders = 0;
};

}  // namespace game
