// The border styles that the display options store in the work copy.
#include <gtest/gtest.h>

#include "customizer/display_options.h"
#include "customizer/session.h"

namespace {

TEST(CustomizerDisplayOptions, BorderStylesStartAtOneAndWrapAround) {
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

}  // namespace
