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

  template <class V> void Fields(V& v) {
    v("content", content);
    v("horizontal", horizontal);
    v("vertical", vertical);
  }

  ScrollRect() = default;

  /// Moves the content by a drag of `delta` reference pixels from `start`
  /// (the content's anchoredPosition when the drag began), keeping the content
  /// over the panel where it is larger than the panel.
  void DragTo(Vec2 start, Vec2 delta);
};

}  // namespace engine
