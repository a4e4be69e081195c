// A tree whose host paths grow past the host's own path limit (4096 bytes):
// the walk of /S still lists every directory and /D still counts every
// file, since nothing inside the walk or the size recursion may be cut or
// skipped for its length.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

constexpr int kLevels = 25;
const std::string kLevelName(200, 'd');  // 25 levels: over 5000 bytes of host path

// Makes the chain below root with descriptors, since no single host path
// can name its lower levels, and puts BOTTOM.TXT of 7 bytes at its end.
void makeChain(const std::string& root) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < kLevels; ++level) {
    ASSERT_EQ(mkdirat(fd, kLevelName.c_str(), 0755), 0);
    const int next = openat(fd, kLevelName.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  const int file = openat(fd, "BOTTOM.TXT", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, "1234567", 7), 7);
  close(file);
  close(fd);
}

// Removes the chain the same way, deepest level first.
void removeChain(int parent, int level) {
  const int fd = openat(parent, kLevelName.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  if (level + 1 < kLevels) removeChain(fd, level + 1);
  unlinkat(fd, "BOTTOM.TXT", 0);
  close(fd);
  unlinkat(parent, kLevelName.c_str(), AT_REMOVEDIR);
}

TEST(DeepHostPath, EveryLevelIsWalkedAndCounted) {
  FixtureTree tree;
  makeChain(tree.root());
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + tree.root());
  options.workingDirectory = tree.root();
  const auto run = testing_support::runProgram(QVEL_BINARY, {"/R", "/T", "/S", "/D", "/4", "C:\\"}, options);
  const int root = open(tree.root().c_str(), O_RDONLY | O_DIRECTORY);
  removeChain(root, 0);
  close(root);

  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.out.find("BOTTOM   TXT      7"), std::string::npos) << run.out;
  // The drive's root holds only the chain's first directory, of 7 bytes.
  EXPECT_NE(run.out.find("        1 files totaling 0 bytes (W/Dirs total: 7 bytes)\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(" consuming 7 bytes out of 26 directories scanned\n"), std::string::npos) << run.out;
}

}  // namespace
