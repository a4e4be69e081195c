// The "~" mark-up printer: codes, literal tildes, dropped codes, the length
// limit, and what each mode makes of the colour codes.
#include "lister/output/markup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lister/options/options.h"
#include "lister/output/channel.h"
#include "lister/output/paging.h"
#include "platform/line_screen.h"
#include "tests/support/capture_stdout.h"

namespace {

// What the action prints.
template <class F>
std::string captured(F&& action) {
  return testing_support::captureStdout(action);
}

// The ANSI sequence of a foreground change on black.
std::string fg(int color) {
  const int codes[] = {0, 4, 2, 6, 1, 5, 3, 7};
  return std::string("\033[0;40;") + (color >= 8 ? "1;" : "") + std::to_string(30 + codes[color & 7]) + "m";
}

void useMode(char redirectable, char ansi) {
  COptions options;
  setDefaultOptions(options);
  options.redirectable = redirectable;
  options.ansiColors = ansi;
  options.pauseOff = 'Y';
  selectOutput(options);
  // A known background, whatever earlier tests of the process left behind.
  captured([] { setColor(0, true); });
}

TEST(PrintMarkup, CodesInAnsiMode) {
  const std::string limit(131, 'x');
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"plain text", "plain text"},
      {"~Cab~Gcd", fg(11) + "ab" + fg(10) + "cd"},
      {"~R1~W2~Y3", fg(12) + "1" + fg(15) + "2" + fg(14) + "3"},
      {"~@ ~&!", "Quivel Pro 2.1 !"},
      {"a~~b", "a~b"},
      {"~~C", "~C"},  // the second tilde belongs to the first code
      {"a~Qb", "ab"},
      {"a~cb", "ab"},  // codes are capitals
      {"end~", "end"},
      {"~", ""},
      {"100% \\ \"", "100% \\ \""},
      {limit, limit},
      {limit + "x", ""},
      {"~C" + std::string(129, 'y'), fg(11) + std::string(129, 'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    useMode('N', 'Y');
    EXPECT_EQ(captured([&] { printMarkup(c.text.c_str()); }), c.expected);
  }
}

TEST(PrintMarkup, ColourLastSetStaysInForce) {
  useMode('N', 'Y');
  captured([] { printMarkup("~Ya~W"); });
  EXPECT_EQ(currentForeground(), 15);
  captured([] { printMarkup("~Q~~"); });
  EXPECT_EQ(currentForeground(), 15);
}

TEST(PrintMarkup, RedirectModeSendsNoColour) {
  useMode('Y', 'Y');
  EXPECT_EQ(captured([] { printMarkup("~C /H ~G            Display ~C[H]~Gelp."); }),
            " /H             Display [H]elp.");
}

}  // namespace
