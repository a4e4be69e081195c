// A '+' in a listed directory's long name: COPY reads "A+B" as two files to
// join, so COPY C:\A+B\F.TXT A: would copy C:\A and B\F.TXT together. The
// batch lines must name such a directory by its alias (A_B~1), which never
// holds a '+'.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

// COPY reads a '+' as joining two files, so a path component with one
// takes its alias in the batch lines.
TEST(BatchPathPlus, DirectoryWithAPlusIsNamedByItsAlias) {
  FixtureTree tree;
  tree.file("a+b/F.TXT", 1);
  tree.dir("OUT");
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + tree.root());
  options.workingDirectory = tree.path("OUT");
  const auto run = testing_support::runProgram(QVEL_BINARY, {"/R", "/T", "/BCOPY ^ A:", "C:\\a+b"}, options);
  ASSERT_EQ(run.exitStatus, 0);
  const std::string file = testing_support::readFile(tree.path("OUT/QVELTEMP.BAT"));
  EXPECT_NE(file.find("\r\nCOPY C:\\A_B~1\\F.TXT A:\r\n"), std::string::npos) << file;
}

}  // namespace
