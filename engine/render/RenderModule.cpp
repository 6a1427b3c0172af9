/*
 * Enters the drawing and interface component classes into the shared ComponentRegistry, each under
 * a fixed string name.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/ParallaxLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VirtualButton.h"

namespace engine {

// The names are plain strings, not derived from the classes, so renaming a class does not change
// the name it is registered under. A new component type needs its header included above and a line
// here.
void RegisterRenderComponents() {
  auto& r = ComponentRegistry::Instance();
  r.Register<SpriteRenderer>("SpriteRenderer");
  r.Register<Camera>("Camera");
  r.Register<TilemapRenderer>("TilemapRenderer");
  r.Register<ParallaxLayer>("ParallaxLayer");
  r.Register<Canvas>("Canvas");
  r.Register<RectTransform>("RectTransform");
  r.Register<Text>("Text");
  r.Register<Image>("Image");
  r.Register<Button>("Button");
  r.Register<ScrollRect>("ScrollRect");
  r.Register<VirtualButton>("VirtualButton");
  r.Register<OnScreenControls>("OnScreenControls");
}

}  // namespace engine
