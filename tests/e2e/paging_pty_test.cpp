// Paging on a real terminal: paging_probe prints numbered lines through the
// channel and ends each with endLine, on a pseudo-terminal of a given size.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/fixture_tree.h"
#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;

const std::string kProbe = std::string(QVEL_TEST_PROGRAM_DIR) + "/paging_probe";
const std::string kPrompt = "[Enter] scrolls 1 line; [SPACE] scrolls 1 page; [P] ends pausing; [Q] quits";

PtyOptions terminal(unsigned short rows) {
  PtyOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("TERM=xterm");
  options.rows = rows;
  return options;
}

std::string line(int n) {
  char text[16];
  snprintf(text, sizeof text, "line %03d", n);
  return text;
}

// The terminal as a shell leaves it for the next program: line input with
// echo, CR read as a line end, signals from the keyboard.
void expectTerminalRestored(const PtySession& session) {
  const termios mode = session.mode();
  EXPECT_TRUE(mode.c_lflag & ICANON);
  EXPECT_TRUE(mode.c_lflag & ECHO);
  EXPECT_TRUE(mode.c_lflag & ISIG);
  EXPECT_TRUE(mode.c_iflag & ICRNL);
}

// Waits for the prompt to stand after `lastLine`, and for no later line.
void expectPromptAfter(PtySession& session, int lastLine, size_t promptCount) {
  ASSERT_TRUE(session.waitFor(kPrompt, promptCount)) << session.screen();
  const std::string& screen = session.screen();
  const size_t prompt = screen.rfind(kPrompt);
  EXPECT_NE(screen.rfind(line(lastLine), prompt), std::string::npos) << screen;
  EXPECT_EQ(screen.find(line(lastLine + 1)), std::string::npos) << screen;
}

TEST(PagingPty, EnterSpaceAndPGiveOneLineAPageAndNoMoreStops) {
  PtySession session(kProbe, {"100"}, terminal(25));
  ASSERT_TRUE(session.started());
  // 25 rows: the first stop follows the 24th line end, in the last row.
  expectPromptAfter(session, 24, 1);
  session.sendKeys("\r");
  expectPromptAfter(session, 25, 2);
  session.sendKeys(" ");
  expectPromptAfter(session, 49, 3);
  session.sendKeys("p");
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 0);
  EXPECT_EQ(session.occurrences(kPrompt), 3u);
  EXPECT_NE(session.screen().find(line(100)), std::string::npos);
  expectTerminalRestored(session);
}

TEST(PagingPty, PromptIsErasedAndTheLineGoesOnInItsRow) {
  PtySession session(kProbe, {"30"}, terminal(25));
  expectPromptAfter(session, 24, 1);
  session.sendKeys(" ");
  ASSERT_TRUE(session.waitFor(line(25)));
  const std::string erase = "\r" + std::string(77, ' ') + "\r";
  const std::string& screen = session.screen();
  const size_t prompt = screen.find(kPrompt);
  const size_t erased = screen.find(erase, prompt);
  ASSERT_NE(erased, std::string::npos) << screen;
  EXPECT_LT(erased, screen.find(line(25)));
  session.sendKeys("q");
  ASSERT_TRUE(session.waitForExit());
}

TEST(PagingPty, AFiftyRowTerminalStopsAfterFortyNineLineEnds) {
  PtySession session(kProbe, {"120"}, terminal(50));
  expectPromptAfter(session, 49, 1);
  session.sendKeys(" ");
  expectPromptAfter(session, 98, 2);
  session.sendKeys("Q");
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 0);
}

TEST(PagingPty, QuitEndsTheRunAtOnceWithTheTerminalRestored) {
  for (const char* key : {"q", "Q"}) {
    SCOPED_TRACE(key);
    PtySession session(kProbe, {"100"}, terminal(25));
    expectPromptAfter(session, 24, 1);
    session.sendKeys(key);
    ASSERT_TRUE(session.waitForExit());
    EXPECT_EQ(session.exitStatus(), 0);
    EXPECT_EQ(session.screen().find(line(25)), std::string::npos);
    // The terminal's own colours come back at the very end.
    const std::string& screen = session.screen();
    ASSERT_GE(screen.size(), 4u);
    EXPECT_EQ(screen.substr(screen.size() - 4), "\x1b[0m");
    expectTerminalRestored(session);
  }
}

TEST(PagingPty, FunctionKeyCountsAsAnyKeyAndItsSecondCodeAnswersTheNextPrompt) {
  // F2 arrives as ESC O Q: its letter must not quit. Like DOS's two codes
  // (0 and the scan code), the key answers two prompts, each as a page.
  PtySession session(kProbe, {"100"}, terminal(25));
  expectPromptAfter(session, 24, 1);
  session.sendKeys("\x1bOQ");
  expectPromptAfter(session, 72, 3);
  session.sendKeys("q");
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 0);
}

TEST(PagingPty, OffUnderRedirectAndNoPause) {
  for (const char* option : {"R", "P"}) {
    SCOPED_TRACE(option);
    PtySession session(kProbe, {option, "100"}, terminal(25));
    ASSERT_TRUE(session.waitForExit());
    EXPECT_EQ(session.exitStatus(), 0);
    EXPECT_EQ(session.occurrences(kPrompt), 0u);
    EXPECT_NE(session.screen().find(line(100)), std::string::npos);
  }
}

TEST(PagingPty, AnsiModeStillPagesOnTheConsole) {
  PtySession session(kProbe, {"N", "100"}, terminal(25));
  expectPromptAfter(session, 24, 1);
  // The prompt in the border colour (green), as an ANSI sequence.
  EXPECT_NE(session.screen().find("\x1b[0;40;32m" + kPrompt), std::string::npos);
  session.sendKeys("q");
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 0);
}

TEST(PagingPty, SignalsAtThePromptRestoreTheTerminal) {
  struct Case {
    const char* name;
    bool typed;  // Ctrl+C typed on the terminal, or the signal sent to the process
    int signal;
  } cases[] = {
      {"Ctrl+C", true, SIGINT},
      {"SIGTERM", false, SIGTERM},
      {"SIGHUP", false, SIGHUP},
      {"SIGQUIT", false, SIGQUIT},
  };
  // SIGQUIT's default action dumps core; no core files in the build folder.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(kProbe, {"100"}, terminal(25));
    expectPromptAfter(session, 24, 1);
    {
      const termios waiting = session.mode();
      EXPECT_FALSE(waiting.c_lflag & ECHO);
      EXPECT_FALSE(waiting.c_lflag & ICANON);
    }
    if (c.typed)
      session.sendKeys("\x03");
    else
      kill(session.pid(), c.signal);
    ASSERT_TRUE(session.waitForExit());
    EXPECT_EQ(session.terminatingSignal(), c.signal);
    expectTerminalRestored(session);
  }
}

}  // namespace

namespace {

TEST(PagingPty, QuitSkipsTheEndOfRunPause) {
  // Q ends the run at once: under /Z the pause at the end is not shown, and
  // no key is waited for.
  PtySession session(kProbe, {"Z", "100"}, terminal(25));
  expectPromptAfter(session, 24, 1);
  session.sendKeys("q");
  ASSERT_TRUE(session.waitForExit()) << session.screen();
  EXPECT_EQ(session.exitStatus(), 0);
  EXPECT_EQ(session.screen().find("[Tap any key to quit.]"), std::string::npos) << session.screen();
  expectTerminalRestored(session);
}

}  // namespace

// Ctrl+Z at the lister's paging prompt and at the pause of /Z, under an
// interactive shell with job control, as a user at a terminal would do it:
// the shell gets the terminal back in its own mode and colours, and after
// fg the lister reads single keys again with its prompt shown once more.
namespace {

using testing_support::FixtureTree;

constexpr char kShellPrompt[] = "READY$ ";

bool lineMode(const termios& mode) { return (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO); }

TEST(PagingPty, CtrlZAndFgAtAKeyWait) {
  if (access("/bin/dash", X_OK) != 0) GTEST_SKIP() << "no dash";
  FixtureTree tree;
  for (int i = 0; i < 30; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "MANY/F%03d.TXT", i);
    tree.file(name, 1);
  }
  const struct {
    const char* label;
    const char* arguments;
    const char* waitText;
  } cases[] = {
      {"paging prompt", "'C:\\MANY\\' /4", "[Q] quits"},
      {"pause of /Z", "'C:\\MANY\\' /P /Z", "[Tap any key to quit.]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing_support::PtyOptions options;
    options.environment = {"TZ=UTC", "TERM=xterm", "PATH=/usr/bin:/bin", std::string("PS1=") + kShellPrompt,
                           "QVELDRIVES=C=" + tree.root()};
    options.rows = 8;
    PtySession shell("/bin/dash", {"-i"}, options);
    ASSERT_TRUE(shell.started());
    ASSERT_TRUE(shell.waitFor(kShellPrompt)) << shell.screen();
    shell.sendKeys(std::string(QVEL_BINARY) + " " + c.arguments + "\n");
    ASSERT_TRUE(shell.waitFor(c.waitText)) << shell.screen();
    EXPECT_FALSE(lineMode(shell.mode()));

    const size_t stopAt = shell.screen().size();
    shell.sendKeys("\x1a");
    ASSERT_TRUE(shell.waitFor(kShellPrompt, 2)) << shell.screen();
    // The colours were reset before the shell's prompt, and the shell reads
    // lines with echo again.
    const std::string afterStop = shell.screen().substr(stopAt);
    EXPECT_NE(afterStop.find("\x1b[0m"), std::string::npos) << afterStop;
    EXPECT_LT(afterStop.find("\x1b[0m"), afterStop.find(kShellPrompt)) << afterStop;
    EXPECT_TRUE(lineMode(shell.mode()));

    shell.sendKeys("fg\n");
    ASSERT_TRUE(shell.waitFor(c.waitText, 2)) << shell.screen();
    EXPECT_FALSE(lineMode(shell.mode()));
    // One key goes on at once, without Enter.
    shell.sendKeys("q");
    ASSERT_TRUE(shell.waitFor(kShellPrompt, 3)) << shell.screen();
    EXPECT_TRUE(lineMode(shell.mode()));
    shell.sendKeys("exit\n");
    EXPECT_TRUE(shell.waitForExit());
  }
}

}  // namespace
