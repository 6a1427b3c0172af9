// Which columns of a map the level report takes as open (pits and gaps).
#include <gtest/gtest.h>

#include "game/report/SectionRecorder.h"

namespace {

TEST(MapFactsTest, AColumnIsOpenOnlyWhenNothingSolidReachesIntoTheRangeAboveTheKillPlane) {
  game::MapFacts facts;
  facts.killTop = 2.5f;
  facts.ground = {
      {0, 0, 3, 5},     // base ground, top at 5
      {4, 0, 6, 13},    // a pillar whose top stands 10.5 tiles above the kill plane
      {8, 12, 10, 14},  // a ceiling high over a pit
      {12, 7, 14, 8},   // a floating ledge
  };
  struct Case {
    int column;
    float hi;
    bool open;
  };
  const Case cases[] = {
      {1, 10.5f, false},  // ground with its top in the range
      {5, 10.5f, false},  // the tall pillar fills its column though its top is above the range
      {7, 10.5f, true},   // nothing at all
      {9, 10.5f, true},   // only a ceiling above the range
      {13, 5.25f, true},  // a ledge above a low jump leaves the gap under it open
      {13, 10.5f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(facts.OpenColumn(c.column, c.hi), c.open) << "column " << c.column;
}

}  // namespace
