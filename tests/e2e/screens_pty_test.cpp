// The screens and argument errors on a real terminal: paging of the help
// screen (by /H and by --help), Q at the prompt, the version line alone, the
// end-of-run pause of /Z, and /C clearing the screen before anything else.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;

const char kPrompt[] = "[Enter] scrolls 1 line; [SPACE] scrolls 1 page; [P] ends pausing; [Q] quits";
const char kTapAnyKey[] = "[Tap any key to quit.]";
const char kHelpLastLine[] = "option for more information about this product.";

PtyOptions terminal(unsigned short rows = 25) {
  PtyOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("TERM=xterm");
  options.rows = rows;
  return options;
}

// The help screen, by /H or --help, on a 25-row terminal.
void expectHelpPagesAndQuits(const char* help) {
  PtySession session(QVEL_BINARY, {help}, terminal(25));
  ASSERT_TRUE(session.started());
  // The first stop follows the 24th counted line end: the banner's own line
  // feed is not counted, its line and the blank below are, then 22 help lines.
  ASSERT_TRUE(session.waitFor(kPrompt)) << session.screen();
  EXPECT_NE(session.screen().find("Generate"), std::string::npos);
  EXPECT_EQ(session.screen().find("Template is used"), std::string::npos) << session.screen();

  // A page: 24 more lines.
  session.sendKeys(" ");
  ASSERT_TRUE(session.waitFor(kPrompt, 2)) << session.screen();
  EXPECT_NE(session.screen().find("By name (alphabetic)"), std::string::npos);
  EXPECT_EQ(session.screen().find("By extension(alphabetic)"), std::string::npos);

  session.sendKeys("q");
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 0);
  EXPECT_EQ(session.screen().find(kHelpLastLine), std::string::npos);
  EXPECT_EQ(session.occurrences(kPrompt), 2u);
}

TEST(ScreensPty, HelpStopsAfterEachScreenfulAndQEndsAtOnce) {
  for (const char* help : {"/H", "--help"}) {
    SCOPED_TRACE(help);
    expectHelpPagesAndQuits(help);
  }
}

TEST(ScreensPty, HelpWithPagingOffRunsThrough) {
  PtySession session(QVEL_BINARY, {"/H", "/P"}, terminal(25));
  ASSERT_TRUE(session.waitForExit()) << session.screen();
  EXPECT_EQ(session.exitStatus(), 0);
  EXPECT_NE(session.screen().find(kHelpLastLine), std::string::npos);
  EXPECT_EQ(session.occurrences(kPrompt), 0u);
}

TEST(ScreensPty, RedirectedHelpOnATerminalIsPlainAndNeverStops) {
  // /R writes to standard output, here the terminal itself: the whole help
  // without a stop and without one escape sequence, the terminal's reset
  // included; /N /R is the same.
  for (const char* ansi : {"/R", "/N"}) {
    SCOPED_TRACE(ansi);
    PtySession session(QVEL_BINARY, {ansi, "/R", "/H"}, terminal(25));
    ASSERT_TRUE(session.waitForExit()) << session.screen();
    EXPECT_EQ(session.exitStatus(), 0);
    EXPECT_EQ(session.occurrences(kPrompt), 0u);
    EXPECT_NE(session.screen().find(kHelpLastLine), std::string::npos) << session.screen();
    EXPECT_EQ(session.screen().find('\x1b'), std::string::npos) << session.screen();
  }
}

TEST(ScreensPty, VersionLineStandsAloneOnTheTerminal) {
  // Not a colour, not the exit path's blank: the line and its line end only.
  PtySession session(QVEL_BINARY, {"--version"}, terminal());
  ASSERT_TRUE(session.waitForExit()) << session.screen();
  EXPECT_EQ(session.exitStatus(), 0);
  EXPECT_EQ(session.screen(), "Quivel Pro 2.1\r\n");
}

TEST(ScreensPty, PauseAtEndOnlyWhenZCameBeforeTheBadArgument) {
  {
    SCOPED_TRACE("/Z first");
    PtySession session(QVEL_BINARY, {"/Z", "/Q"}, terminal());
    ASSERT_TRUE(session.waitFor(kTapAnyKey)) << session.screen();
    const std::string& screen = session.screen();
    EXPECT_LT(screen.find("Unrecognized parameter."), screen.find(kTapAnyKey));
    EXPECT_FALSE(session.waitForExit(200)) << "ended without a key";
  }
  {
    SCOPED_TRACE("/Z first, a key");
    PtySession session(QVEL_BINARY, {"/Z", "/Q"}, terminal());
    ASSERT_TRUE(session.waitFor(kTapAnyKey)) << session.screen();
    session.sendKeys("x");
    ASSERT_TRUE(session.waitForExit());
    EXPECT_EQ(session.exitStatus(), 1);
  }
  {
    SCOPED_TRACE("/Z after the bad argument");
    PtySession session(QVEL_BINARY, {"/Q", "/Z"}, terminal());
    ASSERT_TRUE(session.waitForExit()) << session.screen();
    EXPECT_EQ(session.exitStatus(), 1);
    EXPECT_NE(session.screen().find("Unrecognized parameter."), std::string::npos);
    EXPECT_EQ(session.screen().find(kTapAnyKey), std::string::npos);
  }
}

TEST(ScreensPty, ClearScreenComesFirstEvenInRedirectMode) {
  for (const char* mode : {"/N", "/R", "/Z"}) {
    SCOPED_TRACE(mode);
    PtySession session(QVEL_BINARY, {mode, "/C", "/P", "/J"}, terminal());
    if (std::string(mode) == "/Z") {
      ASSERT_TRUE(session.waitFor(kTapAnyKey)) << session.screen();
      session.sendKeys(" ");
    }
    ASSERT_TRUE(session.waitForExit()) << session.screen();
    const std::string& screen = session.screen();
    const size_t clear = screen.find("\x1b[2J");
    ASSERT_NE(clear, std::string::npos) << screen;
    EXPECT_LT(clear, screen.find("Quivel Pro 2.1"));
  }
}

}  // namespace
