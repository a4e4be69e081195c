// The edits of the menus on a work copy: colour and border-style cycling and
// the test of a new extension.
#include <gtest/gtest.h>

#include "customizer/extension_editor.h"
#include "customizer/menus.h"

namespace {

TEST(CustomizerEditing, ColoursWrapAroundBothWays) {
  struct Case {
    uint16_t from;
    CycleDirection direction;
    uint16_t to;
  } cases[] = {
      {11, CycleDirection::forward, 12}, {15, CycleDirection::forward, 0},
      {0, CycleDirection::backward, 15}, {11, CycleDirection::backward, 10},
      {99, CycleDirection::forward, 0},  {99, CycleDirection::backward, 15},
  };
  for (const Case& c : cases) {
    uint16_t color = c.from;
    cycleColor(color, c.direction);
    EXPECT_EQ(color, c.to) << c.from;
  }
}

TEST(CustomizerEditing, BorderStylesStartAtOneAndWrapAround) {
  struct Chars {
    uint16_t horizontal, vertical, top, bottom;
  };
  const auto charsOf = [](const DisplaySettingsBlock& b) {
    return Chars{b.horizontalChar, b.verticalChar, b.topJunctionChar, b.bottomJunctionChar};
  };
  const auto expectChars = [&](const CustomizerSession& s, Chars want) {
    const Chars got = charsOf(s.work.block);
    EXPECT_EQ(got.horizontal, want.horizontal);
    EXPECT_EQ(got.vertical, want.vertical);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.bottom, want.bottom);
  };
  {
    CustomizerSession session;
    session.work = displaySettingsImage;
    cycleBorderStyle(session, CycleDirection::forward);
    expectChars(session, {196, 179, 194, 193});
  }
  {
    CustomizerSession session;
    session.work = displaySettingsImage;
    cycleBorderStyle(session, CycleDirection::backward);
    expectChars(session, {205, 179, 209, 207});
    cycleBorderStyle(session, CycleDirection::backward);
    EXPECT_EQ(session.borderStyle, 8);
    expectChars(session, {32, 32, 32, 32});
    cycleBorderStyle(session, CycleDirection::forward);
    EXPECT_EQ(session.borderStyle, 0);
  }
}

TEST(CustomizerEditing, ValidExtensions) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"BAK", true}, {"C", true},    {"A1", true},    {"$$$", true},   {"~1", true},    {"A.B", false},
      {".", false},  {"A B", false}, {"ABCD", false}, {"\x01", false}, {"\x82", false}, {"\x7f", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isValidExtension(c.text), c.valid) << c.text;
}

}  // namespace
