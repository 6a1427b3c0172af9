/*
 * Moves a point along a straight segment by advancing a progress value from 0 to 1 and
 * interpolating between the two ends. The four factories all end in one constructor with either
 * the duration or the speed left at 0, and that zero later decides how each step is measured.
 */
#include "game/blocks/MoveObject.h"

#include <stdexcept>

#include "engine/core/Time.h"

namespace game {

using engine::Vec2;

MoveObject::MoveObject(Vec2 start, Vec2 end, float timeInSeconds, float speed)
    : startPos(start),
      endPos(end),
      curPos(start),
      moveTimeInSeconds(timeInSeconds),
      moveSpeed(speed),
      distance(engine::math::Distance(start, end)) {}

MoveObject MoveObject::CreateMoveObject1(Vec2 startPos, Vec2 moveDistance, float moveTimeInSeconds) {
  return CreateMoveObject2(startPos, startPos + moveDistance, moveTimeInSeconds);
}

MoveObject MoveObject::CreateMoveObject2(Vec2 startPos, Vec2 endPos, float moveTimeInSeconds) {
  return MoveObject(startPos, endPos, moveTimeInSeconds, 0);
}

MoveObject MoveObject::CreateMoveObject3(Vec2 startPos, Vec2 moveDistance, float moveSpeed) {
  return CreateMoveObject4(startPos, startPos + moveDistance, moveSpeed);
}

MoveObject MoveObject::CreateMoveObject4(Vec2 startPos, Vec2 endPos, float moveSpeed) {
  return MoveObject(startPos, endPos, 0, moveSpeed);
}

Vec2 MoveObject::NextPosition() {
  CalcNextPosition();
  return curPos;
}

bool MoveObject::ReachedEnd() const { return curPos == endPos; }

void MoveObject::CalcNextPosition() {
  IncLerp();
  curPos = startPos + (endPos - startPos) * engine::math::Clamp01(curLerpTime);
}

// A nonzero duration wins; the speed is looked at only when the duration is 0.
void MoveObject::IncLerp() {
  const float dt = engine::Time::deltaTime;
  if (moveTimeInSeconds != 0) {
    // With a duration of 2 s and a step of 0.02 s, progress grows by 0.01, so the trip takes about
    // 100 steps.
    curLerpTime += dt / moveTimeInSeconds;
  } else if (moveSpeed == 0) {
    throw std::runtime_error("moveTime i moveSpeed są równe 0.");
  } else if (distance == 0) {
    // A leg of no length takes no time: it is over on its first step.
    curLerpTime = MAX_LERP_TIME;
  } else {
    // The duration follows from the speed at every step.
    curLerpTime += dt / (distance / moveSpeed);
  }
  // Cuts off the overshoot of the last step, so later steps leave the point at the end.
  if (curLerpTime > MAX_LERP_TIME) curLerpTime = MAX_LERP_TIME;
}

}  // namespace game
