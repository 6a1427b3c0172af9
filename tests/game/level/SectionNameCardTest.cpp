// Which scenes a section's name card names.
#include <gtest/gtest.h>

#include "game/level/SectionNameCard.h"

namespace {

// Checks IsSectionName against a table of scene names. Those accepted have "World", a space and
// two digits, optionally followed by a hyphen and digits: "World 04-12" passes, but "World 02-"
// and "world 01" do not.
TEST(SectionNameCardTest, OnlyWorldSectionsAreNamed) {
  struct Case {
    const char* scene;
    bool named;
  } cases[] = {
      {"World 01", true},        {"World 02-2", true},      {"World 04-12", true},
      {"World 01 Bonus", false}, {"World 02 Bonus 2", false}, {"World 02-", false},
      {"World 0", false},        {"World 1a", false},       {"Goals", false},
      {"Main Menu", false},      {"world 01", false},       {"World 01-2b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(game::SectionNameCard::IsSectionName(c.scene), c.named) << c.scene;
}

}  // namespace
