// The drive summary at the end of a listing: free and total space of the
// mapped drive's file system, its volume label, and an unmapped drive.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;
using testing_support::ProgramRun;

ProgramRun runListing(const FixtureTree& tree, const std::vector<std::string>& arguments) {
  return testing_support::runOnDriveC(QVEL_BINARY, tree.root(), arguments);
}

// The line of the output that holds the text, without its line end.
std::string lineWith(const std::string& out, const std::string& text) {
  const size_t at = out.find(text);
  if (at == std::string::npos) return "";
  const size_t begin = out.rfind('\n', at) + 1;
  return out.substr(begin, out.find('\n', at) - begin);
}

// Whether some label link names the file system that holds the path.
bool fileSystemHasLabel(const std::string& path) {
  struct stat target {};
  if (stat(path.c_str(), &target) != 0) return false;
  DIR* labels = opendir("/dev/disk/by-label");
  if (labels == nullptr) return false;
  bool found = false;
  while (dirent* entry = readdir(labels)) {
    struct stat device {};
    const std::string link = std::string("/dev/disk/by-label/") + entry->d_name;
    if (entry->d_name[0] != '.' && stat(link.c_str(), &device) == 0 && device.st_rdev == target.st_dev)
      found = true;
  }
  closedir(labels);
  return found;
}

// printByteCount's two forms: bytes up to 999,999, megabytes above.
std::string byteCount(unsigned long long bytes) {
  char text[64];
  if (bytes <= 999999)
    std::snprintf(text, sizeof text, "%llu bytes", bytes);
  else
    std::snprintf(text, sizeof text, "%.3f MB", static_cast<double>(bytes) * 0.000001);
  return text;
}

TEST(DriveSummary, MappedDriveShowsItsSpaceAndLabel) {
  FixtureTree tree;
  tree.file("A.TXT", 1);
  const ProgramRun run = runListing(tree, {"/R", "/T"});
  ASSERT_EQ(run.exitStatus, 0);
  const std::string line = lineWith(run.out, " free out of ");
  ASSERT_FALSE(line.empty()) << run.out;

  struct statvfs figures {};
  ASSERT_EQ(statvfs(tree.root().c_str(), &figures), 0);
  const unsigned long long total = static_cast<unsigned long long>(figures.f_blocks) * figures.f_frsize;
  const unsigned long long free = static_cast<unsigned long long>(figures.f_bavail) * figures.f_frsize;

  // The free space may move while other tests write; the total does not.
  const std::string tail = " free out of " + byteCount(total) + " on Drive C:";
  const size_t tailAt = line.find(tail);
  ASSERT_NE(tailAt, std::string::npos) << line << "\nexpected: " << tail;
  const std::string shownFree = line.substr(0, tailAt);
  const std::string expectedFree = byteCount(free);
  if (free > 999999) {
    ASSERT_EQ(shownFree.substr(shownFree.size() - 3), " MB") << shownFree;
    const double shownMegabytes = std::stod(shownFree);
    EXPECT_NEAR(shownMegabytes, static_cast<double>(free) * 0.000001, 256.0) << shownFree;
  } else {
    EXPECT_EQ(shownFree, expectedFree);
  }

  const std::string label = line.substr(tailAt + tail.size());
  if (fileSystemHasLabel(tree.root()))
    EXPECT_EQ(label.rfind(" Volume label: ", 0), 0u) << label;
  else
    EXPECT_EQ(label, " <No volume label>");
}

TEST(DriveSummary, UnmappedDriveIsInvalid) {
  FixtureTree tree;
  const ProgramRun run = runListing(tree, {"/R", "/T", "Q:\\"});
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.out.find("   *** No files found matching search criteria ***\n"), std::string::npos)
      << run.out;
  // Only the message, no figures and no label.
  EXPECT_EQ(lineWith(run.out, "Invalid drive"), "   (Invalid drive specified)");
  EXPECT_EQ(run.out.find("Volume label"), std::string::npos);
  EXPECT_EQ(run.out.find("No volume label"), std::string::npos);
}

TEST(DriveSummary, StandsOnALineOfItsOwnWhenNothingIsReported) {
  // /SAO: one directory, and no report at all when nothing matches; the
  // banner's line must still end before the summary.
  FixtureTree tree;
  tree.file("A.TXT", 1);
  for (const char* emptyDirs : {"/SAO", "/SO"}) {
    SCOPED_TRACE(emptyDirs);
    const ProgramRun run = runListing(tree, {"/R", "/T", emptyDirs, "*.XYZ"});
    EXPECT_EQ(run.exitStatus, 0);
    const std::string line = lineWith(run.out, " free out of ");
    EXPECT_EQ(line.find("Quivel Pro"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("A color directory lister for DOS\n"), std::string::npos) << run.out;
  }
}

TEST(DriveSummary, MinimumOutputLeavesItOut) {
  FixtureTree tree;
  tree.file("A.TXT", 1);
  const ProgramRun run = runListing(tree, {"/R", "/T", "/M"});
  EXPECT_EQ(run.out.find(" free out of "), std::string::npos) << run.out;
}

}  // namespace
