/*
 * Keeps the selection and the navigation flag in file-level variables; neither setter touches the
 * other, so callers must update both where needed.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Entity.h"

namespace engine {
namespace {
EntityRef g_selected;
bool g_navigating = false;
}  // namespace

Entity* EventSystem::currentSelected() { return g_selected.get(); }
void EventSystem::SetSelected(Entity* e) { g_selected = e; }
bool EventSystem::navigating() { return g_navigating; }
void EventSystem::SetNavigating(bool v) { g_navigating = v; }

}  // namespace engine
