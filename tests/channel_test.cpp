// The output channel's redirect and ANSI modes, to the byte, with standard
// output captured in a temporary file around the calls.
#include "lister/output/channel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "lister/options/options.h"
#include "platform/line_screen.h"
#include "shared/display_settings.h"
#include "tests/support/capture_stdout.h"

namespace {

using testing_support::captureStdout;

class OutputChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    setDefaultOptions(options);
    startChannel();
    savedBlock = displaySettingsImage.block;
  }
  void TearDown() override {
    displaySettingsImage.block = savedBlock;
    startChannel();
  }
  // The modes each case selects.
  COptions options;
  DisplaySettingsBlock savedBlock;
};

struct ColorCall {
  int color;
  bool background;
};

TEST_F(OutputChannel, AnsiSequencesFromTheInitialState) {
  struct Case {
    const char* name;
    std::vector<ColorCall> calls;
    std::string expected;
  } cases[] = {
      {"yellow foreground", {{14, false}}, "\x1b[0;40;1;33m"},
      {"then blue background drops the bright foreground",
       {{14, false}, {1, true}},
       "\x1b[0;40;1;33m\x1b[0;44;33m"},
      {"first call a background carries defaultFileColor's code", {{1, true}}, "\x1b[0;44;37m"},
      {"bright background", {{12, true}}, "\x1b[0;1;41;37m"},
      {"black and dark grey", {{0, false}, {8, false}}, "\x1b[0;40;30m\x1b[0;40;1;30m"},
      {"every hue in PC order",
       {{1, false}, {2, false}, {3, false}, {4, false}, {5, false}, {6, false}, {7, false}},
       "\x1b[0;40;34m\x1b[0;40;32m\x1b[0;40;36m\x1b[0;40;31m\x1b[0;40;35m\x1b[0;40;33m\x1b[0;40;37m"},
      {"16 as 15", {{16, false}, {16, true}}, "\x1b[0;40;1;37m\x1b[0;1;47;37m"},
      {"negative as 15", {{-1, false}}, "\x1b[0;40;1;37m"},
      {"large as 15", {{0x100, true}}, "\x1b[0;1;47;37m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startChannel();
    options.ansiColors = 'Y';
    selectOutputMode(options);
    EXPECT_EQ(captureStdout([&] {
                for (const ColorCall& call : c.calls) setColor(call.color, call.background);
              }),
              c.expected);
  }
}

TEST_F(OutputChannel, AnsiStartingForegroundFollowsTheBlock) {
  displaySettingsImage.block.defaultFileColor = 12;
  options.ansiColors = 'Y';
  selectOutputMode(options);
  EXPECT_EQ(captureStdout([] { setColor(1, true); }), "\x1b[0;44;31m");
}

TEST_F(OutputChannel, AnsiTextIsUtf8AndOtherwiseUnchanged) {
  options.ansiColors = 'Y';
  selectOutputMode(options);
  EXPECT_EQ(captureStdout([] { printText("A\xCD\xB3\x82 100% %s\n"); }), "A\u2550\u2502\u00e9 100% %s\n");
}

TEST_F(OutputChannel, RedirectWinsOverAnsiAndSendsNoColour) {
  options.redirectable = 'Y';
  options.ansiColors = 'Y';
  selectOutputMode(options);
  EXPECT_EQ(outputMode(), OutputMode::redirect);
  EXPECT_EQ(captureStdout([] {
              setColor(14, false);
              printText("\xCD");
            }),
            "-");
  // The colour is recorded all the same.
  EXPECT_EQ(currentForeground(), 14);
}

TEST_F(OutputChannel, RedirectTranslatesHighCharacters) {
  struct Case {
    const char* name;
    uint16_t horizontal, vertical, top, bottom;
    const char* text;
    const char* expected;
  } cases[] = {
      {"built-in top border", 205, 179, 209, 207, "\xCD\xCD\xD1\xCD\xCD", "--+--"},
      {"built-in bottom border and separator", 205, 179, 209, 207, "\xCD\xCF\xCD \xB3 ", "-+- | "},
      {"a name with character 130", 205, 179, 209, 207, "CAF\x82.TXT", "CAF..TXT"},
      {"every other high character", 205, 179, 209, 207, "\x80\xC4\xFF", "..."},
      {"ASCII and percent pass", 205, 179, 209, 207, "a%d~\t", "a%d~\t"},
      {"space as separator", 196, 32, 196, 196, "\xC4\xC4 \xB3", "-- ."},
      {"junctions equal to the line", 196, 32, 196, 196, "\xC4\xCD\xD1", "-.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DisplaySettingsBlock& block = displaySettingsImage.block;
    block.horizontalChar = c.horizontal;
    block.verticalChar = c.vertical;
    block.topJunctionChar = c.top;
    block.bottomJunctionChar = c.bottom;
    options.redirectable = 'Y';
    selectOutputMode(options);
    EXPECT_EQ(captureStdout([&] { printText(c.text); }), c.expected);
  }
}

// A high character is found wherever it stands in texts of every length
// around the sizes read at a time.
TEST_F(OutputChannel, RedirectFindsAHighCharacterAnywhere) {
  options.redirectable = 'Y';
  selectOutputMode(options);
  for (size_t length = 1; length <= 24; ++length) {
    for (size_t at = 0; at < length; ++at) {
      std::string text(length, 'a');
      text[at] = '\x82';
      std::string expected(length, 'a');
      expected[at] = '.';
      ASSERT_EQ(captureStdout([&] { printText(text.c_str()); }), expected) << length << " " << at;
    }
  }
}

TEST_F(OutputChannel, CurrentColoursStartAsTheScreenReportsAndFollowSetColor) {
  EXPECT_EQ(currentForeground(), console::startForeground());
  EXPECT_EQ(currentBackground(), console::startBackground());
  options.redirectable = 'Y';
  selectOutputMode(options);
  setColor(3, true);
  EXPECT_EQ(currentBackground(), 3);
  EXPECT_EQ(currentForeground(), console::startForeground());
  setColor(9, false);
  EXPECT_EQ(currentForeground(), 9);
  EXPECT_EQ(currentBackground(), 3);
}

TEST_F(OutputChannel, FormattedPiecesAreCutAtTheirBuffer) {
  options.redirectable = 'Y';
  selectOutputMode(options);
  const std::string longText(1000, 'x');
  EXPECT_EQ(captureStdout([&] { printFormatted("%s|%d", longText.c_str(), 5); }),
            std::string(kFormatBufferSize - 1, 'x'));
}

TEST_F(OutputChannel, LongTextPrintsWhole) {
  // printText has no limit of its own: long pieces go out in full.
  options.redirectable = 'Y';
  selectOutputMode(options);
  std::string text;
  for (int i = 0; i < 20000; ++i) text += static_cast<char>(i % 2 ? '\xCD' : 'a');
  std::string expected;
  for (int i = 0; i < 20000; ++i) expected += i % 2 ? '-' : 'a';
  EXPECT_EQ(captureStdout([&] { printText(text.c_str()); }), expected);
  // Long ASCII runs, with a high character just before, at and after the
  // points where the translation changes pace or flushes its piece.
  for (const size_t run : {7u, 8u, 9u, 255u, 256u, 257u, 263u, 264u, 520u}) {
    for (const size_t at : {size_t{0}, run / 2, run}) {
      SCOPED_TRACE(std::to_string(run) + " bytes, high one at " + std::to_string(at));
      std::string mixed(run, 'b');
      mixed.insert(at, 1, '\xCD');
      std::string plain = mixed;
      plain[at] = '-';
      EXPECT_EQ(captureStdout([&] { printText(mixed.c_str()); }), plain);
    }
  }
  options.redirectable = 'N';
  options.ansiColors = 'Y';
  selectOutputMode(options);
  const std::string utf8 = captureStdout([&] { printText(text.c_str()); });
  EXPECT_EQ(utf8.size(), 10000u + 10000u * 3);
}

}  // namespace
