// Runs under a low limit on open descriptors (RLIMIT_NOFILE lowered in the
// child's shell before the lister starts): the view gives up the
// descriptors it keeps and lists every directory; where none can be had at
// all, each unread directory is reported by name and the run ends with
// status 1 instead of passing it off as empty.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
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

// The lister run through the shell, which first applies limits (e.g.
// "ulimit -n 5", "ulimit -v 60000") or prefixes a command (e.g. "taskset -c 0").
testing_support::ProgramRun runShaped(const std::string& limits, const std::string& prefix,
                                      const std::string& root, const std::string& workingDirectory,
                                      const std::string& arguments) {
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + root);
  // The leak check of a sanitizer build needs descriptors of its own at exit.
  options.environment.push_back("ASAN_OPTIONS=detect_leaks=0");
  options.workingDirectory = workingDirectory;
  // Descriptors that the test itself inherited are closed first: the limit
  // is the lowest number a new one may not reach.
  const std::string script = "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; " +
                             (limits.empty() ? "true" : limits) + " && exec " + prefix + " \"$0\" " +
                             arguments;
  return testing_support::runProgram("/bin/sh", {"-c", script, QVEL_BINARY}, options);
}

testing_support::ProgramRun runLimited(int limit, const std::string& root,
                                       const std::string& workingDirectory, const std::string& arguments) {
  return runShaped("ulimit -n " + std::to_string(limit), "", root, workingDirectory, arguments);
}

// The listing without the lines that change from one run to the next.
std::string steadyLines(const std::string& out) {
  std::string kept;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(at, end - at);
    if (line.find("Output generated") == std::string::npos && line.find("free out of") == std::string::npos)
      kept += line + "\n";
    at = end + 1;
  }
  return kept;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizer's shadow memory needs far more address space
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// With few descriptors or little address space, the worker threads give way
// (fewer of them, down to none) and the run lists and counts exactly what
// one thread does: every size a number that was counted, status 0.
TEST(ResourceLimits, SubtreeSizesUnderLimitsAreThoseOfOneThread) {
  if (std::system("taskset -c 0 true >/dev/null 2>&1") != 0) GTEST_SKIP() << "taskset is not installed";
  FixtureTree tree;
  for (int i = 0; i < 300; ++i)
    for (int j = 0; j < 100; ++j) {
      char name[48];
      std::snprintf(name, sizeof name, "folder %03d/file %03d.txt", i, j);
      tree.fileWithContent(name, std::string(static_cast<size_t>(j % 7), 'x'));
    }
  const std::string arguments = "/R /S /D 'C:\\'";
  const auto one = runShaped("", "taskset -c 0", tree.root(), "/", arguments);
  ASSERT_EQ(one.exitStatus, 0) << one.err;
  ASSERT_NE(one.out.find("FOLDER~1"), std::string::npos);
  struct Case {
    const char* limits;
    bool needsAddressSpace;
  };
  const Case cases[] = {
      {"ulimit -n 5", false}, {"ulimit -n 8", false}, {"ulimit -v 60000", true}, {"ulimit -v 40000", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limits);
    if (c.needsAddressSpace && kSanitized) continue;
    for (int run = 0; run < 3; ++run) {
      const auto limited = runShaped(c.limits, "", tree.root(), "/", arguments);
      EXPECT_EQ(limited.exitStatus, 0) << limited.err;
      EXPECT_EQ(limited.err, "");
      EXPECT_EQ(steadyLines(limited.out), steadyLines(one.out));
    }
  }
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
