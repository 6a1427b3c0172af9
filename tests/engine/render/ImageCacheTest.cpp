// Images are bounded by their header before anything is decoded: a tiny file
// that declares a huge picture is refused with its size, and takes no memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/render/ImageCache.h"

using engine::ImageCache;

namespace {

// A PNG signature and an image header declaring w × h (no pixel data: the
// header alone must decide).
std::string PngHeader(uint32_t w, uint32_t h) {
  std::string b("\x89PNG\r\n\x1a\n", 8);
  auto be32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xff);
  };
  be32(13);
  b += "IHDR";
  be32(w);
  be32(h);
  b += std::string("\x08\x06\x00\x00\x00", 5);
  be32(0);  // CRC, never looked at when the size is refused
  return b;
}

}  // namespace

TEST(ImageCache, TheHeaderBoundsAnImageBeforeItIsDecoded) {
  struct Case {
    std::string bytes;
    bool ok;
    std::string message;
  };
  const Case cases[] = {
      {PngHeader(65535, 65535), false, "the image is 65535 × 65535 pixels, more than the game reads"},
      {PngHeader(16384, 16384), false, "16384 × 16384 pixels"},  // each side fits, the total does not
      {PngHeader(16385, 1), false, "16385 × 1 pixels"},
      {PngHeader(0, 5), false, "0 × 5 pixels"},
      {PngHeader(16384, 4096), true, ""},  // 64 M pixels exactly
      {"GIF89a", false, "not a PNG image"},
      {PngHeader(4, 4).substr(0, 20), false, "no image header"},
  };
  for (const Case& c : cases) {
    int w = -1, h = -1;
    std::string error;
    EXPECT_EQ(ImageCache::PngSize(c.bytes, w, h, error), c.ok) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    if (!c.ok) {
      EXPECT_EQ(ImageCache::DecodePng(c.bytes, error), nullptr);
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
}
