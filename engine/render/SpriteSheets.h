#pragma once
// Sprite sheets: data/sprites/<sheet>.png with its frame table
// data/sprites/<sheet>.json:
//
//   {"image": "<sheet>.png", "pixelsPerUnit": 16,
//    "frames": {"<frame>": {"x": 0, "y": 0, "w": 16, "h": 16, "pivot": [0.5, 0.5]}}}
//
// x, y is the frame's top-left corner in the image, in pixels; the pivot is
// measured from the frame's bottom-left corner, 0..1 (default the centre). A
// sprite is named "<sheet>/<frame>". Sheets are read on first use and kept;
// their images are decoded when first drawn.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class SpriteSheet;

struct SpriteFrame {
  std::string name;
  int x = 0, y = 0, w = 0, h = 0;  ///< pixels in the sheet image, y down
  Vec2 pivot{0.5f, 0.5f};          ///< from the bottom-left, 0..1
  const SpriteSheet* sheet = nullptr;
  /// Size in world units at scale 1.
  inline Vec2 worldSize() const;
};

class SpriteSheet {
 public:
  std::string name;
  std::string jsonPath;   ///< full path of the frame table
  std::string imagePath;  ///< full path of the image
  float pixelsPerUnit = 16;
  std::map<std::string, SpriteFrame, std::less<>> frames;

  const SpriteFrame* Find(std::string_view frame) const;
};

class SpriteSheets {
 public:
  /// The sheet named `sheet` (nullptr with `error` set when it cannot be read).
  static const SpriteSheet* Get(std::string_view sheet, std::string* error = nullptr);
  /// The frame of a sprite key "sheet/frame" (nullptr with `error` set:
  /// "sprite 'x/y': no frame 'y' in <dir>/sprites/x.json", "sprite 'x/y': no sprite sheet 'x'").
  static const SpriteFrame* Find(std::string_view key, std::string* error = nullptr);
  /// A sheet from the text of its frame table (the image is not looked at).
  static std::unique_ptr<SpriteSheet> Parse(const std::string& name, std::string_view text,
                                            const std::string& jsonPath, std::string& error);
  /// Forgets every sheet (after the data folder changed). Frame pointers die.
  static void Clear();
  /// Increases on every Clear(); cached frame pointers compare it.
  static unsigned generation() { return generation_; }

 private:
  static inline unsigned generation_ = 0;
};

inline Vec2 SpriteFrame::worldSize() const {
  float ppu = sheet ? sheet->pixelsPerUnit : 16.0f;
  return {w / ppu, h / ppu};
}

}  // namespace engine
