// Q at the paging prompt ends the run in the middle of a listing; the batch
// file must still end with its trailer, holding the lines of every
// directory reported so far.
#include <gtest/gtest.h>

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

TEST(BatchQuit, QuitAtThePromptLeavesACompleteFile) {
  FixtureTree tree;
  const time_t when = testing_support::utcTime(2020, 6, 1, 12, 0, 0);
  // More entries than an 8-row screen holds in any layout, and a
  // subdirectory whose report the run never reaches.
  std::vector<std::string> expected;
  for (int i = 0; i < 100; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.TXT", i);
    tree.file(std::string("MANY/") + name, 1, when);
    expected.push_back(std::string("DEL C:\\MANY\\") + name + "\r\n");
  }
  tree.file("MANY/SUB/LATE.TXT", 1, when);
  expected.push_back("DEL C:\\MANY\\SUB\r\n");
  tree.dir("OUT", when);

  PtyOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("TERM=xterm");
  options.environment.push_back("QVELDRIVES=C=" + tree.root());
  options.workingDirectory = tree.path("OUT");
  options.rows = 8;
  PtySession session(QVEL_BINARY, {"C:\\MANY\\", "/S", "/BDEL"}, options);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("[Q] quits")) << session.screen();
  session.sendKeys("q");
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 0);

  const std::string file = testing_support::readFile(tree.path("OUT/QVELTEMP.BAT"));
  std::string lines;
  for (const std::string& line : expected) lines += line;
  const std::string body = "BREAK ON\r\n@ECHO ON\r\n" + lines + "@ECHO OFF\r\n\r\nECHO ";
  const size_t at = file.find(body);
  ASSERT_NE(at, std::string::npos) << file;
  EXPECT_EQ(file.substr(0, 11), "@ECHO OFF\r\n");
  const std::string ending = " Batch file ending.";
  ASSERT_GE(file.size(), ending.size());
  EXPECT_EQ(file.substr(file.size() - ending.size()), ending);
  EXPECT_EQ(file.find("LATE.TXT"), std::string::npos);
}

}  // namespace
