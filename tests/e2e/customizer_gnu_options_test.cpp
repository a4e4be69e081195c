// The customizer's --help and --version: as for the lister, only the whole,
// lower-case argument alone; anything else stays a file name or a usage
// error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;
using testing_support::ProgramRun;

ProgramRun customize(const FixtureTree& tree, const std::vector<std::string>& arguments) {
  testing_support::RunOptions options;
  options.workingDirectory = tree.root();
  options.environment = testing_support::baseEnvironment();
  return testing_support::runProgram(QVELCUST_BINARY, arguments, options);
}

TEST(CustomizerGnuOptions, HelpAndVersionAnswerOnStandardOutput) {
  FixtureTree tree;
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string outStart;  // what standard output begins with
  } cases[] = {
      {{"--help"}, 0, "Usage: qvelcust FILE\n"},
      {{"--version"}, 0, "Quivel Pro Customizer 1.0.3\n"},
      // Upper case is a file name, as --HELP is a path for the lister.
      {{"--HELP"}, 254, "\nUNABLE TO OPEN --HELP\n"},
      // Not alone: the usage screen of a wrong argument count.
      {{"--help", "d"}, 254, "\nQuivel Pro Customizer\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " of " + std::to_string(c.arguments.size()));
    const ProgramRun run = customize(tree, c.arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart) << run.out;
    EXPECT_EQ(run.err, "");
  }
  EXPECT_EQ(customize(tree, {"--version"}).out, "Quivel Pro Customizer 1.0.3\n");
}

TEST(CustomizerGnuOptions, AnAnswerThatCannotBeWrittenIsAFailure) {
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  const ProgramRun run = testing_support::runProgram(
      "/bin/sh", {"-c", std::string("exec '") + QVELCUST_BINARY + "' --version >/dev/full"}, options);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "qvelcust: standard output: No space left on device\n");
}

}  // namespace
