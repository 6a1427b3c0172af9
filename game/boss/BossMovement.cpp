#include "game/boss/BossMovement.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

namespace {
// The boss's feel: it starts slowly (0.28, then +0.14 a step) and jumps lower
// than the player; the gravity factors of its jumps are the player's.
const MotionParams BOSS_MOTION{
    .minWalkSpeedX = 0.28f,
    .slowJump = {15.0f, 0.47f, 1.64f},
    .walkJump = {15.0f, 0.44f, 1.41f},
    .runJump = {18.75f, 0.59f, 2.11f},
    .midairAccelerationSlowX = 0.14f,
    .midairDecelerationSlowX = 0.14f,
    .midairDecelerationAfterFastJumpX = 0.19f,
    .midairFastX = 0.21f,
    .steeringSign = -1.0f,
};
}  // namespace

BossMovement::BossMovement() : CharacterMovement(BOSS_MOTION) {}

}  // namespace game
