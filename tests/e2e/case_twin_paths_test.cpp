// A listed path is resolved as it is typed: where two host directories
// differ only in case, the walk, /D and every batch line act on the one the
// user named, while the heading and the batch header show the path in upper
// case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

TEST(CaseTwinPaths, TheTypedDirectoryIsListed) {
  FixtureTree tree;
  tree.file("PROJ/UPPER.TXT", 1);
  tree.file("PROJ/SUB/WRONG.TXT", 100);
  tree.file("Proj/mixed.txt", 2);
  tree.file("Proj/SUB/deep.txt", 6);
  tree.file("a/x/f1.txt", 3);
  tree.file("a/x/f2.txt", 4);
  tree.dir("A/X");
  tree.dir("OUT");
  struct Case {
    std::vector<std::string> arguments;
    std::string heading;                // the first path heading
    std::vector<std::string> listed;    // names the listing shows
    std::vector<std::string> unlisted;  // names of the other directory
    std::string batchLine;              // a line of the batch file
  };
  const Case cases[] = {
      {{"C:\\Proj"}, "Path: C:\\PROJ\\*.*", {"mixed.txt"}, {"UPPER.TXT"}, "DEL C:\\PROJ~1\\MIXED.TXT\r\n"},
      {{"C:\\Proj\\"}, "Path: C:\\PROJ\\*.*", {"mixed.txt"}, {"UPPER.TXT"}, "DEL C:\\PROJ~1\\MIXED.TXT\r\n"},
      {{"C:\\Proj\\*.TXT"},
       "Path: C:\\PROJ\\*.TXT",
       {"mixed.txt"},
       {"UPPER.TXT"},
       "DEL C:\\PROJ~1\\MIXED.TXT\r\n"},
      {{"C:\\PROJ"}, "Path: C:\\PROJ\\*.*", {"UPPER.TXT"}, {"mixed.txt"}, "DEL C:\\PROJ\\UPPER.TXT\r\n"},
      // The walk below the typed directory and its sizes stay in it.
      {{"C:\\Proj", "/S", "/D"},
       "Path: C:\\PROJ\\*.*",
       {"mixed.txt", "Path: C:\\PROJ\\SUB\\*.*", "deep.txt", "(W/Dirs total: 8 bytes)"},
       {"UPPER.TXT", "WRONG.TXT"},
       "DEL C:\\PROJ~1\\SUB\\DEEP.TXT\r\n"},
      {{"c:\\a\\x"},
       "Path: C:\\A\\X\\*.*",
       {"f1.txt", "f2.txt"},
       {"No files found"},
       "DEL C:\\A~1\\X\\F1.TXT\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front() + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
    std::vector<std::string> arguments = {"/R", "/T", "/BDEL"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    testing_support::RunOptions options;
    options.environment = testing_support::baseEnvironment();
    options.environment.push_back("QVELDRIVES=C=" + tree.root());
    options.workingDirectory = tree.path("OUT");
    const auto run = testing_support::runProgram(QVEL_BINARY, arguments, options);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find(c.heading + "\n"), std::string::npos) << run.out;
    for (const std::string& name : c.listed)
      EXPECT_NE(run.out.find(name), std::string::npos) << name << run.out;
    for (const std::string& name : c.unlisted)
      EXPECT_EQ(run.out.find(name), std::string::npos) << name << run.out;
    const std::string batch = testing_support::readFile(tree.path("OUT/QVELTEMP.BAT"));
    EXPECT_NE(batch.find("REM    " + c.heading.substr(6) + "\r\n"), std::string::npos) << batch;
    EXPECT_NE(batch.find(c.batchLine), std::string::npos) << batch;
    EXPECT_EQ(batch.find("UPPER.TXT") != std::string::npos, c.batchLine.find("UPPER") != std::string::npos)
        << batch;
  }
}

}  // namespace
