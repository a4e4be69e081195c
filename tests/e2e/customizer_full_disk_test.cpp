// A save on a full disk: the file lies on a small tmpfs that is full, with
// a hole where its settings go on (the bytes after the first 30 of the
// block), so that the write of the block, and the write that puts it back,
// both stop with "No space left on device". The region still reads as it
// was, and that is what the customizer reports, with the cause, status 1.
// It needs root, to mount the tmpfs in a mount namespace of its own.
#include <unistd.h>

#include <string>

#include "tests/e2e/customizer_fixture.h"

namespace {

using namespace customizer_test;
using testing_support::FixtureTree;
using testing_support::readFile;

constexpr size_t kPage = 4096;
// The block starts this many bytes before the end of the file's first
// page: its marker and version lie there, the rest in the hole after it.
constexpr size_t kBlockInFirstPage = 30;
constexpr size_t kFileSize = 3 * kPage;

std::string window() {
  return std::string(reinterpret_cast<const char*>(&displaySettingsImage), kDisplaySettingsWindowSize);
}

TEST(CustomizerFullDisk, ARestoreThatWorkedIsReportedSoWithTheCause) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: it mounts a small tmpfs in a mount namespace of its own";
  FixtureTree tree;
  const std::string firstPage =
      std::string(kPage - kBlockInFirstPage, 'z') + window().substr(0, kBlockInFirstPage);
  tree.fileWithContent("first.page", firstPage);
  tree.dir("FULL");
  const std::string original = firstPage + std::string(kFileSize - kPage, '\0');
  const std::string script =
      "mount -t tmpfs -o size=64k qvelfull FULL || exit 77\n"
      "echo MOUNTED\n"
      "cp first.page FULL/d && truncate -s " +
      std::to_string(kFileSize) +
      " FULL/d || exit 78\n"
      "dd if=/dev/zero of=FULL/fill bs=4096 2>/dev/null\n"
      "'" QVELCUST_BINARY
      "' FULL/d\n"
      "status=$?\n"
      "cp FULL/d after && exit $status\n";
  testing_support::PtySession session(
      "/usr/bin/unshare", {"-m", "--propagation", "private", "sh", "-c", script}, terminalIn(tree.root()));
  if (!session.waitFor("MOUNTED", 1, 2000)) {
    session.waitForExit();
    GTEST_SKIP() << "a tmpfs could not be mounted here: " << session.screen();
  }
  ASSERT_TRUE(session.waitFor(kMainMenu)) << session.screen();
  const auto step = [&](const std::string& keys, const std::string& text) {
    const size_t before = session.occurrences(text);
    session.sendKeys(keys);
    return session.waitFor(text, before + 1);
  };
  ASSERT_TRUE(step("2", kDisplayOptions));
  ASSERT_TRUE(step("a", kDisplayOptions));
  ASSERT_TRUE(step("m", kMainMenu));
  ASSERT_TRUE(step("x", "* UNEXPECTED ERROR *  Internal return code = 4")) << session.screen();
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 1);
  const std::string& screen = session.screen();
  EXPECT_NE(screen.find("No space left on device"), std::string::npos) << screen;
  EXPECT_NE(screen.find("the file is as it was."), std::string::npos) << screen;
  EXPECT_EQ(screen.find("could not be put back"), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kUpdated), std::string::npos);
  EXPECT_EQ(readFile(tree.path("after")), original);
  EXPECT_EQ(readFile(tree.path("qvelbu.exe")), original);
}

}  // namespace
