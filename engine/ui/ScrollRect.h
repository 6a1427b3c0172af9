#pragma once
// ScrollRect: a panel whose content can be dragged with the mouse or a finger
// (horizontally by default). Code may set the content's anchoredPosition
// directly; drags move it from wherever it is.
#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component {
 public:
  Ref<RectTransform> content;
  bool horizontal = true;
  bool vertical = false;
  /// When a drag ends (and after a wheel turn) the content goes back to where
  /// its children, with `edgeRoom` reference pixels around them, cover the
  /// panel: a row of cards dragged past its first card springs back to it.
  bool springBack = false;
  float edgeRoom = 0;

  template <class V> void Fields(V& v) {
    v("content", content);
    v("horizontal", horizontal);
    v("vertical", vertical);
    v("springBack", springBack);
    v("edgeRoom", edgeRoom);
  }

  ScrollRect() = default;

  /// Moves the content by a drag of `delta` reference pixels from `start`
  /// (the content's anchoredPosition when the drag began), keeping the content
  /// over the panel where it is larger than the panel.
  void DragTo(Vec2 start, Vec2 delta);
  /// The end of a drag: with springBack, the content's resting place.
  void Release();
  /// A turn of the mouse wheel: moves the content by `delta` reference pixels
  /// and lets it rest where Release would.
  void ScrollBy(Vec2 delta);
};

}  // namespace engine
