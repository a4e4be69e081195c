// What the command lines of the batch file name, where a wrong name makes
// the command act on other files when the batch runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

// A listed directory given by its long name, which holds blanks: every
// command line must still name the file as one word, or COMMAND.COM splits
// the path at its blanks (DEL C:\SUB FOLDER\A.TXT would delete in C:\SUB).
// The typed long path must not reach the batch lines with its blanks: the
// directory is named in a form without them.
TEST(ListedPathBatch, LongDirectoryNameIsWrittenAsOneWord) {
  FixtureTree tree;
  tree.file("Sub Folder/A.TXT", 1);
  tree.file("SUB/KEEP.TXT", 1);
  tree.dir("OUT");
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + tree.root());
  options.workingDirectory = tree.path("OUT");
  const auto run = testing_support::runProgram(QVEL_BINARY, {"/R", "/T", "C:\\Sub Folder", "/BDEL"}, options);
  ASSERT_EQ(run.exitStatus, 0);

  const std::string file = testing_support::readFile(tree.path("OUT/QVELTEMP.BAT"));
  std::vector<std::string> commands;
  for (size_t at = 0; at < file.size();) {
    const size_t end = file.find("\r\n", at);
    const std::string line = file.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.rfind("DEL ", 0) == 0) commands.push_back(line);
    if (end == std::string::npos) break;
    at = end + 2;
  }
  ASSERT_EQ(commands.size(), 1u) << file;
  const std::string& command = commands.front();
  EXPECT_EQ(command.find(' ', 4), std::string::npos) << command;
  EXPECT_EQ(command.rfind("DEL C:\\", 0), 0u) << command;
  EXPECT_EQ(command.substr(command.size() - 6), "\\A.TXT") << command;
}

// With /S the batch file, made in the current directory at the first report,
// is found again when the walk reaches that directory; a line for it would
// have the batch act on itself while it runs (DEL deletes the running batch).
TEST(ListedPathBatch, TheBatchFileNeverActsOnItself) {
  FixtureTree tree;
  tree.file("ROOT.TXT", 1);
  tree.file("SUB/A.TXT", 1);
  tree.file("OTHER/QVELTEMP.BAT", 1);  // another file of that name is listed as usual
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + tree.root());
  options.workingDirectory = tree.path("SUB");
  const auto run = testing_support::runProgram(QVEL_BINARY, {"/R", "/T", "/S", "/BDEL", "C:\\"}, options);
  ASSERT_EQ(run.exitStatus, 0);
  const std::string file = testing_support::readFile(tree.path("SUB/QVELTEMP.BAT"));
  EXPECT_NE(file.find("DEL C:\\SUB\\A.TXT\r\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("DEL C:\\SUB\\QVELTEMP.BAT"), std::string::npos) << file;
  EXPECT_NE(file.find("DEL C:\\OTHER\\QVELTEMP.BAT\r\n"), std::string::npos) << file;
}

}  // namespace
