/*
 * Checks the two stages a text input script passes through before it can drive a run. Parse turns
 * lines into commands looked up by frame and rejects bad syntax, while CheckNames later holds the
 * parsed names against a set of input bindings. Parse knows nothing of the bindings, so a script
 * with an unknown button parses and fails only in the second stage. Both report errors as file,
 * line and reason.
 */
#include <gtest/gtest.h>

#include "engine/app/ScriptedInput.h"
#include "engine/input/InputBindings.h"

using engine::InputCommand;
using engine::ScriptedInput;

TEST(ScriptedInputTest, ParsesEveryVerbAndSourceInFrameOrder) {
  ScriptedInput s;
  std::string error;
  // The release at frame 30 is written before the commands for frames 0 to 12, so lookup cannot
  // depend on the order of lines. Six lines give five commands because the first is only a
  // comment. A click takes the rest of its line as the name, blanks included.
  ASSERT_TRUE(s.Parse("# a jump\n"
                      "30 release Jump   # let go\n"
                      "0 axis Horizontal 1\n"
                      "10 hold pad:Jump\n"
                      "12 hold touch:Dash\n"
                      "40 click World 01/Play Button\n",
                      "jump.txt", error))
      << error;
  ASSERT_EQ(s.commands().size(), 5u);
  auto first = s.CommandsAt(0);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]->verb, InputCommand::Verb::Axis);
  EXPECT_FLOAT_EQ(first[0]->value, 1.0f);
  EXPECT_EQ(s.CommandsAt(10)[0]->source, InputCommand::Source::Pad);
  EXPECT_EQ(s.CommandsAt(10)[0]->name, "Jump");
  EXPECT_EQ(s.CommandsAt(12)[0]->source, InputCommand::Source::Touch);
  EXPECT_EQ(s.CommandsAt(30)[0]->verb, InputCommand::Verb::Release);
  EXPECT_EQ(s.CommandsAt(40)[0]->name, "World 01/Play Button");
  EXPECT_TRUE(s.CommandsAt(5).empty());
}

TEST(ScriptedInputTest, BadLinesAreRejectedWithTheirLineNumber) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"x hold Jump", "in.txt:1: 'x' is not a frame number"},
      {"\n5 jump Jump", "in.txt:2: unknown command 'jump'"},
      {"5 axis Horizontal", "in.txt:1: 'axis' needs a name and a value"},
      {"5 axis Horizontal fast", "in.txt:1: 'fast' is not a number"},
      {"5 hold", "in.txt:1: expected"},
      {"5 hold joy:Jump", "in.txt:1: unknown source in 'joy:Jump'"},
      {"5 hold Jump now", "in.txt:1: 'hold' takes only a name"},
      {"-1 hold Jump", "in.txt:1: '-1' is not a frame number"},
      {"5 axis Horizontal nan", "in.txt:1: axis value 'nan' is not a number from -1 to 1"},
      {"5 axis Horizontal -inf", "in.txt:1: axis value '-inf' is not a number from -1 to 1"},
      {"5 axis Horizontal 2", "in.txt:1: axis value '2' is not a number from -1 to 1"},
      {"5 wait Jump", "in.txt:1: 'wait' takes only 'reload'"},
      {"5 wait reload now", "in.txt:1: 'wait' takes only 'reload'"},
  };
  for (const auto& c : cases) {
    ScriptedInput s;
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, "in.txt", error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    // A rejected script must leave no commands behind to be played.
    EXPECT_TRUE(s.commands().empty());
  }
}

TEST(ScriptedInputTest, NamesMustBeInputsOfTheirSource) {
  const engine::InputBindings bindings = engine::InputBindings::Defaults();
  struct Case {
    const char* text;
    const char* message;  // nullptr: accepted
  };
  // The bad name on the second line is reported as in.txt:2, so line numbers have to survive
  // parsing. Names are checked by kind and source: Horizontal is an axis but no button, and Submit
  // is a button but no on-screen control. Click targets are accepted whatever they say.
  const Case cases[] = {
      {"0 axis Horizontal 1\n1 hold Jump\n2 hold pad:Jump\n3 axis pad:Horizontal -1\n4 hold touch:Dash\n"
       "5 click Anything/At All",
       nullptr},
      {"0 hold Jump\n7 hold Fly", "in.txt:2: 'Fly' is not a button of the input map (there are: Crouch, Dash, Jump, Submit)"},
      {"0 axis Vertical 1", "in.txt:1: 'Vertical' is not an axis of the input map (there are: Horizontal)"},
      {"0 release Horizontal", "in.txt:1: 'Horizontal' is not a button"},
      {"0 hold pad:Fly", "in.txt:1: 'Fly' is not a pad button of the input map (there are: Crouch, Dash, Jump, Submit)"},
      {"0 hold touch:Submit", "in.txt:1: 'Submit' is not an on-screen control"},
  };
  for (const Case& c : cases) {
    ScriptedInput s;
    std::string error;
    // Every text here is valid syntax, so a rejection can come only from CheckNames.
    ASSERT_TRUE(s.Parse(c.text, "in.txt", error)) << error;
    EXPECT_EQ(s.CheckNames(bindings, error), c.message == nullptr) << c.text;
    if (c.message) {
      EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
  }
}
