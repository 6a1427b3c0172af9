// The stand-ins for library parts the web build lacks read numbers as the
// standard ones do; this runs natively and under node (where the stand-in
// for floating-point from_chars is the one in use).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "engine/core/NumberText.h"

using engine::DoubleFromChars;

TEST(NumberText, DoubleFromCharsReadsTheGeneralFormatOnly) {
  struct Case {
    std::string text;
    bool ok;
    double value;
    size_t used;  // characters read
  } cases[] = {
      {"0.35", true, 0.35, 4},
      {"-12.5e2", true, -1250.0, 7},
      {"3", true, 3.0, 1},
      {"1.5xyz", true, 1.5, 3},
      {".5", true, 0.5, 2},
      {"0x10", true, 0.0, 1},  // no hexadecimal: reads the 0, stops at the x
      {"+1", false, 7.0, 0},   // no leading '+'
      {" 1", false, 7.0, 0},   // no leading blank
      {"", false, 7.0, 0},
      {"abc", false, 7.0, 0},
      {"1e999", false, 7.0, 5},  // out of range: the value is left alone
  };
  for (const Case& c : cases) {
    double v = 7.0;
    auto r = DoubleFromChars(c.text.data(), c.text.data() + c.text.size(), v);
    EXPECT_EQ(r.ec == std::errc(), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    if (c.ok || r.ec == std::errc::result_out_of_range) EXPECT_EQ(static_cast<size_t>(r.ptr - c.text.data()), c.used) << c.text;
  }
}

TEST(NumberText, BitCastKeepsTheBits) {
  EXPECT_EQ(engine::BitCast<std::uint32_t>(1.0f), 0x3F800000u);
  EXPECT_EQ(engine::BitCast<float>(0x3F800000u), 1.0f);
  EXPECT_TRUE(std::signbit(engine::BitCast<float>(0x80000000u)));
}
