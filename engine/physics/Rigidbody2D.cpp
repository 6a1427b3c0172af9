/*
 * Gives game code direct access to one Box2D body. While there is no body, velocities wait in
 * pending fields and the pose is read from the transform; once there is one, the setters write the
 * fields and have the physics system apply them at once. Forces and kinematic moves are only
 * recorded here, for the next physics step to use.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/core/Entity.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return pendingVelocity_;
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!body_) {
    pendingVelocity_ = v;
    return;
  }
  // Box2D ignores velocities of static bodies; the type may just have changed.
  if (system_) system_->ApplyBodySettings(*this);
  body_->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const {
  // The pending value is in degrees and Box2D's in radians, so the pending one is converted first
  // and a single factor then turns either into degrees.
  return (body_ ? body_->GetAngularVelocity() : pendingAngular_ * math::DEG2RAD) * math::RAD2DEG;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!body_) {
    pendingAngular_ = degreesPerSecond;
    return;
  }
  if (system_) system_->ApplyBodySettings(*this);
  body_->SetAngularVelocity(degreesPerSecond * math::DEG2RAD);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (system_) system_->ApplyBodySettings(*this);
}

void Rigidbody2D::SetBodyType(BodyType type) {
  bodyType_ = type;
  if (system_) system_->ApplyBodySettings(*this);
}

void Rigidbody2D::SetConstraints(bool freezeX, bool freezeY, bool freezeRot) {
  freezePositionX = freezeX;
  freezePositionY = freezeY;
  freezeRotation = freezeRot;
  if (system_) system_->ApplyBodySettings(*this);
}

void Rigidbody2D::AddForce(Vec2 force) {
  force_ += force;
  hasForce_ = true;
}

void Rigidbody2D::MovePosition(Vec2 p) {
  if (body_ && bodyType_ == BodyType::Kinematic) {
    moveTarget_ = p;
    hasMove_ = true;
    return;
  }
  SetPosition(p);
}

void Rigidbody2D::SetPosition(Vec2 p) {
  Transform& t = transform();
  Vec3 cur = t.position();
  t.SetPosition({p.x, p.y, cur.z});
  if (body_) {
    body_->SetTransform({p.x, p.y}, body_->GetAngle());
    // Takes the new pose into the stamp, so position() finds the chain unchanged and reads the
    // body, instead of treating the teleport as a move by game code.
    stamp_.Record(t);
  }
}

Vec2 Rigidbody2D::position() const {
  if (!body_) return transform().position().xy();
  if (hasMove_ && bodyType_ == BodyType::Kinematic) return moveTarget_;
  // The entity was moved by game code: the body follows it before the next step.
  if (stamp_.valid() && stamp_.Check(transform()) != PoseStamp::Result::Same) return transform().position().xy();
  b2Vec2 p = body_->GetPosition();
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  if (!body_) return transform().rotation();
  return body_->GetAngle() * math::RAD2DEG;
}

}  // namespace engine
