// What reaches standard output without a terminal, in each mode, and the
// exit path's last bytes and status.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"

namespace {

const std::string kProbe = std::string(QVEL_TEST_PROGRAM_DIR) + "/paging_probe";

testing_support::ProgramRun runProbe(const std::vector<std::string>& arguments) {
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  return testing_support::runProgram(kProbe, arguments, options);
}

TEST(OutputModes, WithoutConsoleEachModeWritesItsOwnForm) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string expected;
  } cases[] = {
      // Screen mode without a console: the plain form, and no stop although
      // the text is longer than a page.
      {"screen without console", {"B", "30"}, ""},
      {"redirect", {"R", "B", "2"}, "line 001 -+|+\nline 002 -+|+\n "},
      {"redirect wins over ANSI", {"R", "N", "B", "2"}, "line 001 -+|+\nline 002 -+|+\n "},
      // ANSI: the screen's UTF-8 text with the sequences; no stop without a
      // console; the exit path sends the start-up colours, then one blank.
      {"ANSI",
       {"N", "B", "2"},
       "\x1b[0;40;1;33mline 001\x1b[0;40;32m \u2550\u2564\u2502\u2567\n"
       "\x1b[0;40;1;33mline 002\x1b[0;40;32m \u2550\u2564\u2502\u2567\n"
       "\x1b[0;40;37m\x1b[0;40;37m "},
  };
  std::string plain30;
  for (int i = 1; i <= 30; ++i) {
    char line[32];
    snprintf(line, sizeof line, "line %03d -+|+\n", i);
    plain30 += line;
  }
  cases[0].expected = plain30 + " ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = runProbe(c.arguments);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, c.expected);
    EXPECT_EQ(run.err, "");
  }
}

TEST(OutputModes, ExitStatusAndTheOutOfMemoryStop) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string expected;
    std::string error;
  } cases[] = {
      {"failed run", {"R", "F", "1"}, 1, "line 001\n ", ""},
      // The report goes to standard error, never into the listing.
      {"out of memory",
       {"R", "M", "1"},
       1,
       "line 001\n ",
       "*** OUT OF MEMORY *** Unable to allocate object.\n"
       "                      Trapped by outOfMemHandler.\n"},
      {"out of memory in colours", {"N", "M", "1"}, 1, "", ""},
      // No console: the pause prints its line but has no key to wait for.
      {"end-of-run pause", {"R", "Z", "1"}, 0, "line 001\n\n[Tap any key to quit.] ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = runProbe(c.arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    if (c.expected.empty()) {
      EXPECT_EQ(run.out.find("OUT OF MEMORY"), std::string::npos) << run.out;
      EXPECT_EQ(run.err, cases[1].error);
    } else {
      EXPECT_EQ(run.out, c.expected);
      EXPECT_EQ(run.err, c.error);
    }
  }
}

TEST(OutputModes, ScreenShowsCp437AsUtf8InPcColours) {
  testing_support::PtyOptions options;
  options.environment = testing_support::baseEnvironment();
  testing_support::PtySession session(kProbe, {"B", "2"}, options);
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 0);
  // Yellow is bright brown (93), green 32; the exit path's grey on black,
  // its blank, and the terminal's own colours last.
  EXPECT_EQ(session.screen(),
            "\x1b[93;40mline 001\x1b[32;40m \u2550\u2564\u2502\u2567\r\n"
            "\x1b[93;40mline 002\x1b[32;40m \u2550\u2564\u2502\u2567\r\n"
            "\x1b[37;40m \x1b[0m");
}

TEST(OutputModes, EndOfRunPauseWaitsForAKeyOnTheConsole) {
  testing_support::PtyOptions options;
  options.environment = testing_support::baseEnvironment();
  testing_support::PtySession session(kProbe, {"Z", "1"}, options);
  ASSERT_TRUE(session.waitFor("[Tap any key to quit.]"));
  session.sendKeys("x");
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 0);
  // The key was taken by the pause, without echo; a program that had not
  // waited would have left the terminal echoing it after its last bytes.
  const std::string ending = "[Tap any key to quit.]\x1b[37;40m \x1b[0m";
  const std::string& screen = session.screen();
  ASSERT_GE(screen.size(), ending.size());
  EXPECT_EQ(screen.substr(screen.size() - ending.size()), ending) << screen;
}

}  // namespace
