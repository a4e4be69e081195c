// A directory whose names can be read but whose entries cannot be looked up
// (read permission without search permission) holds nothing the user can
// see: it is reported like any other unreadable directory, with no entry of
// its own, "." included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

// qvel's standard output, run as an ordinary user without a terminal.
std::string runAsUser(const FixtureTree& tree, const std::vector<std::string>& arguments, int* status) {
  const testing_support::ProgramRun run =
      testing_support::runOnDriveC(QVEL_BINARY, tree.root(), arguments, {}, true);
  *status = run.exitStatus;
  return run.out;
}

// ".." and every other entry of a directory need search permission; "."
// must need it too, or a directory without it lists "." alone, counted as
// one file, where one without read permission reports no files.
TEST(UnsearchableDirectory, IsReportedLikeAnUnreadableOne) {
  const struct {
    const char* what;
    mode_t mode;
  } cases[] = {
      {"neither read nor search", 0},
      {"search without read", 0311},
      {"read without search", 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureTree tree(testing_support::FixtureReach::everyone);
    tree.file("A.TXT", 1);
    tree.file("SHUT/SECRET.TXT", 2);
    tree.dir("SHUT/INNER");
    tree.setMode("SHUT", c.mode);
    int status = -1;
    const std::string out = runAsUser(tree, {"/R", "/T", "/SA", "/4"}, &status);
    tree.setMode("SHUT", 0755);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("Path: C:\\SHUT\\*.*\n   *** No files found matching search criteria ***\n"),
              std::string::npos)
        << out;
    // A.TXT and SHUT in the drive's root; nothing of SHUT itself.
    EXPECT_NE(out.find("        2 file(s) consuming 1 bytes out of 2 directories scanned\n"),
              std::string::npos)
        << out;
  }
}

}  // namespace
