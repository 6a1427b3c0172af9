/*
 * Routes SDL events to the canvases: HandleEvent offers an event to the on-screen controls first,
 * and what they do not take goes on to the pointer, wheel, key or pad handling. Positions are
 * turned into output pixels, then TopmostAt walks the draw order backwards with a filter for the
 * kind of element wanted. PointerDown stores the press, the panel under it and where that panel's
 * content stood; PointerMove and PointerUp work from these and do nothing without a press. Keys
 * and pad move the selection held by EventSystem, which pointer presses set as well.
 */
#include "engine/ui/UiSystem.h"

#include "engine/input/VirtualInput.h"
#include "engine/ui/VirtualButton.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// How far one notch of the mouse wheel scrolls a panel (reference pixels).
constexpr float WHEEL_STEP = 130;
// A press must move this far (reference pixels) before it becomes a drag.
constexpr float DRAG_THRESHOLD = 10.0f;

// An inactive or dying entity cuts off its whole subtree. Parents are pushed before their
// children, so a later entry lies on top of an earlier one; TopmostAt relies on this when it reads
// the list backwards.
void Collect(Entity& e, std::vector<Entity*>& out) {
  if (!e.activeSelf() || e.pendingDestroy()) return;
  out.push_back(&e);
  for (auto* c : e.transform().children()) Collect(c->entity(), out);
}

// Starts at the element itself and climbs, so a press on a label or icon inside a button counts
// for that button. A disabled Button is passed over and the climb goes on.
Button* ButtonAbove(Entity& e) {
  for (Entity* x = &e; x; x = x->parentEntity())
    if (auto* b = x->GetComponent<Button>(); b && b->enabled) return b;
  return nullptr;
}

// Asks only whether the button is enabled, not whether it is interactable: a greyed-out button
// still catches the press and shields what lies below it.
bool CatchesPointer(const Entity& e) {
  if (auto* b = e.GetComponent<Button>(); b && b->enabled) return true;
  auto* img = e.GetComponent<Image>();
  return img && img->enabled && img->raycastTarget;
}

// The element under a screen point that `pick` accepts, searched from the top
// down: canvases in reverse drawing order, and in each the reverse of its draw
// order. `pick` returns what it found on an element (nullptr: look further);
// only then is the element's rectangle tested. `canvasOut` gets the canvas of the hit.
template <class Pick>
auto TopmostAt(const Scene& scene, Vec2 screen, Pick pick, Canvas** canvasOut = nullptr) {
  using Hit = decltype(pick(std::declval<Entity&>()));
  auto canvases = UiSystem::RootCanvases(scene);
  for (auto ci = canvases.rbegin(); ci != canvases.rend(); ++ci) {
    // The point is converted per canvas, because element rectangles are in the canvas's own units.
    Vec2 p = (*ci)->ScreenToCanvas(screen);
    auto order = UiSystem::DrawOrder(**ci);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      Hit hit = pick(**it);
      // Elements hidden by a scale of 0 catch nothing.
      if (!hit || !RectTransform::IsShown(**it) || !RectTransform::RectOf(**it).Contains(p)) continue;
      if (canvasOut) *canvasOut = *ci;
      return hit;
    }
  }
  return Hit{};
}

// The order matters: Navigate falls back to the front entry, which is the earliest drawn button of
// the lowest canvas that takes key navigation.
std::vector<Button*> NavigableButtons(const Scene& scene) {
  std::vector<Button*> out;
  for (Canvas* c : UiSystem::RootCanvases(scene)) {
    if (!c->keyNavigation) continue;
    for (Entity* e : UiSystem::DrawOrder(*c))
      if (auto* b = e->GetComponent<Button>(); b && b->IsInteractable()) out.push_back(b);
  }
  return out;
}

}  // namespace

void UiSystem::BeforeSceneClear() {
  // Inputs still held must be let go here: once held_ is empty, the later lift of the finger finds
  // no entry and would release nothing.
  for (auto& [id, name] : held_) VirtualInput::Release(name);
  held_.clear();
  pressed_.Reset();
  scroll_.Reset();
  // finger_ is kept on purpose of the event flow: that finger is still on the screen, and its lift
  // sets it back to -1.
  dragging_ = pointerDown_ = false;
}

SDL_Rect UiSystem::ScreenArea() const {
  if (renderer_) return renderer_->Viewport();
  return Renderer::FitViewport(RenderSettings::headlessWidth, RenderSettings::headlessHeight, RenderSettings::targetAspect);
}

void UiSystem::UpdateLayout() {
  SDL_Rect a = ScreenArea();
  // Nested canvases get the rectangle too, not just the root ones; inactive canvases keep the one
  // they had.
  for (Canvas* c : scene_.ComponentsOfType<Canvas>())
    if (c->entity().activeInHierarchy()) c->SetScreenRect({a.x, a.y, a.w, a.h});
}

std::vector<Canvas*> UiSystem::RootCanvases(const Scene& scene) {
  std::vector<Canvas*> out;
  for (Canvas* c : scene.ComponentsOfType<Canvas>())
    if (c->enabled && !c->entity().pendingDestroy() && c->entity().activeInHierarchy() && RectTransform::CanvasOf(c->entity()) == c) out.push_back(c);
  // The sort is stable so that canvases of equal sortingOrder keep their scene order: orders 0, 1,
  // 0 come out as first, third, second. Hit tests then agree with the drawing from call to call.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

std::vector<Entity*> UiSystem::DrawOrder(const Canvas& canvas) {
  std::vector<Entity*> out;
  if (canvas.entity().activeInHierarchy()) Collect(canvas.entity(), out);
  return out;
}

Button* UiSystem::ButtonAt(Vec2 screen) {
  UpdateLayout();
  // The topmost thing under the point decides: a button, or a blocker.
  Entity* top = TopmostAt(scene_, screen, [](Entity& e) { return CatchesPointer(e) ? &e : nullptr; });
  // Only the topmost catcher is followed upwards. An Image lying over a button without being its
  // descendant therefore blocks it instead of passing the press through.
  Button* b = top ? ButtonAbove(*top) : nullptr;
  return (b && b->IsInteractable()) ? b : nullptr;
}

void UiSystem::PointerDown(Vec2 screen) {
  pointerDown_ = true;
  dragging_ = false;
  pressAt_ = screen;
  // ButtonAt also refreshes the layout, which the search for a scroll panel below depends on.
  pressed_ = ButtonAt(screen);
  EventSystem::SetNavigating(false);
  // A press beside every button clears the selection.
  EventSystem::SetSelected(pressed_ ? &pressed_->entity() : nullptr);
  // The topmost scroll panel under the point may turn this press into a drag.
  Canvas* canvas = nullptr;
  scroll_ = TopmostAt(
      scene_, screen,
      [](Entity& e) -> ScrollRect* {
        auto* s = e.GetComponent<ScrollRect>();
        return (s && s->enabled && s->content) ? s : nullptr;
      },
      &canvas);
  // Button and panel are both remembered, since a press on a button inside a panel may still
  // become either a click or a drag.
  if (scroll_) {
    scrollCanvas_ = canvas;
    contentStart_ = scroll_->content->anchoredPosition;
  }
}

void UiSystem::PointerMove(Vec2 screen) {
  if (!pointerDown_ || !scroll_ || !scrollCanvas_) return;
  float s = scrollCanvas_->scaleFactor();
  if (s <= 0) return;
  // Screen pixels become reference pixels, and y is flipped because the screen counts down and the
  // canvas up. With a scale of 2, a press at (100, 300) moved to (100, 260) gives (0, 20), enough
  // for a drag in a vertical panel.
  Vec2 delta{(screen.x - pressAt_.x) / s, -(screen.y - pressAt_.y) / s};
  if (!dragging_) {
    // Only the axes the panel scrolls along count, so a sideways slip on a button in a vertical
    // panel still ends as a click.
    float along = (scroll_->horizontal ? std::fabs(delta.x) : 0) + (scroll_->vertical ? std::fabs(delta.y) : 0);
    if (along < DRAG_THRESHOLD) return;
    dragging_ = true;
    pressed_.Reset();  // a drag is not a click
  }
  // The offset is the total since the press, applied to the starting position, so skipped motion
  // events lose nothing and rounding does not add up.
  scroll_->DragTo(contentStart_, delta);
}

void UiSystem::PointerUp(Vec2 screen) {
  if (!pointerDown_) return;
  // The release point is handled as a last move: a jump past the threshold without a motion event
  // before it still counts as a drag.
  PointerMove(screen);
  Button* b = pressed_.get();
  // The button is looked up again, so sliding off it, covering it or making it non-interactable
  // during the press cancels the click.
  bool click = b && !dragging_ && ButtonAt(screen) == b;
  if (dragging_ && scroll_) scroll_->Release();
  pointerDown_ = dragging_ = false;
  pressed_.Reset();
  scroll_.Reset();
  // The click runs last, after the press state is cleared, so the button's action does not find a
  // press still in progress.
  if (click) b->Click();
}

bool UiSystem::Wheel(Vec2 screen, Vec2 notches) {
  UpdateLayout();
  ScrollRect* s = TopmostAt(scene_, screen, [](Entity& e) -> ScrollRect* {
    auto* sr = e.GetComponent<ScrollRect>();
    return (sr && sr->enabled && sr->content) ? sr : nullptr;
  });
  if (!s || (notches.x == 0 && notches.y == 0)) return false;
  // Turning the wheel down (or right) brings on what lies right of (or below) the view.
  const float along = s->horizontal ? notches.x - notches.y : notches.y;
  // In a vertical panel one notch down (y = -1) moves the content by +130, upwards; in a
  // horizontal one it gives along = 1 and moves the content by -130, to the left.
  s->ScrollBy({s->horizontal ? -along * WHEEL_STEP : 0, s->vertical ? -along * WHEEL_STEP : 0});
  return true;
}

// Goes straight to the Button without a hit test, so position and covering elements play no part.
// A refused click leaves the selection as it was.
bool UiSystem::Click(Entity& e) {
  auto* b = e.GetComponent<Button>();
  if (!b) {
    Log::Errorf("click '{}': the entity has no Button", e.name());
    return false;
  }
  if (!b->IsInteractable()) return false;
  EventSystem::SetNavigating(false);
  EventSystem::SetSelected(&e);
  return b->Click();
}

void UiSystem::Navigate(Vec2 dir) {
  UpdateLayout();
  auto buttons = NavigableButtons(scene_);
  if (buttons.empty()) return;
  EventSystem::SetNavigating(true);
  Entity* sel = EventSystem::currentSelected();
  Button* current = sel ? sel->GetComponent<Button>() : nullptr;
  // A selection that is gone, has no button or cannot be used gives no starting point, so this key
  // press only selects the first button.
  if (!current || !current->IsInteractable()) {
    EventSystem::SetSelected(&buttons.front()->entity());
    return;
  }
  auto centre = [](Button* b) { return RectTransform::RectOf(b->entity()).center(); };
  Vec2 from = centre(current), d = dir.Normalized();
  // Buttons within 45° of the direction come first; sideways distance counts double.
  Button* best = nullptr;
  bool bestInCone = false;
  float bestScore = 1e30f;
  for (Button* b : buttons) {
    if (b == current) continue;
    Vec2 v = centre(b) - from;
    float along = v.x * d.x + v.y * d.y;
    // Buttons behind or exactly level with the current one are dropped. If none remains the
    // selection stays put; it does not wrap round.
    if (along <= 1e-3f) continue;
    float across = std::fabs(v.x * d.y - v.y * d.x);
    bool inCone = along >= across;
    float score = along + 2 * across;
    // The cone outranks the score. Going right, a button at offset (100, 80) is in the cone with
    // score 260 and beats one at (50, 60), which scores 170 but lies outside it.
    if ((inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
      best = b;
      bestInCone = inCone;
      bestScore = score;
    }
  }
  if (best) EventSystem::SetSelected(&best->entity());
}

bool UiSystem::Submit() {
  Entity* sel = EventSystem::currentSelected();
  // The selected entity may have been hidden since it was selected, so it is checked again here.
  if (!sel || !sel->activeInHierarchy()) return false;
  // Only buttons of canvases that take key navigation are confirmed by keys.
  if (auto* canvas = sel->GetComponentInParent<Canvas>(); canvas && !canvas->keyNavigation) return false;
  auto* b = sel->GetComponent<Button>();
  return b && b->Click();
}

Vec2 UiSystem::WindowToOutput(int x, int y) const {
  if (!renderer_ || !renderer_->window()) return {static_cast<float>(x), static_cast<float>(y)};
  int ww = 1, wh = 1;
  SDL_GetWindowSize(renderer_->window(), &ww, &wh);
  SDL_Point o = renderer_->outputSize();
  // Window and output sizes differ on high-density displays: in an 800 wide window with a 1600
  // wide output, x = 100 becomes 200. The lower limit of 1 prevents a division by zero.
  return {x * static_cast<float>(o.x) / std::max(1, ww), y * static_cast<float>(o.y) / std::max(1, wh)};
}

Vec2 UiSystem::FingerToOutput(const SDL_TouchFingerEvent& f) const {
  SDL_Point o = renderer_ ? renderer_->outputSize() : SDL_Point{RenderSettings::headlessWidth, RenderSettings::headlessHeight};
  // SDL reports finger positions as fractions of the window, so they scale directly with the
  // output size.
  return {f.x * o.x, f.y * o.y};
}

VirtualButton* UiSystem::VirtualButtonAt(Vec2 screen) {
  UpdateLayout();
  // Only on-screen controls are considered, so an Image or Button drawn above one does not block
  // it.
  return TopmostAt(scene_, screen, [](Entity& e) -> VirtualButton* {
    auto* vb = e.GetComponent<VirtualButton>();
    return (vb && vb->enabled) ? vb : nullptr;
  });
}

bool UiSystem::HandleVirtualButtons(const SDL_Event& e) {
  // Pointer ids: fingers by their id, the mouse as -2.
  auto press = [this](long long id, Vec2 p) {
    VirtualButton* vb = VirtualButtonAt(p);
    auto it = held_.find(id);
    std::string now = vb ? vb->inputName : std::string();
    std::string before = it != held_.end() ? it->second : std::string();
    // Moving within the same control must not press it again; moving where there is none, with
    // none held, leaves the event to the rest of the UI.
    if (now == before) return vb != nullptr;
    // Sliding from one control to another lets go of the old input before pressing the new one.
    if (!before.empty()) VirtualInput::Release(before);
    if (!now.empty()) {
      VirtualInput::Press(now);
      held_[id] = now;
    } else {
      // A pointer that slides off is forgotten, so its further motion is ignored here and cannot
      // press a control again until a new press.
      held_.erase(id);
    }
    return vb != nullptr;
  };
  auto release = [this](long long id) {
    auto it = held_.find(id);
    // Returning false for a pointer that holds nothing lets its release reach the ordinary
    // buttons.
    if (it == held_.end()) return false;
    VirtualInput::Release(it->second);
    held_.erase(it);
    return true;
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      return press(-2, WindowToOutput(e.button.x, e.button.y));
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !held_.count(-2)) return false;
      return press(-2, WindowToOutput(e.motion.x, e.motion.y));
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      return release(-2);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
      if (e.type == SDL_FINGERMOTION && !held_.count(e.tfinger.fingerId)) return false;
      return press(e.tfinger.fingerId, FingerToOutput(e.tfinger));
    case SDL_FINGERUP:
      return release(e.tfinger.fingerId);
    default:
      return false;
  }
}

bool UiSystem::HandleEvent(const SDL_Event& e) {
  if (HandleVirtualButtons(e)) return true;
  switch (e.type) {
    case SDL_KEYDOWN: {
      if (e.key.keysym.mod & KMOD_ALT) return false;  // Alt+Enter belongs to the window
      switch (e.key.keysym.sym) {
        case SDLK_LEFT: Navigate({-1, 0}); return true;
        case SDLK_RIGHT: Navigate({1, 0}); return true;
        case SDLK_UP: Navigate({0, 1}); return true;
        case SDLK_DOWN: Navigate({0, -1}); return true;
        case SDLK_RETURN:
        // Key repeats are ignored, so holding Enter clicks once; the arrow keys do repeat and keep
        // moving the selection.
        case SDLK_KP_ENTER: return !e.key.repeat && Submit();
        default: return false;
      }
    }
    case SDL_CONTROLLERBUTTONDOWN:
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Navigate({-1, 0}); return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Navigate({1, 0}); return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: Navigate({0, 1}); return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Navigate({0, -1}); return true;
        case SDL_CONTROLLER_BUTTON_A: return Submit();
        default: return false;
      }
    // Touches arrive as finger events; SDL's mouse copies of them are skipped.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      PointerDown(WindowToOutput(e.button.x, e.button.y));
      // A press that hits no button is reported as unused even if it starts on a scroll panel; its
      // motion counts as used once it becomes a drag.
      return pressed_.get() != nullptr;
    case SDL_MOUSEMOTION:
      // While a finger drives the UI, the mouse must not move its press.
      if (e.motion.which == SDL_TOUCH_MOUSEID || finger_ != -1) return false;
      PointerMove(WindowToOutput(e.motion.x, e.motion.y));
      return dragging_;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ != -1) return false;
      PointerUp(WindowToOutput(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEWHEEL: {
      // SDL reports reversed values for a flipped wheel; the sign turns them back.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      return Wheel(WindowToOutput(e.wheel.mouseX, e.wheel.mouseY),
                   {flip * e.wheel.preciseX, flip * e.wheel.preciseY});
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 p = FingerToOutput(e.tfinger);
      if (e.type == SDL_FINGERDOWN) {
        if (finger_ != -1) return false;  // one finger drives the UI
        finger_ = e.tfinger.fingerId;
        PointerDown(p);
        return pressed_.get() != nullptr;
      }
      // Other fingers are ignored until the driving one lifts.
      if (e.tfinger.fingerId != finger_) return false;
      if (e.type == SDL_FINGERMOTION) {
        PointerMove(p);
        return dragging_;
      }
      finger_ = -1;
      PointerUp(p);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace engine
