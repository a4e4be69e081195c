// The texts of the headings and totals: date masks, byte counts in bytes and
// megabytes, the grand totals' singular, and the path heading's timestamp
// and long paths.
#include "lister/output/headings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "lister/options/options.h"
#include "lister/output/channel.h"
#include "lister/output/paging.h"
#include "lister/select/filter_summary.h"
#include "platform/line_screen.h"
#include "tests/support/capture_stdout.h"

namespace {

using testing_support::captureStdout;

// Escape sequences removed: what the user reads.
std::string visible(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b') {
      while (i < text.size() && text[i] != 'm') ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

class HeadingsText : public ::testing::Test {
 protected:
  void SetUp() override {
    setDefaultOptions(options);
    options.redirectable = 'Y';
    options.pauseOff = 'Y';
    selectOutput(options);
  }
  void TearDown() override { startChannel(); }
  COptions options;
};

TEST(FillMask, ReplacesEachPlaceholderInTurn) {
  const struct {
    const char* text;
    const char* mask;
    const char* expected;
  } cases[] = {
      {"010195,123199", "##-##-#####-##-##", "01-01-95,12-31-99"},
      {"GT010195", "## ##-##-##", "GT 01-01-95"},
      // Anything after the mask's placeholders is not shown.
      {"GE010197,0202", "## ##-##-##", "GE 01-01-97"},
      // A text shorter than the mask ends the result; nothing is read past it.
      {"GT01", "## ##-##-##", "GT 01-"},
      {"", "## ##", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char out[32];
    fillMask(c.text, out, c.mask, '#');
    EXPECT_STREQ(out, c.expected);
  }
}

TEST(VolumeLabel, DosDotLeftOutAndShortLabelsPadded) {
  const struct {
    const char* dosLabel;
    const char* shown;
  } cases[] = {
      {"DATA", "DATA   "},
      {"DATADISK", "DATADISK   "},
      {"DATA_DRI.VE1", "DATA_DRIVE1"},
      {"ABCDEFGH.I", "ABCDEFGHI"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dosLabel);
    char shown[16];
    formatVolumeLabel(c.dosLabel, shown, sizeof shown);
    EXPECT_STREQ(shown, c.shown);
  }
}

TEST_F(HeadingsText, ByteCountsInBytesOrMegabytes) {
  const struct {
    uint64_t bytes;
    char fullSizes;
    const char* expected;
  } cases[] = {
      {0, 'N', "0 bytes"},
      {999999, 'N', "999999 bytes"},
      {1000000, 'N', "1.000 MB"},
      {1234567890, 'N', "1234.568 MB"},
      // Beyond 32 bits: the whole 64-bit count.
      {5000000000ULL, 'N', "5000.000 MB"},
      // Rounded as the double of the megabytes is: 1.0625 exactly, a tie,
      // goes to the even place; 1.0635 is a little less as a double.
      {1062500, 'N', "1.062 MB"},
      {1063500, 'N', "1.063 MB"},
      {999999999500ULL, 'N', "999999.999 MB"},
      {18446744073709551615ULL, 'N', "18446744073709.551 MB"},
      {1000000, 'Y', "1000000 bytes"},
      {5000000000ULL, 'Y', "5000000000 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    options.fullSizes = c.fullSizes;
    EXPECT_EQ(captureStdout([&] { printByteCount(options, c.bytes); }), c.expected);
  }
}

TEST_F(HeadingsText, GrandTotalsSayDirectoryOnlyForExactlyOne) {
  const struct {
    uint32_t directories;
    const char* expected;
  } cases[] = {
      {0, "\nTotal files listed:\n        7 file(s) consuming 5000.000 MB out of 0 directories scanned\n\n"},
      {1, "\nTotal files listed:\n        7 file(s) consuming 5000.000 MB out of 1 directory scanned\n\n"},
      {2, "\nTotal files listed:\n        7 file(s) consuming 5000.000 MB out of 2 directories scanned\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directories);
    GrandTotals totals;
    totals.filesListed = 7;
    totals.directoriesScanned = c.directories;
    totals.bytes = 5000000000ULL;
    EXPECT_EQ(captureStdout([&] { printGrandTotals(options, totals); }), c.expected);
  }
}

TEST_F(HeadingsText, TimestampEndsAtTheLineWidthOrStartsTheNextLine) {
  // ANSI mode keeps the timestamp that redirect mode leaves out.
  options.redirectable = 'N';
  options.ansiColors = 'Y';
  selectOutput(options);
  const std::string shortHeading = visible(captureStdout([&] { printPathHeading(options, "C:\\", "*.*"); }));
  ASSERT_EQ(shortHeading.rfind("Path: C:\\*.*", 0), 0u);
  EXPECT_EQ(shortHeading.size(), 79u) << shortHeading;
  // MM/DD/YY HH:MM:SS at the right end.
  const std::string stamp = shortHeading.substr(79 - 17);
  EXPECT_EQ(stamp[2], '/');
  EXPECT_EQ(stamp[8], ' ');
  EXPECT_EQ(stamp[11], ':');

  const std::string path = "C:\\" + std::string(70, 'D') + "\\";
  const std::string longHeading =
      visible(captureStdout([&] { printPathHeading(options, path.c_str(), "*.*"); }));
  EXPECT_EQ(longHeading.substr(0, longHeading.find('\n')), "Path: " + path + "*.*");
  EXPECT_EQ(longHeading.size() - longHeading.find('\n') - 1, 17u) << longHeading;

  // At the boundary: a heading of 61 characters keeps one blank before the
  // timestamp; one of 62 would leave none, so the timestamp moves down.
  const struct {
    size_t directoryLetters;
    std::string between;
  } boundary[] = {{48, " "}, {49, "\n"}};
  for (const auto& b : boundary) {
    SCOPED_TRACE(b.directoryLetters);
    const std::string dir = "C:\\" + std::string(b.directoryLetters, 'D') + "\\";
    const std::string heading =
        visible(captureStdout([&] { printPathHeading(options, dir.c_str(), "*.*"); }));
    const std::string text = "Path: " + dir + "*.*";
    ASSERT_EQ(heading.rfind(text, 0), 0u) << heading;
    EXPECT_EQ(heading.substr(text.size(), heading.size() - text.size() - 17), b.between) << heading;
  }

  options.noTimestamp = 'Y';
  EXPECT_EQ(visible(captureStdout([&] { printPathHeading(options, "C:\\", "*.*"); })), "Path: C:\\*.*");
}

TEST_F(HeadingsText, PathHeadingLongerThanTheFormatBufferIsNotCut) {
  std::string path = "C:\\";
  for (int level = 0; level < 60; ++level) path += "SUBDIR~1\\";
  const std::string patterns = "*.CPP,*.H,*.TXT";
  ASSERT_GT(path.size(), 300u);
  EXPECT_EQ(captureStdout([&] { printPathHeading(options, path.c_str(), patterns.c_str()); }),
            "Path: " + path + patterns);
}

TEST_F(HeadingsText, FiltersLineOnlyWhenASelectionIsInForce) {
  EXPECT_EQ(captureStdout([&] { printFiltersLine(options); }), "");
  options.matchLongNames = 'N';
  EXPECT_EQ(captureStdout([&] { printFiltersLine(options); }), "\nFilters: Names[8.3 Only] ");
}

}  // namespace
