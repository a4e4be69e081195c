// The file being customized, touched by other programs during a session: a
// second customizer is refused while the first holds its lock, and at the
// save the name must still name the file that was opened and the block
// must still read as it did at the start; otherwise nothing is written, no
// backup is made and the status is 1. A change elsewhere in the file is no
// conflict.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/e2e/customizer_fixture.h"

namespace {

using namespace customizer_test;
using testing_support::FixtureTree;
using testing_support::readFile;

constexpr char kReplaced[] = " was replaced, moved or removed while it was open here.";
constexpr char kChangedInPlace[] = "Another program changed the settings in ";
constexpr char kNothingWritten[] = "Nothing was written to it.  Run QVELCUST on it again to customize it.";
constexpr char kLocked[] = "UNABLE TO LOCK ";

// Overwrites bytes of the file in place, as another program would.
void writeInPlace(const std::string& path, size_t offset, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
            static_cast<ssize_t>(bytes.size()));
  close(fd);
}

size_t markerOffset() { return listerImage().find(markerText()); }

TEST(CustomizerOtherPrograms, ASaveRefusesAFileThatIsNoLongerTheOneItOpened) {
  const std::string image = listerImage();
  std::string changedBlock = image;
  changedBlock[markerOffset() + offsetof(DisplaySettingsBlock, directoryColor)] = 4;
  std::string changedTail = image;
  changedTail.back() ^= 1;
  struct Case {
    const char* name;
    // What another program does to the tree while the session is open.
    std::function<void(FixtureTree&)> meanwhile;
    const char* message;  // empty: the save works
    // What d then holds, "" where nothing stands at the name.
    std::string expected;
  } cases[] = {
      {"replaced by another file (mv d.new d)",
       [&](FixtureTree& tree) {
         tree.fileWithContent("d.new", image);
         ASSERT_EQ(std::rename(tree.path("d.new").c_str(), tree.path("d").c_str()), 0);
       },
       kReplaced, image},
      {"renamed away", [](FixtureTree& tree) { std::rename(tree.path("d").c_str(), tree.path("e").c_str()); },
       kReplaced, ""},
      {"removed", [](FixtureTree& tree) { unlink(tree.path("d").c_str()); }, kReplaced, ""},
      {"its settings changed in place",
       [](FixtureTree& tree) {
         writeInPlace(tree.path("d"), markerOffset() + offsetof(DisplaySettingsBlock, directoryColor),
                      std::string(1, '\x04'));
       },
       kChangedInPlace, changedBlock},
      {"a byte outside the settings changed in place",
       [&](FixtureTree& tree) {
         writeInPlace(tree.path("d"), image.size() - 1, changedTail.substr(image.size() - 1));
       },
       "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureTree tree;
    copyLister(tree, "d");
    CustomizerRun run({"d"}, terminalIn(tree.root()));
    ASSERT_TRUE(run.waitFor(kMainMenu)) << run.screen();
    ASSERT_TRUE(run.step("2", kDisplayOptions));
    ASSERT_TRUE(run.step("a", kDisplayOptions));
    ASSERT_TRUE(run.step("m", kMainMenu));
    c.meanwhile(tree);
    if (!*c.message) {
      ASSERT_TRUE(run.step("x", kUpdated)) << run.screen();
      EXPECT_EQ(run.finish(), 0);
      EXPECT_EQ(readFile(tree.path("qvelbu.exe")), changedTail) << "the backup is the file as it stood";
      EXPECT_EQ(static_cast<int>(blockIn(readFile(tree.path("d"))).block.directoryColor), 12);
      continue;
    }
    ASSERT_TRUE(run.step("x", c.message)) << run.screen();
    EXPECT_EQ(run.finish(), 1);
    EXPECT_TRUE(run.waitFor(kNothingWritten)) << run.screen();
    EXPECT_EQ(run.pty().occurrences(kUpdated), 0u);
    EXPECT_EQ(access(tree.path("qvelbu.exe").c_str(), F_OK), -1) << "no backup of a file no longer there";
    if (c.expected.empty()) {
      EXPECT_EQ(access(tree.path("d").c_str(), F_OK), -1);
    } else {
      EXPECT_EQ(readFile(tree.path("d")), c.expected);
    }
    if (std::string(c.name) == "renamed away") {
      EXPECT_EQ(readFile(tree.path("e")), image);
    }
  }
}

TEST(CustomizerOtherPrograms, ASecondSessionOnTheSameFileIsRefused) {
  FixtureTree tree;
  const std::string d = copyLister(tree, "d");
  ASSERT_EQ(link(d.c_str(), tree.path("hard").c_str()), 0);
  CustomizerRun first({"d"}, terminalIn(tree.root()));
  ASSERT_TRUE(first.waitFor(kMainMenu)) << first.screen();
  // By its name and through another name of the same file.
  for (const char* name : {"d", "./hard"}) {
    SCOPED_TRACE(name);
    CustomizerRun second({name}, terminalIn(tree.root()));
    EXPECT_EQ(second.finish(), 254);
    EXPECT_NE(second.screen().find(kLocked + std::string(name)), std::string::npos) << second.screen();
    EXPECT_NE(second.screen().find("Another program holds a lock on it, most likely a second QVELCUST"),
              std::string::npos)
        << second.screen();
    EXPECT_EQ(second.screen().find(kMainMenu), std::string::npos);
  }
  // The first session is not disturbed, and once it has ended a new one runs.
  ASSERT_TRUE(first.step("2", kDisplayOptions));
  ASSERT_TRUE(first.step("a", kDisplayOptions));
  ASSERT_TRUE(first.step("m", kMainMenu));
  ASSERT_TRUE(first.step("x", kUpdated)) << first.screen();
  EXPECT_EQ(first.finish(), 0);
  EXPECT_EQ(readFile(tree.path("qvelbu.exe")), listerImage());
  CustomizerRun third({"d"}, terminalIn(tree.root()));
  ASSERT_TRUE(third.waitFor(kMainMenu)) << third.screen();
  third.pty().sendKeys("q");
  EXPECT_EQ(third.finish(), 0);
}

}  // namespace
