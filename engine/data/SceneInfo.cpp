/*
 * Holds one process-wide scene description, which SetCurrent replaces whole and Current returns by
 * reference.
 */
#include "engine/data/SceneInfo.h"

namespace engine {
namespace {
SceneInfo& Slot() {
  static SceneInfo info;
  return info;
}
}  // namespace

const SceneInfo& SceneInfo::Current() { return Slot(); }
void SceneInfo::SetCurrent(SceneInfo info) { Slot() = std::move(info); }

}  // namespace engine
