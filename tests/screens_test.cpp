// The title banner and the frame and lines of the three screens, in plain
// redirect-mode text.
#include "lister/app/screens.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lister/app/parse_options.h"
#include "lister/options/options.h"
#include "lister/output/paging.h"
#include "lister/output/title.h"
#include "platform/line_screen.h"
#include "shared/display_settings.h"
#include "tests/support/capture_stdout.h"

namespace {

// What the action prints.
template <class F>
std::string captured(F&& action) {
  return testing_support::captureStdout(action);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result(1);
  for (char c : text) {
    if (c == '\n')
      result.emplace_back();
    else
      result.back() += c;
  }
  return result;
}

// A record of the defaults in redirect mode, with the channel following it.
COptions plainRecord(const char* columnSwitch = nullptr) {
  COptions options;
  setDefaultOptions(options);
  options.redirectable = 'Y';
  selectOutput(options);
  ArgumentRefusal refusal;
  if (columnSwitch) parseArgument(options, refusal, columnSwitch);
  return options;
}

const std::string kName = "Quivel Pro 2.1 ";

// The notice ends at the line width of the fixed column count.
TEST(TitleBanner, NoticeEndsAtTheLineWidth) {
  struct Case {
    const char* columnSwitch;
    int width;
  } cases[] = {{"/0", 79}, {"/1", 79}, {"/2", 79}, {"/3", 74}, {"/4", 79}, {"/6", 77}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columnSwitch);
    const COptions options = plainRecord(c.columnSwitch);
    const std::string banner = captured([&] { printTitleBanner(options); });
    EXPECT_EQ(banner.size(), static_cast<size_t>(c.width));
    EXPECT_EQ(banner.rfind(kName, 0), 0u);
    const std::string notice = banner.substr(banner.find_last_of(' ', banner.size() - 33) + 1);
    EXPECT_EQ(notice.size(), 32u) << notice;
    EXPECT_EQ(banner.find_first_not_of(' ', kName.size()), banner.size() - 32);
  }
}

TEST(TitleBanner, CustomMarkOnlyWhenTheBlockSaysFifteen) {
  struct Case {
    uint16_t mark;
    std::string text;
  } cases[] = {{15, kName + " (Custom)"}, {55, kName}, {14, kName}, {0, kName}};
  const uint16_t builtIn = displaySettingsImage.block.customizedMark;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    const COptions options = plainRecord();
    displaySettingsImage.block.customizedMark = c.mark;
    int length = 0;
    EXPECT_EQ(captured([&] { length = nameVersionString(); }), c.text);
    EXPECT_EQ(length, static_cast<int>(c.text.size()));
    const std::string banner = captured([&] { printTitleBanner(options); });
    EXPECT_EQ(banner.size(), 79u);
    EXPECT_EQ(banner.rfind(c.text + " ", 0), 0u);
  }
  displaySettingsImage.block.customizedMark = builtIn;
}

TEST(Screens, FrameThenLinesEachEnded) {
  struct Case {
    const char* name;
    void (*show)(const COptions&);
    std::vector<std::pair<size_t, std::string>> expectedLines;  // after the frame: index and text
    size_t lineCount;                                           // lines of the screen after the frame
    bool endsWithLineEnd;
  } cases[] = {
      {"help",
       showHelpScreen,
       {{0, " Quivel Pro is a powerful replacement for the DOS DIR command.  It uses color"},
        {3, ""},
        {4, " QVEL [drive:][path][file pattern,file pattern,...] [options]"},
        {68, ""},
        {77, "Switches may be preset in the QVELCMD environment variable.  Override"},
        {79, ""}},
       81,
       false},
      {"files",
       showFileListScreen,
       {{0, "The following files come with this version of Quivel Pro:"},
        {1, ""},
        {2, "QVEL.EXE       Quivel Pro directory program"},
        {8, ""},
        {11, "of Quivel Pro."}},
       12,
       true},
      {"info", showInfoScreen, {}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const COptions options = plainRecord();
    const std::vector<std::string> shown = lines(captured([&] { c.show(options); }));
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], "");
    EXPECT_EQ(shown[1].rfind(kName, 0), 0u);
    EXPECT_EQ(shown[1].size(), 79u);
    EXPECT_EQ(shown[2], "");
    const std::vector<std::string> body(shown.begin() + 3, shown.end());
    for (const auto& [index, text] : c.expectedLines) {
      ASSERT_LT(index, body.size());
      EXPECT_EQ(body[index], text) << "line " << index;
    }
    if (c.lineCount) {
      EXPECT_EQ(body.size(), c.lineCount + (c.endsWithLineEnd ? 1 : 0));
    }
    EXPECT_EQ(body.back().empty(), c.endsWithLineEnd);
    for (const std::string& line : body) {
      EXPECT_LT(line.size(), 80u) << line;
      EXPECT_EQ(line.find('~'), std::string::npos) << line;
    }
  }
}

TEST(Screens, HelpLinesThatCarryQuotesBackslashesAndTrailingBlanks) {
  const COptions options = plainRecord();
  const std::string help = captured([&] { showHelpScreen(options); });
  const char* expected[] = {
      " QVEL C:\\FOO\\*.C show all *.C files in C:\\FOO\n",
      "\n /B[\"template\"] Generate [B]atch command file (default is QVELTEMP.BAT).\n",
      "\n /Z             Pause before ending program. (useful under OS/2) \n",
      "\n /WD            Force \"down-level\" DOS calls (do not use VFAT). \n",
      "\n /W[Name Type]  Specify which file names to match against,   \n",
      "\n /I             Display product [I]nformation.\n",
      "\n /H             Display [H]elp.\n --help         Same as /H.  --version shows the product name and "
      "version.\n /I ",
      "\n                  LT Less Than      LE Less than or Equal\n /E ",
      "\n                  LT Less Than      LE Less than or Equal\n /T ",
  };
  for (const char* text : expected) {
    SCOPED_TRACE(text);
    EXPECT_NE(help.find(text), std::string::npos);
  }
  const std::string last = lines(help).back();
  EXPECT_EQ(last.rfind("Quivel Pro 2.1 ", 0), 0u);
  EXPECT_NE(last.find("/I"), std::string::npos);
}

}  // namespace
