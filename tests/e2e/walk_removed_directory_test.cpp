// A directory removed while the walk of /S is inside it: the paging prompt
// holds the run in the middle of the directory's report, the test removes
// the directory from the host, and the walk must go on from what it had
// already read, report the vanished subdirectory like an empty one and list
// the rest of the tree.
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;
using testing_support::PtyOptions;
using testing_support::PtySession;

const char kPrompt[] = "[Enter] scrolls 1 line; [SPACE] scrolls 1 page; [P] ends pausing; [Q] quits";
const char kNoFiles[] = "   *** No files found matching search criteria ***";

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// What the user reads: the screen without its colour sequences.
std::string withoutColours(const std::string& screen) {
  std::string text;
  for (size_t at = 0; at < screen.size(); ++at) {
    if (screen[at] == '\x1b' && at + 1 < screen.size() && screen[at + 1] == '[') {
      at = screen.find('m', at);
      if (at == std::string::npos) break;
      continue;
    }
    text += screen[at];
  }
  return text;
}

TEST(WalkRemovedDirectory, TheWalkGoesOnPastADirectoryRemovedWhileItIsListed) {
  FixtureTree tree;
  for (int i = 0; i < 30; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "ALPHA/F%02d.TXT", i);
    tree.file(name, 1);
  }
  tree.file("ALPHA/INNER/I.TXT", 2);
  tree.file("ALPHA/INNER/DEEP/D.TXT", 3);
  tree.file("ZULU/Z.TXT", 4);

  PtyOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("TERM=xterm");
  options.environment.push_back("QVELDRIVES=C=" + tree.root());
  options.workingDirectory = tree.root();
  options.rows = 8;
  PtySession session(QVEL_BINARY, {"/SA", "/1", "/T"}, options);
  ASSERT_TRUE(session.started());

  // Page on until a prompt stands inside the report of ALPHA: its scan is
  // done, its subdirectory INNER not yet visited.
  size_t prompts = 1;
  for (;; ++prompts) {
    ASSERT_TRUE(session.waitFor(kPrompt, prompts)) << session.screen();
    if (session.screen().find("Path: C:\\ALPHA\\*.*") != std::string::npos) break;
    ASSERT_LT(prompts, 10u) << session.screen();
    session.sendKeys(" ");
  }
  ASSERT_EQ(session.screen().find("INNER\\*.*"), std::string::npos) << session.screen();
  ASSERT_EQ(nftw(tree.path("ALPHA").c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS), 0);

  session.sendKeys("p");
  ASSERT_TRUE(session.waitForExit()) << session.screen();
  EXPECT_EQ(session.exitStatus(), 0);
  const std::string screen = withoutColours(session.screen());
  // The rest of ALPHA's report comes from what the scan had read.
  EXPECT_NE(screen.find("F29      TXT"), std::string::npos) << screen;
  // INNER is gone: reported without files, and nothing below it is visited.
  const size_t inner = screen.find("Path: C:\\ALPHA\\INNER\\*.*");
  ASSERT_NE(inner, std::string::npos) << screen;
  EXPECT_NE(screen.find(kNoFiles, inner), std::string::npos) << screen;
  EXPECT_EQ(screen.find("DEEP\\*.*"), std::string::npos) << screen;
  // The walk goes on with the next directory and ends with the grand totals:
  // the start, ALPHA, ZULU and INNER scanned.
  const size_t zulu = screen.find("Path: C:\\ZULU\\*.*");
  ASSERT_NE(zulu, std::string::npos) << screen;
  EXPECT_LT(inner, zulu);
  EXPECT_NE(screen.find("Z        TXT", zulu), std::string::npos) << screen;
  EXPECT_NE(screen.find("4 directories scanned"), std::string::npos) << screen;
}

}  // namespace
