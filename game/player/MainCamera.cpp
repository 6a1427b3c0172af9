#include "game/player/MainCamera.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/level/WorldManager.h"
#include "game/player/MainCameraLetterbox.h"

namespace game {

using engine::Vec3;

namespace {

struct AxisStart {
  float position;
  bool movable;
};

// The camera's start on one axis, between the edges lo and hi with half the
// view's extent `half`: centred and fixed when the level is no longer than the
// view; else `ahead` past `at` when `at` is that far inside both edges, or
// that far from the nearer edge.
AxisStart PlaceOnAxis(float lo, float hi, float half, float at, float ahead) {
  if (hi - lo <= 2 * half) return {(lo + hi) / 2, false};
  if (lo + half <= at && at <= hi - half) return {at + ahead, true};
  return {at < lo + half ? lo + half : hi - half, true};
}

}  // namespace


void MainCamera::Start() {
  player = scene().FindWithTag("Player");
  engine::Entity* boundary = scene().Find("Camera Boundary");
  if (boundary) {
    leftEdge = boundary->FindChild("Left");
    rightEdge = boundary->FindChild("Right");
    topEdge = boundary->FindChild("Top");
    bottomEdge = boundary->FindChild("Bottom");
  }
  hasEdges = leftEdge && rightEdge && topEdge && bottomEdge;
  if (!hasEdges) {
    engine::Log::Warningf(
        "MainCamera on '{}': scene '{}' needs an entity 'Camera Boundary' with children 'Left', 'Right', "
        "'Top' and 'Bottom'; the camera stays where it is",
        entity().name(), scene().name());
    canMove = false;
    return;
  }

  // Half-height is the orthographic size; the half-width follows the level's target aspect.
  engine::Camera* camera = engine::Camera::main();
  if (!camera) camera = GetComponent<engine::Camera>();
  const float size = camera ? camera->orthographicSize : 5.0f;
  engine::Vec2 aspects{16, 9};
  if (auto* ratio = GetComponent<MainCameraAspectRatio>()) aspects = ratio->targetAspects;
  if (aspects.y == 0) {
    engine::Log::Warningf("MainCameraAspectRatio on '{}': targetAspects has a height of 0; using 16:9",
                          entity().name());
    aspects = {16, 9};
  }
  cameraHeight = size;
  cameraWidth = aspects.x / aspects.y * size;

  const Vec3 own = transform().position();
  float spawnX = own.x;
  if (auto* world = scene().FindObjectOfType<WorldManager>())
    spawnX = world->FindSpawnPosition().x;
  else if (player)
    spawnX = player->transform().position().x;

  const float L = leftEdge->transform().position().x;
  const float R = rightEdge->transform().position().x;
  const float T = topEdge->transform().position().y;
  const float B = bottomEdge->transform().position().y;
  const AxisStart x = PlaceOnAxis(L, R, cameraWidth, spawnX, followAhead);
  const AxisStart y = PlaceOnAxis(B, T, cameraHeight, own.y, followAhead);
  targetPosition = {x.position, y.position, own.z};
  // The vertical axis decides canMove: a level no taller than the view gets a
  // fixed camera however wide it is.
  canMove = y.movable;
  transform().SetPosition(targetPosition);
}

void MainCamera::FixedUpdate() {
  if (!canMove || !hasEdges || !player) return;
  const float L = leftEdge->transform().position().x;
  const float R = rightEdge->transform().position().x;
  const float T = topEdge->transform().position().y;
  const float B = bottomEdge->transform().position().y;
  const float W = cameraWidth, H = cameraHeight, F = followAhead;
  const Vec3 P = player->transform().position();
  const float scale = player->transform().localScale().x;

  // Aim ahead of the player in the direction it faces; never back without canMoveBackward.
  if (P.x <= R - W && P.x - L >= W - F && scale > 0) {
    if (canMoveBackward || P.x + F >= targetPosition.x) targetPosition.x = P.x + F;
  } else if (P.x >= L + W && R - P.x >= W - F && scale < 0 && canMoveBackward) {
    targetPosition.x = P.x - F;
  }

  if (P.y <= T - H && P.y - B >= H - F)
    targetPosition.y = P.y + F;
  else if (P.y >= B + H && T - P.y >= H - F)
    targetPosition.y = P.y - F;

  const float t = engine::math::Clamp01(smoothing * engine::Time::fixedDeltaTime);
  transform().SetPosition(engine::math::Lerp(transform().position(), targetPosition, t));
}

}  // namespace game
