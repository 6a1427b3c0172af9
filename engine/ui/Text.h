#pragma once
// Text: a label drawn with the pixel font inside its RectTransform. Lines are
// broken at "\n" only; glyphs are scaled by whole factors where the size
// allows, so they stay crisp, and a label that would run past its rectangle
// at its font size is drawn at the largest size that fits (UiRenderer).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Component {
 public:
  std::string text;
  /// Glyph height in reference pixels.
  int fontSize = 14;
  Color color = Color::White();
  TextAlignment alignment = TextAlignment::UpperLeft;

  template <class V> void Fields(V& v) {
    v("text", text);
    v("fontSize", fontSize);
    v("color", color);
    v("alignment", alignment);
  }

  Text() = default;
};

}  // namespace engine
