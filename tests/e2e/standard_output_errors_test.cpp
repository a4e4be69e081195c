// Standard output that cannot be written: a full device, and a pipe whose
// reader has gone while SIGPIPE is ignored, end the run with one report on
// standard error and status 1, and the walk stops there; with SIGPIPE at
// its default the run ends by the signal, quietly, as any tool in a pipe.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

// Many directories, far more listing than a pipe holds, and ZZZ, the last
// that the walk of /S enters.
void manyDirectories(FixtureTree& tree) {
  for (int i = 0; i < 400; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "D%04d/FILE.TXT", i);
    tree.file(name, 1);
  }
  tree.file("ZZZ/LAST.TXT", 1);
}

// Runs a shell script with the lister as $0, drive C: mapped to root.
testing_support::ProgramRun runScript(const std::string& script, const std::string& root,
                                      const std::vector<std::string>& arguments = {}) {
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("PATH=/usr/bin:/bin");
  options.environment.push_back("QVELDRIVES=C=" + root);
  std::vector<std::string> all = {"-c", script, QVEL_BINARY};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return testing_support::runProgram("/bin/sh", all, options);
}

TEST(StandardOutputErrors, AFullDeviceIsReported) {
  FixtureTree tree;
  manyDirectories(tree);
  const struct {
    const char* label;
    const char* arguments;
  } cases[] = {
      {"a short listing, failing at the end", "'C:\\ZZZ\\' /R"},
      {"a long walk, failing in its middle", "'C:\\' /R /S"},
      {"the ANSI form", "'C:\\ZZZ\\' /N"},
      {"the version line", "--version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto run =
        runScript(std::string("\"$0\" ") + c.arguments + " >/dev/full; echo \"status $?\"", tree.root());
    EXPECT_EQ(run.out, "status 1\n");
    EXPECT_EQ(run.err, "qvel: write error: No space left on device\n");
  }
}

TEST(StandardOutputErrors, AClosedPipeStopsTheWalk) {
  FixtureTree tree;
  manyDirectories(tree);
  const std::string lastDirectory = tree.path("ZZZ");
  const struct {
    const char* label;
    const char* trap;
    const char* expected;
  } cases[] = {
      {"SIGPIPE ignored", "trap '' PIPE; ", "qvel: write error: Broken pipe\nstatus 1\n"},
      {"SIGPIPE at its default", "", "status 141\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Whether the walk ever entered its last directory.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, lastDirectory.c_str(), IN_OPEN), 0);
    const auto run =
        runScript(std::string(c.trap) +
                      "{ \"$0\" 'C:\\' /R /S 2>\"$1\"; echo \"status $?\" >>\"$1\"; } | head -c 100 "
                      ">/dev/null; cat \"$1\"",
                  tree.root(), {tree.path("report")});
    EXPECT_EQ(run.out, c.expected);
    char events[4096];
    EXPECT_LE(read(watch, events, sizeof events), 0) << "the walk went on to its last directory";
    close(watch);
  }
}

}  // namespace
