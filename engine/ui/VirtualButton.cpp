#include "engine/ui/VirtualButton.h"

#include "engine/core/Entity.h"
#include "engine/input/VirtualInput.h"

namespace engine {

void OnScreenControls::Apply() {
  const bool visible = VirtualInput::Visible();
  for (VirtualButton* b : entity().GetComponentsInChildren<VirtualButton>(true))
    if (b->entity().activeSelf() != visible) b->entity().SetActive(visible);
}

}  // namespace engine
