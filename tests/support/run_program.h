// Runs a built program the way a user would, without a terminal: its own
// session (so it has no controlling terminal), a chosen working directory
// and environment, and its standard output and error captured.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
  int exitStatus = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string workingDirectory;          // empty: the test's own
  std::vector<std::string> environment;  // NAME=value; replaces the whole environment
  bool inheritEnvironment = false;       // start from the test's environment instead
  std::string standardInput;             // fed to the program, then closed
  // As the ordinary user when the test runs as root, so that permissions
  // apply; the program runs from a copy that user can reach, and the working
  // directory and what it lists must be reachable too (FixtureReach::everyone).
  bool asOrdinaryUser = false;
};

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

// The environment every end-to-end run starts from: a fixed time zone, no
// presets, no terminal.
std::vector<std::string> baseEnvironment();

// Runs the program from root with drive C: mapped to root, in the base
// environment and the extra variables.
ProgramRun runOnDriveC(const std::string& program, const std::string& root,
                       const std::vector<std::string>& arguments, const std::vector<std::string>& extra = {},
                       bool asOrdinaryUser = false);

}  // namespace testing_support
