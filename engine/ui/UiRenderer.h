#pragma once
// Draws the user interface of a scene: every root canvas in order, each
// element's Image then its Text, parents before children.
//
// A text is drawn at its font size where it fits its rectangle and shrinks
// to the largest pixel-font size that does where it would not (see
// PixelFont::FitScale), so no label runs past its button or plate.
#include <SDL.h>

#include <string>

#include "engine/core/Math.h"

namespace engine {

class Entity;
class Renderer;
class Scene;
class Text;
class UiSystem;

class UiRenderer {
 public:
  /// Canvases must have been laid out (UiSystem::UpdateLayout) for this output.
  static void Draw(const Scene& scene, Renderer& renderer, const UiSystem* ui);

  /// Where an element's text is drawn on the screen.
  struct TextPlacement {
    float scale = 0;    ///< screen pixels per font pixel
    SDL_FRect rect{};   ///< the block of glyphs, output pixels
  };
  /// The placement of the text of `e` as Draw draws it (`e` has `text`).
  static TextPlacement PlaceText(const Entity& e, const Text& text);
  /// The part of an element's screen rectangle inside its frame (an Image
  /// with a slice border); the whole rectangle for any other element.
  static SDL_FRect ContentRect(const Entity& e);
  /// Draws the frame sprite `spriteKey` over `box` in nine pieces, its
  /// `sliceBorder` sprite pixels `borderPixels` screen pixels wide (what an
  /// Image with a slice border draws); a missing sprite warns once and draws
  /// the placeholder.
  static void DrawFrame(Renderer& r, const std::string& spriteKey, int sliceBorder, float borderPixels,
                        const SDL_FRect& box, Color tint);
};

}  // namespace engine
