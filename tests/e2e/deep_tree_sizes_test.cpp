// Directory sizes (/D) over a very deep chain of directories: the listing of
// the parent must still hold every entry that comes after the deep
// subdirectory, and the sizes must count the file at the bottom.
// The file view keeps a bounded number of open searches (256 long-name,
// 1024 classic), so a recursion that held one per level would lose them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

TEST(DeepTreeSizes, EntriesAfterADeepSubdirectoryAreListed) {
  const struct {
    const char* search;
    int depth;
    std::vector<std::string> arguments;
  } cases[] = {
      {"long-name", 300, {"/R", "/T", "/4", "/D", "C:\\A"}},
      {"classic", 1100, {"/R", "/T", "/4", "/D", "/WD", "C:\\A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    FixtureTree tree;
    std::string chain = "A";
    for (int level = 0; level < c.depth; ++level) chain += "/D";
    tree.file(chain + "/DEEP.TXT", 6);
    tree.file("A/AAA.TXT", 1);
    tree.file("A/ZZZ.TXT", 2);
    testing_support::RunOptions options;
    options.environment = testing_support::baseEnvironment();
    options.environment.push_back("QVELDRIVES=C=" + tree.root());
    options.workingDirectory = tree.root();
    const auto run = testing_support::runProgram(QVEL_BINARY, c.arguments, options);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(run.out.find("ZZZ      TXT      2"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("        5 files totaling 3 bytes (W/Dirs total: 9 bytes)"), std::string::npos)
        << run.out;
  }
}

}  // namespace
