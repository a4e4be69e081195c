// The drive table: the current drive and directory, disk space, volume
// information and the volume label.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/posix/dos_view.h"
#include "tests/dos_view_listing.h"
#include "tests/support/fixture_tree.h"

namespace {

using namespace dos_view_testing;

TEST(DosLabel, DosFormAndUdevEscapes) {
  struct Case {
    const char* label;
    const char* dosForm;
  };
  const Case cases[] = {
      {"DATA", "DATA"},
      {"DATADISK", "DATADISK"},
      {"DATA_DRIVE1", "DATA_DRI.VE1"},
      {"ABCDEFGHIJKLMN", "ABCDEFGH.IJK"},
      {"v1.2", "v1_2"},
      {"my.backup.disk", "my_backu.p_d"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(dos::view::dosLabelForm(c.label), c.dosForm);
  }
  EXPECT_EQ(dos::view::unescapeUdevLabel("My\\x20Disk"), "My Disk");
  EXPECT_EQ(dos::view::unescapeUdevLabel("a\\x2fb\\x"), "a/b\\x");
}

// A host label may hold dots of its own ("v1.2"); DOS's label entry never
// does, so its only dot must be the one after the eighth character, or the
// drive summary, which drops that dot, shows another label ("v12").
TEST(DosLabel, OnlyTheDotAfterTheEighthCharacter) {
  for (const char* label : {"v1.2", "my.backup.disk", "a.b"}) {
    SCOPED_TRACE(label);
    const std::string dosForm = dos::view::dosLabelForm(label);
    const size_t dot = dosForm.find('.');
    if (dot != std::string::npos) {
      EXPECT_EQ(dot, 8u) << dosForm;
      EXPECT_EQ(dosForm.find('.', dot + 1), std::string::npos) << dosForm;
    }
  }
}

TEST_F(DosViewTest, DriveTableCurrentDriveAndDirectory) {
  FixtureTree tree;
  tree.dir("c/Work/Sub");
  tree.dir("d");
  mapDrives("c=" + tree.path("c") + ";D=" + tree.path("d") + ",nolfn,dosattrib;Q=relative-ignored-but-mapped",
            tree.path("c/Work/Sub"));
  EXPECT_EQ(dos::currentDrive(), 3);
  char dir[64];
  ASSERT_TRUE(dos::currentDirectory(3, dir, sizeof dir));
  EXPECT_STREQ(dir, "\\Work\\Sub");
  ASSERT_TRUE(dos::currentDirectory(4, dir, sizeof dir));
  EXPECT_STREQ(dir, "\\");
  ASSERT_TRUE(dos::currentDirectory(26, dir, sizeof dir));
  EXPECT_STREQ(dir, "\\");
  EXPECT_FALSE(dos::currentDirectory(5, dir, sizeof dir));
  EXPECT_FALSE(dos::currentDirectory(3, dir, 5));

  // Outside every mapped root the current drive is Z:, the host root.
  mapDrives("C=" + tree.path("c"), tree.root());
  EXPECT_EQ(dos::currentDrive(), 26);
  ASSERT_TRUE(dos::currentDirectory(26, dir, sizeof dir));
  EXPECT_EQ(std::string(dir).find('/'), std::string::npos);
  EXPECT_EQ(dir[0], '\\');

  // QVELDRIVES may take Z: away from the host root; outside every root
  // Z: then stands at its own root, whatever the working directory's path.
  for (const std::string& cwd : {tree.path("d"), tree.path("c/Work/Sub")}) {
    SCOPED_TRACE(cwd);
    mapDrives("Z=" + tree.path("d"), cwd);
    EXPECT_EQ(dos::currentDrive(), 26);
    ASSERT_TRUE(dos::currentDirectory(26, dir, sizeof dir));
    EXPECT_STREQ(dir, "\\");
  }
}

// DOS's current directory on a drive without long names is a path of 8.3
// names: a folder whose host name cannot stand is given by its alias, which
// resolves back to it, while a drive with long names keeps the long names.
TEST_F(DosViewTest, CurrentDirectoryInTheDrivesOwnNames) {
  FixtureTree tree;
  tree.file("n/fzcwd/fx.1.Xbs/a.txt");
  tree.file("n/fzcwd/prn/b.txt");
  tree.dir("n/fzcwd/Long Folder");
  const struct {
    const char* folder;
    const char* withLongNames;
    const char* withoutLongNames;
  } cases[] = {
      {"fzcwd/fx.1.Xbs", "\\fzcwd\\fx.1.Xbs", "\\FZCWD\\FX~1.XBS"},
      {"fzcwd/prn", "\\fzcwd\\prn", "\\FZCWD\\PRN~1"},
      {"fzcwd/Long Folder", "\\fzcwd\\Long Folder", "\\FZCWD\\LONGFO~1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    for (const bool longNames : {true, false}) {
      mapDrives("N=" + tree.path("n") + (longNames ? "" : ",nolfn"), tree.path("n/" + std::string(c.folder)));
      char dir[64];
      ASSERT_TRUE(dos::currentDirectory(14, dir, sizeof dir));
      EXPECT_STREQ(dir, longNames ? c.withLongNames : c.withoutLongNames);
      // The current directory's own entries are found through that path.
      const auto listed = names(classicList("N:" + std::string(dir) + "\\*.*"));
      ASSERT_FALSE(listed.empty());
      EXPECT_TRUE(listed.back() == "A.TXT" || listed.back() == "B.TXT" || listed.back() == "..")
          << listed.back();
    }
  }
}

TEST_F(DosViewTest, DiskFreeSpaceMatchesStatvfs) {
  FixtureTree tree;
  mapDrives("C=" + tree.root());
  struct statvfs fs;
  ASSERT_EQ(statvfs(tree.root().c_str(), &fs), 0);
  dos::DiskSpace space{};
  ASSERT_TRUE(dos::getDiskFreeSpace(3, space));
  EXPECT_EQ(space.totalBytes, static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize);
  // Free space may move while the test runs; it stays within a block group.
  const uint64_t expectedFree = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
  EXPECT_NEAR(static_cast<double>(space.freeBytes), static_cast<double>(expectedFree), 64.0 * 1024 * 1024);
  EXPECT_FALSE(dos::getDiskFreeSpace(4, space));
  EXPECT_FALSE(dos::getDiskFreeSpace(0, space));
  EXPECT_FALSE(dos::getDiskFreeSpace(27, space));
}

TEST_F(FixtureDrive, NoLongNameDriveAndVolumeInformation) {
  uint16_t flags = 0;
  EXPECT_TRUE(dos::getVolumeInformation("C:\\", flags));
  EXPECT_EQ(flags, dos::kLongNameSupportFlag);
  EXPECT_FALSE(dos::getVolumeInformation("N:\\", flags));
  EXPECT_FALSE(dos::getVolumeInformation("Q:", flags));
  EXPECT_FALSE(dos::getVolumeInformation("", flags));
  // The same directory through the ,nolfn drive still has its aliases.
  EXPECT_EQ(names(classicList("N:\\ANNUAL*.*")), (std::vector<std::string>{"ANNUAL~1.DOC", "ANNUAL~2.DOC"}));
}

TEST_F(DosViewTest, VolumeLabelSearchOnlyAtTheRoot) {
  FixtureTree tree;
  tree.file("c/sub/x.txt");
  mapDrives("C=" + tree.path("c"));
  uint8_t record[44] = {};
  dos::setDiskTransferArea(record);
  // A sub-directory never holds the label; a fixture cannot have one either
  // unless it happens to sit on a labelled file system, so only the answer
  // of the label search is checked to be a label entry when there is one.
  EXPECT_FALSE(dos::findFirst("C:\\SUB\\*.*", dos::kAttrVolume));
  if (dos::findFirst("C:\\*.*", dos::kAttrVolume)) {
    EXPECT_EQ(record[dos::kFindAttributeOffset], dos::kAttrVolume);
    EXPECT_LE(std::strlen(reinterpret_cast<char*>(record + dos::kFindNameOffset)), 12u);
    EXPECT_FALSE(dos::findNext());
  }
}

}  // namespace
