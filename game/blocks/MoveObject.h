#pragma once
// MoveObject: carries a 2D position along a straight line from a start point to
// an end point, within a given duration or at a given speed. A plain record:
// its owner makes one per leg of a motion, steps it once per physics step and
// copies the returned position onto its entity. Made only by the factories.
#include "engine/core/Math.h"

namespace game {

class MoveObject {
 public:
  /// Ends at startPos + moveDistance, after moveTimeInSeconds.
  static MoveObject CreateMoveObject1(engine::Vec2 startPos, engine::Vec2 moveDistance, float moveTimeInSeconds);
  /// Ends at endPos, after moveTimeInSeconds.
  static MoveObject CreateMoveObject2(engine::Vec2 startPos, engine::Vec2 endPos, float moveTimeInSeconds);
  /// Ends at startPos + moveDistance, at moveSpeed world units per second.
  static MoveObject CreateMoveObject3(engine::Vec2 startPos, engine::Vec2 moveDistance, float moveSpeed);
  /// Ends at endPos, at moveSpeed world units per second.
  static MoveObject CreateMoveObject4(engine::Vec2 startPos, engine::Vec2 endPos, float moveSpeed);

  /// One step of Time::deltaTime; returns the new position. Throws
  /// std::runtime_error when neither a duration nor a speed was given (the
  /// record then stays as it was).
  engine::Vec2 NextPosition();
  /// The last step reached the end point (approximate equality; no step).
  bool ReachedEnd() const;

 private:
  MoveObject(engine::Vec2 start, engine::Vec2 end, float timeInSeconds, float speed);
  void CalcNextPosition();
  void IncLerp();

  engine::Vec2 startPos;
  engine::Vec2 endPos;
  engine::Vec2 curPos;
  float curLerpTime = 0;
  static constexpr float MAX_LERP_TIME = 1.0f;
  float moveTimeInSeconds = 0;
  float moveSpeed = 0;
  float distance = 0;
};

}  // namespace game
