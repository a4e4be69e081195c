// Ctrl+Z at the lister's paging prompt and at the pause of /Z, under an
// interactive shell with job control, as a user at a terminal would do it:
// the shell gets the terminal back in its own mode and colours, and after
// fg the lister reads single keys again with its prompt shown once more.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/fixture_tree.h"
#include "tests/support/pty_session.h"

namespace {

using testing_support::FixtureTree;
using testing_support::PtySession;

constexpr char kShellPrompt[] = "READY$ ";

bool lineMode(const termios& mode) { return (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO); }

TEST(SuspendPty, CtrlZAndFgAtAKeyWait) {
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
