// The find services on fixture trees: both kinds of search, their records,
// masks, interleaving, bounds, and entries that cannot be read or vanish.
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
#include "tests/support/ordinary_user.h"

namespace {

using namespace dos_view_testing;

TEST_F(FixtureDrive, LongNameSearchGivesBothNames) {
  const auto listed = longList("C:\\*.*");
  // The drive root has no "." and ".."; the rest in byte order of host names.
  EXPECT_EQ(names(listed),
            (std::vector<std::string>{".hidden", "Annual Report 1997.doc", "Annual Report 1998.doc",
                                      "NOTES.TXT", "big.iso", "dangling", "esc_[31m.txt", "link-to-sub",
                                      "locked.txt", "old.txt", "pipe", "readme.txt", "sub"}));
  struct Case {
    const char* name;
    const char* shortField;
    uint32_t attributes;
    uint64_t size;
  };
  const Case cases[] = {
      {"readme.txt", "README.TXT", dos::kAttrArchive, 10},
      {"NOTES.TXT", "", dos::kAttrArchive, 20},
      {"Annual Report 1997.doc", "ANNUAL~1.DOC", dos::kAttrArchive, 30},
      {"Annual Report 1998.doc", "ANNUAL~2.DOC", dos::kAttrArchive, 40},
      {"big.iso", "BIG.ISO", dos::kAttrArchive, 5ull << 30},
      {".hidden", "HIDDEN~1", dos::kAttrArchive | dos::kAttrHidden, 0},
      {"locked.txt", "LOCKED.TXT", dos::kAttrArchive | dos::kAttrReadOnly, 1},
      {"sub", "SUB", dos::kAttrDirectory, 0},
      {"link-to-sub", "LINK-T~1", dos::kAttrDirectory | dos::kLongAttrReparsePoint, 0},
      {"dangling", "DANGLING", dos::kAttrArchive | dos::kLongAttrReparsePoint, 0},
      {"pipe", "PIPE", dos::kAttrSystem, 0},
      {"esc_[31m.txt", "ESC__3~1.TXT", dos::kAttrArchive, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Listed* e = byName(listed, c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->shortField, c.shortField);
    EXPECT_EQ(e->attributes, c.attributes);
    EXPECT_EQ(e->size, c.size);
  }
  EXPECT_EQ(byName(listed, "readme.txt")->date, 0x2221);
  EXPECT_EQ(byName(listed, "readme.txt")->time, 0x6000);
  EXPECT_EQ(byName(listed, "old.txt")->date, 0x0021);  // 1970 shows as 01-01-1980
  EXPECT_EQ(byName(listed, "old.txt")->time, 0);
}

TEST_F(FixtureDrive, ClassicSearchGivesAliasesAndHonoursTheMask) {
  const auto all = classicList("C:\\*.*");
  EXPECT_EQ(names(all), (std::vector<std::string>{"HIDDEN~1", "ANNUAL~1.DOC", "ANNUAL~2.DOC", "NOTES.TXT",
                                                  "BIG.ISO", "DANGLING", "ESC__3~1.TXT", "LINK-T~1",
                                                  "LOCKED.TXT", "OLD.TXT", "PIPE", "README.TXT", "SUB"}));
  const Listed* big = byName(all, "BIG.ISO");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->size, 5ull << 30);
  EXPECT_TRUE(byName(all, "LINK-T~1")->link);
  EXPECT_FALSE(byName(all, "SUB")->link);
  // Mask 0: no hidden, system or directory entries.
  EXPECT_EQ(names(classicList("C:\\*.*", 0)),
            (std::vector<std::string>{"ANNUAL~1.DOC", "ANNUAL~2.DOC", "NOTES.TXT", "BIG.ISO", "DANGLING",
                                      "ESC__3~1.TXT", "LOCKED.TXT", "OLD.TXT", "README.TXT"}));
  EXPECT_EQ(names(classicList("C:\\*.TXT")),
            (std::vector<std::string>{"NOTES.TXT", "ESC__3~1.TXT", "LOCKED.TXT", "OLD.TXT", "README.TXT"}));
  EXPECT_EQ(names(classicList("C:\\ANNUAL~?.*")), (std::vector<std::string>{"ANNUAL~1.DOC", "ANNUAL~2.DOC"}));
  EXPECT_TRUE(classicList("C:\\*.XYZ").empty());
  // A subdirectory starts with its own "." and "..".
  const auto sub = classicList("C:\\SUB\\*.*");
  EXPECT_EQ(names(sub), (std::vector<std::string>{".", "..", "INNER.TXT"}));
  EXPECT_EQ(sub[0].attributes & dos::kAttrDirectory, dos::kAttrDirectory);
  EXPECT_EQ(sub[1].attributes & dos::kAttrDirectory, dos::kAttrDirectory);
  // A path through a symbolic link is followed like any path.
  EXPECT_EQ(names(classicList("C:\\LINK-T~1\\*.*")), (std::vector<std::string>{".", "..", "INNER.TXT"}));
}

// The classic record holds only what DOS writes there: the upper size word
// and the link flag are answered beside it, for the record last filled.
TEST_F(FixtureDrive, ClassicRecordKeepsItsStateToItselfAndTheExtrasBeside) {
  uint8_t big[44] = {}, link[44] = {};
  dos::setDiskTransferArea(big);
  ASSERT_TRUE(dos::findFirst("C:\\BIG.ISO", 0x17));
  dos::FoundExtras extras{};
  ASSERT_TRUE(dos::lastFoundExtras(big, extras));
  EXPECT_EQ(extras.sizeHigh, 1u);
  EXPECT_FALSE(extras.link);
  dos::setDiskTransferArea(link);
  ASSERT_TRUE(dos::findFirst("C:\\LINK-T~1", 0x17));
  ASSERT_TRUE(dos::lastFoundExtras(link, extras));
  EXPECT_EQ(extras.sizeHigh, 0u);
  EXPECT_TRUE(extras.link);
  // Any other record: nothing known, so 0 and no link.
  EXPECT_FALSE(dos::lastFoundExtras(big, extras));
  EXPECT_EQ(extras.sizeHigh, 0u);
  EXPECT_FALSE(extras.link);
  EXPECT_FALSE(dos::lastFoundExtras(nullptr, extras));
  for (const uint8_t* record : {big, link})
    for (size_t at = 9; at < dos::kFindStateSize; ++at) EXPECT_EQ(record[at], 0) << at;
}

TEST_F(FixtureDrive, LongNameSearchMatchesEitherName) {
  EXPECT_EQ(names(longList("C:\\annual*")),
            (std::vector<std::string>{"Annual Report 1997.doc", "Annual Report 1998.doc"}));
  EXPECT_EQ(names(longList("C:\\ANNUAL~2.DOC")), (std::vector<std::string>{"Annual Report 1998.doc"}));
  uint8_t record[dos::kLongFindRecordSize];
  uint16_t handle = 77;
  EXPECT_FALSE(dos::longFindFirst("C:\\*.none", 0x37, 0, record, handle));
  EXPECT_FALSE(dos::longFindClose(0));
  // Required attributes: only directories.
  ASSERT_TRUE(dos::longFindFirst("C:\\*.*", 0x37, dos::kAttrDirectory, record, handle));
  std::vector<std::string> dirs;
  do {
    dirs.push_back(fromLong(record).name);
  } while (dos::longFindNext(handle, record));
  EXPECT_TRUE(dos::longFindClose(handle));
  EXPECT_FALSE(dos::longFindClose(handle));
  EXPECT_EQ(dirs, (std::vector<std::string>{"link-to-sub", "sub"}));
}

TEST_F(FixtureDrive, InterleavedClassicSearchesBothContinue) {
  uint8_t outer[44] = {}, inner[44] = {};
  std::vector<std::string> outerNames, innerNames;
  dos::setDiskTransferArea(outer);
  bool outerOk = dos::findFirst("C:\\*.*", 0x17);
  while (outerOk) {
    outerNames.push_back(fromClassic(outer).name);
    dos::setDiskTransferArea(inner);
    for (bool ok = dos::findFirst("C:\\SUB\\*.*", 0x17); ok; ok = dos::findNext())
      innerNames.push_back(fromClassic(inner).name);
    dos::setDiskTransferArea(outer);
    outerOk = dos::findNext();
  }
  EXPECT_EQ(outerNames.size(), 13u);
  EXPECT_EQ(innerNames.size(), 13u * 3);
  // A copy of a record continues from its own place.
  uint8_t first[44] = {}, copy[44];
  dos::setDiskTransferArea(first);
  ASSERT_TRUE(dos::findFirst("C:\\*.TXT", 0x17));
  std::memcpy(copy, first, sizeof copy);
  ASSERT_TRUE(dos::findNext());
  dos::setDiskTransferArea(copy);
  ASSERT_TRUE(dos::findNext());
  EXPECT_STREQ(reinterpret_cast<char*>(copy + dos::kFindNameOffset),
               reinterpret_cast<char*>(first + dos::kFindNameOffset));
}

TEST_F(FixtureDrive, AbandonedClassicSearchesStayBounded) {
  // Far more abandoned searches than the view keeps: the newest still work,
  // the oldest answer "no more files".
  uint8_t oldest[44] = {};
  dos::setDiskTransferArea(oldest);
  ASSERT_TRUE(dos::findFirst("C:\\*.*", 0x17));
  uint8_t record[44] = {};
  dos::setDiskTransferArea(record);
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(dos::findFirst("C:\\*.*", 0x17));
  EXPECT_TRUE(dos::findNext());
  dos::setDiskTransferArea(oldest);
  EXPECT_FALSE(dos::findNext());
  // The two searches of one scan share one read of the directory.
  const unsigned reads = dos::view::directoryReads();
  classicList("C:\\*.*");
  longList("C:\\*.*");
  EXPECT_EQ(dos::view::directoryReads(), reads);
}

TEST_F(DosViewTest, UnreadableAndVanishingEntriesAreSimplyMissing) {
  FixtureTree tree;
  tree.file("c/locked/secret.txt");
  tree.setMode("c/locked", 0);
  tree.file("c/gone.txt");
  mapDrives("C=" + tree.path("c"));
  // A file that vanishes between the directory read and its status: where
  // the entries are examined one at a time, as the search reaches each;
  // where they are examined together as the search begins, the search
  // lists what it found then.
  uint8_t record[44] = {};
  for (const bool together : {false, true}) {
    SCOPED_TRACE(together ? "together" : "one at a time");
    dos::view::ViewTuning tuning;
    tuning.examineTogether = together;
    dos::view::reload(tuning);
    tree.file("c/keep.txt");
    dos::setDiskTransferArea(record);
    ASSERT_TRUE(dos::findFirst("C:\\*.*", 0x17));
    EXPECT_STREQ(reinterpret_cast<char*>(record + dos::kFindNameOffset), "GONE.TXT");
    ASSERT_EQ(unlink(tree.path("c/keep.txt").c_str()), 0);
    ASSERT_TRUE(dos::findNext());
    if (together) {
      EXPECT_STREQ(reinterpret_cast<char*>(record + dos::kFindNameOffset), "KEEP.TXT");
      ASSERT_TRUE(dos::findNext());
    }
    EXPECT_STREQ(reinterpret_cast<char*>(record + dos::kFindNameOffset), "LOCKED");
    EXPECT_FALSE(dos::findNext());
  }
  dos::view::reload();
  // An unreadable directory is empty for a user without the right, while
  // its parent still lists; root drops to an ordinary user for that, who
  // must reach the tree.
  ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
  const int status = testing_support::runAsOrdinaryUser([] {
    dos::view::reload();
    return classicList("C:\\LOCKED\\*.*").empty() && longList("C:\\LOCKED\\*.*").empty() &&
                   !classicList("C:\\*.*").empty()
               ? 0
               : 1;
  });
  EXPECT_EQ(status, 0);
}

// ".." is the directory's own parent, whether the parent was just read or
// the directory was reached through a link to it from elsewhere.
TEST_F(DosViewTest, DotDotIsThePhysicalParent) {
  FixtureTree tree;
  tree.dir("c/sub/inner", utcTime(2003, 3, 3));
  tree.dir("c/far/target", utcTime(2004, 4, 4));
  tree.symlink("c/sub/link", "../far/target");
  tree.setTime("c/sub", utcTime(2001, 1, 1));
  tree.setTime("c/far", utcTime(2002, 2, 2));
  setenv("TZ", "UTC", 1);
  tzset();
  mapDrives("C=" + tree.path("c"));
  struct Case {
    const char* searchSpec;
    int dotYear;
    int dotDotYear;
  };
  const Case cases[] = {
      {"C:\\SUB\\INNER\\*.*", 2003, 2001},
      {"C:\\SUB\\LINK\\*.*", 2004, 2002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.searchSpec);
    longList("C:\\SUB\\*.*");  // the parent just read, as the walk has it
    const auto listed = longList(c.searchSpec);
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, ".");
    EXPECT_EQ(1980 + (listed[0].date >> 9), c.dotYear);
    EXPECT_EQ(listed[1].name, "..");
    EXPECT_EQ(1980 + (listed[1].date >> 9), c.dotDotYear);
  }
}

}  // namespace
