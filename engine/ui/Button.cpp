/*
 * Decides whether a button can be pressed and runs its click. Click notifies the observer, runs
 * the named action, then calls the listeners; a listener that throws a standard exception is
 * logged and the others still run.
 */
#include "engine/ui/Button.h"

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"

namespace engine {

bool Button::IsInteractable() const {
  return interactable && enabled && entityPtr() && entity().activeInHierarchy() && !entity().pendingDestroy() &&
         RectTransform::IsShown(entity());
}

Image* Button::image() const {
  if (Image* i = targetGraphic.get()) return i;
  return GetComponent<Image>();
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  // The action may destroy or deactivate this button; keep what is needed first.
  auto life = Life();
  Scene& s = scene();
  std::string who = entity().path();
  if (clickObserver) clickObserver(who);
  if (!action.empty()) UiActions::Run(action, actionArgument, target.get(), s, who);
  // The click still counts as handled, but onClick went with the button and must not be read.
  if (!life->alive) return true;
  // Iterating a copy lets a listener change onClick or destroy the button mid-loop.
  auto listeners = onClick;
  for (auto& f : listeners) {
    try {
      if (f) f();
    } catch (const std::exception& ex) {
      Log::Errorf("button '{}': click listener failed: {}", who, ex.what());
    }
  }
  return true;
}

}  // namespace engine
