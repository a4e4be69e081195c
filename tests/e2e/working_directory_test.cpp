// The working directory the lister starts in, when it is not an ordinary
// one: removed while the shell stood in it, or deeper than the host's own
// limit on a path. The test process steps into it itself (a component at a
// time for the deep one, which no single path can name) and runs the
// program from there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Runs the lister from the test's current directory and steps back to
// where the test was before.
testing_support::ProgramRun runHere(int home, const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& extra) {
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.insert(options.environment.end(), extra.begin(), extra.end());
  const auto run = testing_support::runProgram(QVEL_BINARY, arguments, options);
  EXPECT_EQ(fchdir(home), 0);
  return run;
}

TEST(WorkingDirectory, ARemovedOneIsReportedAndNothingIsListed) {
  FixtureTree tree;
  tree.file("OUT/KEEP.TXT", 1);
  tree.dir("GONE");
  const int home = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(home, 0);
  const bool rootHadBatch = exists("/QVELTEMP.BAT");
  ASSERT_EQ(chdir(tree.path("GONE").c_str()), 0);
  ASSERT_EQ(rmdir(tree.path("GONE").c_str()), 0);
  // The default batch name (in the vanished directory) and one elsewhere:
  // neither may be written.
  const auto plain = runHere(home, {"/R", "/B"}, {"QVELDRIVES=C=" + tree.root()});
  ASSERT_EQ(chdir(tree.root().c_str()), 0);
  tree.dir("GONE");
  ASSERT_EQ(chdir(tree.path("GONE").c_str()), 0);
  ASSERT_EQ(rmdir(tree.path("GONE").c_str()), 0);
  const auto named =
      runHere(home, {"/R", "/S", "/BDEL"}, {"QVELDRIVES=C=" + tree.root(), "QVELBATCH=C:\\OUT\\X.BAT"});
  close(home);

  for (const auto& run : {plain, named}) {
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "qvel: cannot find the current directory: No such file or directory\n");
  }
  EXPECT_FALSE(exists(tree.path("OUT/X.BAT")));
  if (!rootHadBatch) {
    EXPECT_FALSE(exists("/QVELTEMP.BAT"));
  }
}

TEST(WorkingDirectory, OneDeeperThanTheHostLimitIsListed) {
  FixtureTree tree;
  char real[PATH_MAX];
  ASSERT_NE(realpath(tree.root().c_str(), real), nullptr);
  const std::string level(200, 'd');
  constexpr int kLevels = 50;  // over 10,000 bytes of host path
  const int home = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(home, 0);
  ASSERT_EQ(chdir(real), 0);
  std::string driveRoot = real;
  for (int i = 0; i < kLevels; ++i) {
    ASSERT_EQ(mkdir(level.c_str(), 0755), 0);
    ASSERT_EQ(chdir(level.c_str()), 0);
    if (i + 1 < kLevels) driveRoot += "/" + level;
  }
  ASSERT_GT(driveRoot.size() + 1 + level.size(), 10000u);
  const int file = open("HERE.TXT", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, "12345", 5), 5);
  close(file);

  // Drive C: is the level above: the working directory is C:\DDD...D.
  const auto run = runHere(home, {"/R", "/T", "/4"}, {"QVELDRIVES=C=" + driveRoot});
  // The chain comes down as it went up, since no path names its bottom.
  ASSERT_EQ(chdir(real), 0);
  for (int i = 0; i < kLevels; ++i) ASSERT_EQ(chdir(level.c_str()), 0);
  unlink("HERE.TXT");
  for (int i = 0; i < kLevels; ++i) {
    ASSERT_EQ(chdir(".."), 0);
    rmdir(level.c_str());
  }
  EXPECT_EQ(fchdir(home), 0);
  close(home);

  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string upper(level.size(), 'D');
  EXPECT_NE(run.out.find("C:\\" + upper + "\\"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("HERE     TXT      5"), std::string::npos) << run.out;
}

}  // namespace
