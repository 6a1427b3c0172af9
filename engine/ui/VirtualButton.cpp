/*
 * Matches the active state of the VirtualButton entities below this one to
 * VirtualInput::Visible(), walking the children only on a forced call or a change.
 */
#include "engine/ui/VirtualButton.h"

#include "engine/core/Entity.h"
#include "engine/input/VirtualInput.h"

namespace engine {

void OnScreenControls::Apply(bool force) {
  const bool visible = VirtualInput::Visible();
  if (!force && applied_ && visible == shown_) return;
  applied_ = true;
  shown_ = visible;
  for (VirtualButton* b : entity().GetComponentsInChildren<VirtualButton>(true))
    if (b->entity().activeSelf() != visible) b->entity().SetActive(visible);
}

}  // namespace engine
