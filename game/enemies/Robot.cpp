/*
 * Turns a contact into a throw. OnCollisionEnter sorts the target by tag, moves it to the throw
 * point and passes the velocity to the target's own movement behaviour, while a coroutine raises
 * and lowers the arms. Start retries lookups that came back empty in Awake and warns about what is
 * still missing.
 */
#include "game/enemies/Robot.h"

#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/ContactHelpers.h"
#include "game/enemies/ObjectMovement.h"
#include "game/player/PlayerMovement.h"

namespace game {

void Robot::Awake() {
  m_Animator = GetComponent<engine::Animator>();
  m_ObjectMovement = GetComponent<ObjectMovement>();
  throwPos = entity().FindChild("Throw Pos");
}

void Robot::Start() {
  if (!m_ObjectMovement) m_ObjectMovement = GetComponent<ObjectMovement>();
  if (!throwPos) throwPos = entity().FindChild("Throw Pos");
  if (!m_ObjectMovement)
    engine::Log::Warningf("Robot on '{}': no ObjectMovement on the entity; it throws straight up", entity().path());
  if (!throwPos)
    engine::Log::Warningf("Robot on '{}': no child \"Throw Pos\"; thrown bodies start where they are",
                          entity().path());
}

void Robot::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.entity) return;
  engine::Entity& target = *collision.entity;
  const std::string& tag = target.tag();
  const bool isPlayer = contact::TagContains(tag, "Player");
  const bool isThrowableEnemy =
      !isPlayer && contact::TagContains(tag, "Enemy") && tag != "Enemy/Rolling" && tag != "Enemy/Shrinking";
  if (!isPlayer && !isThrowableEnemy) return;
  // Drops a repeated report of the last target within one physics step; from the next step on it
  // can be thrown again.
  if (lastThrown == &target && lastThrowStep == engine::Time::stepCount) return;
  lastThrown = &target;
  lastThrowStep = engine::Time::stepCount;

  const float directionX = m_ObjectMovement ? m_ObjectMovement->directionX : 0.0f;
  // Walking left, directionX -1 and thrownSpeed.x 8 give -(-1 * 8) = 8, a throw to the right.
  const float velocityX = -(directionX * thrownSpeed.x);
  if (isPlayer) {
    // The target is moved only if it has a behaviour that can carry out the throw; otherwise it
    // stays where it is.
    if (auto* movement = target.GetComponent<PlayerMovement>()) {
      MoveToThrowPos(target);
      movement->BeThrown(velocityX, thrownSpeed.y);
    }
  } else if (auto* walker = target.GetComponent<ObjectMovement>()) {
    MoveToThrowPos(target);
    walker->BeThrown(velocityX, thrownSpeed.y);
  }
  StartCoroutine(HandsDownCo());
}

void Robot::MoveToThrowPos(engine::Entity& target) const {
  if (!throwPos) return;
  const engine::Vec3 p = throwPos->transform().position();
  // A target with a body is placed through that body in x and y only; one without takes the whole
  // position, z included.
  if (auto* body = target.GetComponent<engine::Rigidbody2D>())
    body->SetPosition(p.xy());
  else
    target.transform().SetPosition(p);
}

engine::Co Robot::HandsDownCo() {
  if (m_Animator) m_Animator->SetBool("isThrowing", true);
  co_await engine::WaitForSecondsRealtime{HANDS_UP_TIME};
  if (m_Animator) m_Animator->SetBool("isThrowing", false);
}

void Robot::TouchedByRollingHelmet() { FlipAndDie(); }

}  // namespace game
