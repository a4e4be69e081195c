// The batch file takes its name only when it is complete: a run that fills
// the disk, or one ended by Ctrl+C at the paging prompt, leaves the earlier
// file of that name as it was and nothing beside it; Q at the prompt ends a
// run well, and its file holds the lines of every directory reported so far
// and the trailer.
#include <dirent.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

const char kEarlier[] = "@ECHO OFF\r\nREM earlier\r\n";

// More lines than a one-page disk holds.
void manyFiles(FixtureTree& tree) {
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "TREE/F%04d.TXT", i);
    tree.file(name, 1);
  }
}

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* d = opendir(directory.c_str())) {
    while (const dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

TEST(BatchCommit, AFullDiskLeavesTheEarlierFileAndEndsWithStatusOne) {
  FixtureTree tree;
  manyFiles(tree);
  tree.dir("DISK");
  // In a mount namespace of its own, a tmpfs of two pages over DISK: the
  // earlier file takes one, the new file finds one page free. What the
  // disk holds after the run is read inside the namespace, where it lives.
  const std::string script =
      "mount --make-rprivate / 2>/dev/null; mount -t tmpfs -o size=8k tmpfs \"$1\" || exit 99\n"
      "printf '@ECHO OFF\\r\\nREM earlier\\r\\n' > \"$1/QVELTEMP.BAT\"\n"
      "cd \"$1\" && \"$2\" 'C:\\TREE\\' /R /BDEL >/dev/null\n"
      "echo \"status $?\"; ls -A \"$1\"; cat \"$1/QVELTEMP.BAT\"\n";
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("PATH=/usr/sbin:/usr/bin:/sbin:/bin");
  options.environment.push_back("QVELDRIVES=C=" + tree.root());
  const auto run = testing_support::runProgram(
      "/usr/bin/unshare", {"-m", "/bin/sh", "-c", script, "sh", tree.path("DISK"), QVEL_BINARY}, options);
  if (run.exitStatus == 99 || run.exitStatus == 1)
    GTEST_SKIP() << "no tmpfs in a mount namespace: " << run.err;
  EXPECT_EQ(run.out, std::string("status 1\nQVELTEMP.BAT\n") + kEarlier);
  EXPECT_EQ(run.err, "qvel: write error on the batch file QVELTEMP.BAT: No space left on device\n");
}

// Both keys at the prompt of an 8-row screen, in the middle of the first
// listing; the subdirectory's report is never reached.
TEST(BatchCommit, AtThePromptQKeepsWhatWasListedAndCtrlCKeepsTheEarlierFile) {
  const struct {
    const char* label;
    const char* keys;
    bool replaced;  // the new file took the name
  } cases[] = {{"Q", "q", true}, {"Ctrl+C", "\x03", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FixtureTree tree;
    const time_t when = testing_support::utcTime(2020, 6, 1, 12, 0, 0);
    std::string lines;
    for (int i = 0; i < 100; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d.TXT", i);
      tree.file(std::string("MANY/") + name, 1, when);
      lines += std::string("DEL C:\\MANY\\") + name + "\r\n";
    }
    tree.file("MANY/SUB/LATE.TXT", 1, when);
    lines += "DEL C:\\MANY\\SUB\r\n";
    tree.fileWithContent("OUT/QVELTEMP.BAT", kEarlier);

    testing_support::PtyOptions options;
    options.environment = testing_support::baseEnvironment();
    options.environment.push_back("TERM=xterm");
    options.environment.push_back("QVELDRIVES=C=" + tree.root());
    options.workingDirectory = tree.path("OUT");
    options.rows = 8;
    testing_support::PtySession session(QVEL_BINARY, {"C:\\MANY\\", "/S", "/BDEL"}, options);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("[Q] quits")) << session.screen();
    // The directory's lines are written by now, but not under the name.
    EXPECT_EQ(testing_support::readFile(tree.path("OUT/QVELTEMP.BAT")), kEarlier);
    session.sendKeys(c.keys);
    ASSERT_TRUE(session.waitForExit());
    EXPECT_EQ(namesIn(tree.path("OUT")), std::vector<std::string>{"QVELTEMP.BAT"});
    const std::string file = testing_support::readFile(tree.path("OUT/QVELTEMP.BAT"));
    if (!c.replaced) {
      EXPECT_EQ(session.terminatingSignal(), SIGINT);
      EXPECT_EQ(file, kEarlier);
      continue;
    }
    EXPECT_EQ(session.exitStatus(), 0);
    const std::string body = "BREAK ON\r\n@ECHO ON\r\n" + lines + "@ECHO OFF\r\n\r\nECHO ";
    EXPECT_NE(file.find(body), std::string::npos) << file;
    EXPECT_EQ(file.substr(0, 11), "@ECHO OFF\r\n");
    const std::string ending = " Batch file ending.";
    ASSERT_GE(file.size(), ending.size());
    EXPECT_EQ(file.substr(file.size() - ending.size()), ending);
    EXPECT_EQ(file.find("LATE.TXT"), std::string::npos);
  }
}

}  // namespace
