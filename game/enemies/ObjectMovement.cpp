/*
 * Drives a walker by rewriting its body's horizontal velocity each physics step from a direction
 * and a current speed. Start builds the ground mask and two probe points; Update uses them to
 * refresh isGrounded and may switch walking on. Jump and throw calls only store a request, which
 * the next FixedUpdate carries out. The speed they set lasts until a later step finds the walker
 * grounded and restores normalSpeed.
 */
#include "game/enemies/ObjectMovement.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/ContactHelpers.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {
/// How far below the walker's feet the ground probes sit.
constexpr float PROBE_DEPTH = 0.15f;
constexpr const char* ALWAYS_GROUND[] = {"Ground", "Moving Platform", "Non-Player Detector"};
}  // namespace

void ObjectMovement::Awake() {
  m_Body = GetComponent<engine::Rigidbody2D>();
  m_BoxShape = GetComponent<engine::BoxCollider2D>();
}

void ObjectMovement::Start() {
  groundMask = 0;
  for (const auto& name : GroundLayers) {
    const int layer = engine::LayerMask::NameToLayer(name);
    // A negative index means the name is unknown; shifting by it would be undefined, so the name
    // is left out of the mask. Layer 8 would add bit 256.
    if (layer < 0)
      engine::Log::Warningf("ObjectMovement on '{}': GroundLayers names an unknown physics layer '{}'",
                            entity().path(), name);
    else
      groundMask |= 1 << layer;
  }
  for (const char* name : ALWAYS_GROUND)
    if (const int layer = engine::LayerMask::NameToLayer(name); layer >= 0) groundMask |= 1 << layer;

  if (!m_Body) m_Body = GetComponent<engine::Rigidbody2D>();
  if (!m_BoxShape) m_BoxShape = GetComponent<engine::BoxCollider2D>();
  if (m_Body)
    m_Body->SetVelocity(initialSpeed);
  else
    engine::Log::Warningf("ObjectMovement on '{}': no Rigidbody2D on the entity; it cannot walk", entity().path());
  player = scene().FindWithTag("Player");
  if (canFlip) OrientSprite();
  // Overwrites a current speed set before Start; only calls made afterwards last.
  ResetSpeed();

  // The probes sit under the box's two bottom corners, by its declared width.
  const float halfWidth = m_BoxShape ? 0.5f * m_BoxShape->size.x : 0.5f;
  // A box 0.8 wide puts the probes 0.4 to either side; without a box they sit 0.5 away.
  m_GroundCheck1 = MakeProbe("Ground Check 1", -halfWidth);
  m_GroundCheck2 = MakeProbe("Ground Check 2", halfWidth);
}

engine::Ref<engine::Entity> ObjectMovement::MakeProbe(const char* name, float dx) {
  engine::Entity& probe = scene().CreateEntity(name, &transform());
  const Vec3 p = transform().position();
  probe.transform().SetPosition({p.x + dx, p.y - PROBE_DEPTH, p.z});
  return engine::Ref<engine::Entity>(&probe);
}

void ObjectMovement::Update() {
  if (!canMove && canMoveAutomatic && player &&
      std::fabs(player->transform().position().x - transform().position().x) <= minDistanceToMove)
    canMove = true;
  // One corner on ground is enough, so a walker half over an edge still counts as grounded; the
  // second probe runs only when the first finds nothing.
  isGrounded = ProbeGround(m_GroundCheck1, groundProbe1_) || ProbeGround(m_GroundCheck2, groundProbe2_);
}

bool ObjectMovement::ProbeGround(const engine::Ref<engine::Entity>& point, GroundProbe& probe) {
  if (!point || groundMask == 0) return false;
  return probe.Overlaps(scene(), point->transform().position().xy(), groundMask);
}

void ObjectMovement::FixedUpdate() {
  if (!m_Body) return;
  // Keeps the vertical velocity, so falls and jumps carry on while walking.
  if (canMove) m_Body->SetVelocity({directionX * currentSpeedX, m_Body->velocity().y});
  // Tested before the requests below, so a speed they set now drives at least the next step's
  // walking velocity.
  if (resetSpeed && isGrounded) {
    resetSpeed = false;
    ResetSpeed();
  }
  if (isAutomaticJump) {
    currentSpeedX = automaticJumpSpeedX;
    m_Body->SetVelocity({m_Body->velocity().x, automaticJumpSpeedY});
    resetSpeed = true;
    isAutomaticJump = false;
  }
  // Comes after the jump, so with both pending the throw's speeds win.
  if (isBeThrown) {
    currentSpeedX = beThrownSpeedX;
    m_Body->SetVelocity({m_Body->velocity().x, beThrownSpeedY});
    isBeThrown = false;
    resetSpeed = true;
  }
}

void ObjectMovement::OnCollisionEnter(const engine::Collision& collision) {
  Vec2 n;
  if (!collision.entity || !contact::FirstNormal(collision, n)) return;
  const std::string& tag = collision.entity->tag();
  if (!contact::TagContains(tag, "Platform") && tag != "Goal/Bottom") return;
  if (contact::IsFloor(n)) {
    if (canMove && m_Body) m_Body->SetVelocity({m_Body->velocity().x, currentSpeedY});
  } else if (contact::IsSide(n)) {
    // The body itself turns at the next FixedUpdate, and only if canMove is set.
    directionX = -directionX;
    if (canFlip) OrientSprite();
  }
}

void ObjectMovement::SetCurrentSpeed(float velocityX, float velocityY) {
  currentSpeedX = velocityX;
  currentSpeedY = velocityY;
}

void ObjectMovement::ResetSpeed() { SetCurrentSpeed(normalSpeed.x, normalSpeed.y); }

void ObjectMovement::AutomaticJump(float velocityX, float velocityY) {
  if (m_Body) m_Body->SetVelocity({0, 0});
  automaticJumpSpeedX = std::fabs(velocityX);
  automaticJumpSpeedY = velocityY;
  isAutomaticJump = true;
}

void ObjectMovement::BeThrown(float velocityX, float velocityY) {
  if (m_Body) m_Body->SetVelocity({0, 0});
  // Reduces the speed to its sign: -8 gives direction -1 and speed 8. Zero is skipped, as 0/0
  // would make the direction NaN.
  if (velocityX != 0) directionX = velocityX / std::fabs(velocityX);
  beThrownSpeedX = std::fabs(velocityX);
  beThrownSpeedY = velocityY;
  isBeThrown = true;
}

// Replaces the whole local scale; a zero direction leaves the sprite as it was.
void ObjectMovement::OrientSprite() {
  if (directionX > 0)
    transform().SetLocalScale({-1, 1, 1});
  else if (directionX < 0)
    transform().SetLocalScale({1, 1, 1});
}

}  // namespace game

// The members of links to this class, for every file that holds such a link
// without seeing this class's whole definition.
template class engine::Ref<game::ObjectMovement>;
