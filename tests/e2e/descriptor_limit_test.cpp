// Runs under a low limit on open descriptors (RLIMIT_NOFILE lowered in the
// child's shell before the lister starts): the view gives up the
// descriptors it keeps and lists every directory; where none can be had at
// all, each unread directory is reported by name and the run ends with
// status 1 instead of passing it off as empty.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

testing_support::ProgramRun runLimited(int limit, const std::string& root,
                                       const std::string& workingDirectory, const std::string& arguments) {
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + root);
  // The leak check of a sanitizer build needs descriptors of its own at exit.
  options.environment.push_back("ASAN_OPTIONS=detect_leaks=0");
  options.workingDirectory = workingDirectory;
  // Descriptors that the test itself inherited are closed first: the limit
  // is the lowest number a new one may not reach.
  const std::string script = "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n " + std::to_string(limit) +
                             " && exec \"$0\" " + arguments;
  return testing_support::runProgram("/bin/sh", {"-c", script, QVEL_BINARY}, options);
}

TEST(DescriptorLimit, TenDescriptorsStillListEveryDirectory) {
  FixtureTree tree;
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "D%03d/F%03d.TXT", i, i);
    tree.fileWithContent(name, "x\n");
  }
  const auto walk = runLimited(10, tree.root(), tree.root(), "/R /T /S 'C:\\'");
  EXPECT_EQ(walk.exitStatus, 0) << walk.err;
  EXPECT_EQ(walk.err, "");
  EXPECT_EQ(count(walk.out, ".TXT|"), 300u) << walk.out.substr(0, 2000);
  // The subtree sizes of /D, counted by several threads at once.
  const auto sizes = runLimited(10, tree.root(), tree.root(), "/R /T /D 'C:\\'");
  EXPECT_EQ(sizes.exitStatus, 0) << sizes.err;
  EXPECT_EQ(sizes.err, "");
  EXPECT_NE(sizes.out.find("(W/Dirs total: 600 bytes)"), std::string::npos) << sizes.out;
}

TEST(DescriptorLimit, DirectoriesLeftUnreadAreReportedByName) {
  FixtureTree tree;
  tree.file("ROOT.TXT", 1);
  tree.file("D1/A.TXT", 1);
  tree.file("D2/B.TXT", 1);
  tree.dir("OUT");
  // The batch file, opened for the root's listing, and its directory take
  // the two descriptors that five leave free: the walk below the root finds
  // none.
  const auto run = runLimited(5, tree.root(), tree.path("OUT"), "/R /T /S /BDEL 'C:\\'");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "qvel: cannot read directory C:\\D1\\: Too many open files\n"
            "qvel: cannot read directory C:\\D2\\: Too many open files\n"
            "qvel: cannot read directory C:\\OUT\\: Too many open files\n");
  // The batch file of the failed run was dropped.
  struct stat st;
  EXPECT_NE(stat(tree.path("OUT/QVELTEMP.BAT").c_str(), &st), 0);
}

}  // namespace
