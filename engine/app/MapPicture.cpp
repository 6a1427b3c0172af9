#include "engine/app/MapPicture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TilemapRenderer.h"

namespace engine {
namespace {

// A picture this large (256 MiB of pixels) is a map that went wrong, not a
// level; the same bounds as for the images the game reads.
constexpr long long MAX_SIDE = 16384;
// At 4 bytes a pixel this is the 256 MiB; a picture 32768 pixels wide can therefore be at most
// 2048 high.
constexpr long long MAX_PIXELS = 64ll * 1024 * 1024;

// The box of everything the scene draws, for a scene that has no map.
bool DrawnBox(const Scene& scene, ViewRect& box) {
  bool any = false;
  auto add = [&](Vec2 lo, Vec2 hi) {
    // The first box replaces whatever the caller passed in, so old corners cannot widen the
    // result.
    if (!any) box = {lo, hi};
    box.min = {std::min(box.min.x, lo.x), std::min(box.min.y, lo.y)};
    box.max = {std::max(box.max.x, hi.x), std::max(box.max.y, hi.y)};
    any = true;
  };
  for (const TilemapRenderer* t : scene.ComponentsOfType<TilemapRenderer>()) {
    if (t->width() <= 0 || t->height() <= 0) continue;
    Vec3 o = t->transform().position();
    // A tile is one world unit and the position is the lower corner: 40 tiles from x = 2 reach x =
    // 42.
    add({o.x, o.y}, {o.x + t->width(), o.y + t->height()});
  }
  for (const SpriteRenderer* s : scene.ComponentsOfType<SpriteRenderer>()) {
    if (!s->enabled || !s->entity().activeInHierarchy()) continue;
    Vec2 lo, hi;
    s->WorldBounds(lo, hi);
    add(lo, hi);
  }
  // A box with no width or no height counts as nothing drawn, as it would give a picture of 0
  // pixels.
  return any && box.max.x > box.min.x && box.max.y > box.min.y;
}

}  // namespace

bool SaveMapPicture(const Scene& scene, const std::string& path, std::string& error) {
  ViewRect world;
  const SceneInfo& info = SceneInfo::Current();
  if (info.name == scene.name() && info.width > 0 && info.height > 0) {
    world = {{0, 0}, {static_cast<float>(info.width), static_cast<float>(info.height)}};
  } else if (!DrawnBox(scene, world)) {
    error = fmt::format("map picture {}: the scene '{}' draws nothing", path, scene.name());
    return false;
  }
  const double ppu = RenderSettings::PIXELS_PER_UNIT;
  const long long w = std::llround(std::ceil((world.max.x - world.min.x) * ppu));
  const long long h = std::llround(std::ceil((world.max.y - world.min.y) * ppu));
  if (w > MAX_SIDE || h > MAX_SIDE || w * h > MAX_PIXELS) {
    error = fmt::format("map picture {}: the scene '{}' would be {} × {} pixels, more than this tool draws (at most {} a side and {} in all)", path,
                        scene.name(), w, h, MAX_SIDE, MAX_PIXELS);
    return false;
  }
  std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(static_cast<int>(w), static_cast<int>(h), error);
  if (!renderer) {
    error = "map picture " + path + ": " + error;
    return false;
  }
  // The ceiling may add part of a pixel: the world box grows to match, so
  // every pixel stays one art pixel.
  world.max = {world.min.x + static_cast<float>(w / ppu), world.min.y + static_cast<float>(h / ppu)};
  Color background = Camera{}.backgroundColor;
  if (const Camera* cam = Camera::main(scene)) background = cam->backgroundColor;
  else if (info.name == scene.name() && info.hasBackgroundColor) background = info.backgroundColor;
  DrawWorldPicture(scene, *renderer, world, background);
  std::string why;
  if (!renderer->SavePng(path, why)) {
    error = "map picture " + path + ": " + why;
    return false;
  }
  Log::Infof("map picture {}: {} × {} pixels, world ({}, {}) to ({}, {})", path, w, h, world.min.x, world.min.y,
             world.max.x, world.max.y);
  return true;
}

}  // namespace engine
