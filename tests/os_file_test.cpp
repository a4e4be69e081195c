// The entry classes, the date-time value, the choice of search and the
// drive queries, on records built by hand and on fixture trees.
#include "lister/files/os_file.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lister/files/date_time.h"
#include "lister/files/drive_info.h"
#include "lister/files/search.h"
#include "lister/options/options.h"
#include "platform/dos_services.h"
#include "platform/posix/dos_view.h"
#include "tests/support/fixture_tree.h"

namespace {

using testing_support::FixtureTree;
using testing_support::utcTime;

// ---------------------------------------------------------------- CDateTime

TEST(DateTime, Decoding) {
  struct Case {
    uint16_t time;
    uint16_t date;
    uint16_t fields[6];  // year, month, day, hour, minute, second
    uint16_t shortYear;
  };
  const Case cases[] = {
      {0x0000, 0x0000, {1980, 0, 0, 0, 0, 0}, 80},
      {0x6000, 0x2221, {1997, 1, 1, 12, 0, 0}, 97},
      {0x001F, 0x0021, {1980, 1, 1, 0, 0, 62}, 80},  // not clamped
      {0xBF7D, 0xFF9F, {2107, 12, 31, 23, 59, 58}, 107},
      {0x0000, static_cast<uint16_t>(20 << 9 | 1 << 5 | 1), {2000, 1, 1, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    for (const CDateTime& d :
         {CDateTime(c.time, c.date), CDateTime(static_cast<uint32_t>(c.date) << 16 | c.time)}) {
      const uint16_t got[6] = {d.year(), d.month(), d.day(), d.hour(), d.minute(), d.second()};
      EXPECT_EQ(std::vector<uint16_t>(got, got + 6), std::vector<uint16_t>(c.fields, c.fields + 6));
      EXPECT_EQ(d.shortYear(), c.shortYear);
    }
  }
  EXPECT_EQ(CDateTime(2005, 1, 1, 0, 0, 0).shortYear(), 5);
  EXPECT_EQ(CDateTime(2100, 1, 1, 0, 0, 0).shortYear(), 100);
  EXPECT_EQ(CDateTime(1998, 1, 1, 0, 0, 0).shortYear(), 98);
}

TEST(DateTime, Ordering) {
  struct Case {
    CDateTime a;
    CDateTime b;
    bool equal, less, greater;
  };
  const Case cases[] = {
      {{1998, 12, 31, 23, 59, 58}, {2000, 1, 1, 0, 0, 0}, false, true, false},
      // A hundred years apart: equality compares the full year.
      {{1985, 6, 1, 10, 0, 0}, {2085, 6, 1, 10, 0, 0}, false, true, false},
      {{2005, 3, 4, 5, 6, 8}, {1905, 3, 4, 5, 6, 8}, false, false, true},
      {{2001, 1, 1, 0, 0, 2}, {2001, 1, 1, 0, 0, 4}, false, true, false},
      {{2001, 1, 1, 9, 0, 0}, {2001, 1, 1, 8, 59, 58}, false, false, true},
      {{2001, 2, 1, 0, 0, 0}, {2001, 1, 31, 0, 0, 0}, false, false, true},
      {{2001, 1, 2, 0, 0, 0}, {2001, 1, 2, 0, 0, 0}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a.year()) + " vs " + std::to_string(c.b.year()));
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a < c.b, c.less);
    EXPECT_EQ(c.a > c.b, c.greater);
    EXPECT_EQ(c.a <= c.b, c.equal || c.less);
    EXPECT_EQ(c.a >= c.b, c.equal || c.greater);
  }
}

TEST(DateTime, SettersClearAndAssign) {
  CDateTime d(2020, 5, 6, 7, 8, 10);
  d.clearTime();
  EXPECT_TRUE(d == CDateTime(2020, 5, 6, 0, 0, 0));
  CDateTime e;
  EXPECT_EQ(e.month(), 0);
  e.assign(d);
  EXPECT_TRUE(e == d);
  e.setYear(1999);
  e.setMonth(12);
  e.setDay(31);
  e.setHour(23);
  e.setMinute(59);
  e.setSecond(58);
  EXPECT_TRUE(e == CDateTime(1999, 12, 31, 23, 59, 58));
}

// ---------------------------------------------------------------- entries from records

std::vector<uint8_t> longRecord(const char* longName, const char* shortName, uint32_t attributes,
                                uint64_t size, uint32_t when) {
  std::vector<uint8_t> r(dos::kLongFindRecordSize, 0);
  dos::put32(&r[dos::kLongFindAttributesOffset], attributes);
  dos::put32(&r[dos::kLongFindWriteTimeOffset], when);
  dos::put32(&r[dos::kLongFindSizeHighOffset], static_cast<uint32_t>(size >> 32));
  dos::put32(&r[dos::kLongFindSizeLowOffset], static_cast<uint32_t>(size));
  std::strcpy(reinterpret_cast<char*>(&r[dos::kLongFindLongNameOffset]), longName);
  std::strcpy(reinterpret_cast<char*>(&r[dos::kLongFindShortNameOffset]), shortName);
  return r;
}

TEST(VfatFile, FillFromFind) {
  struct Case {
    const char* longName;
    const char* shortField;
    const char* shortName;
    bool hasLongName;
  };
  const Case cases[] = {
      {"NOTES.TXT", "", "NOTES.TXT", false},
      {"readme.txt", "README.TXT", "README.TXT", true},
      {"Annual Report 1997.doc", "ANNUAL~1.DOC", "ANNUAL~1.DOC", true},
      {"..", "", "..", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longName);
    CVfatFile entry;
    EXPECT_FALSE(entry.isValid());
    const auto r = longRecord(c.longName, c.shortField, dos::kAttrArchive, 7, 0x22216000);
    entry.fillFromFind(9, r.data());
    EXPECT_TRUE(entry.isValid());
    EXPECT_STREQ(entry.shortName(), c.shortName);
    EXPECT_STREQ(entry.longName(), c.longName);
    EXPECT_EQ(entry.hasLongName(), c.hasLongName);
    // Equal names share the record's own field: no second string.
    EXPECT_EQ(entry.longName() == entry.shortName(), !c.hasLongName);
    EXPECT_EQ(entry.record().searchHandle, 9);
  }
}

TEST(VfatFile, FieldsSizesAndClone) {
  auto source = std::make_unique<CVfatFile>();
  const auto r =
      longRecord("Annual Report 1997.doc", "ANNUAL~1.DOC",
                 dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem | dos::kLongAttrReparsePoint,
                 (1ull << 32 | 123), 0x22216000);
  source->fillFromFind(3, r.data());
  EXPECT_EQ(source->sizeHigh(), 1u);
  EXPECT_EQ(source->size(), 123u);
  EXPECT_EQ(source->fullSize(), (1ull << 32 | 123));
  EXPECT_EQ(source->isReadOnly(), dos::kAttrReadOnly);
  EXPECT_EQ(source->isHidden(), dos::kAttrHidden);
  EXPECT_EQ(source->isSystem(), dos::kAttrSystem);
  EXPECT_EQ(source->isArchive(), 0u);
  EXPECT_EQ(source->isDirectory(), 0u);
  EXPECT_TRUE(source->isLink());
  EXPECT_TRUE(source->dateTime() == CDateTime(1997, 1, 1, 12, 0, 0));
  EXPECT_FALSE(source->isDotDirectory());

  CVfatFile* copy = static_cast<CVfatFile*>(source->clone());
  EXPECT_NE(copy->longName(), source->longName());
  EXPECT_STREQ(copy->longName(), "Annual Report 1997.doc");
  EXPECT_EQ(copy->record().searchHandle, 3);
  copy->setSize(42);
  EXPECT_EQ(copy->fullSize(), 42u);
  delete copy;  // frees only the copy's strings
  EXPECT_STREQ(source->longName(), "Annual Report 1997.doc");
  EXPECT_EQ(source->fullSize(), (1ull << 32 | 123));

  CVfatFile plain;
  const auto p = longRecord("NOTES.TXT", "", dos::kAttrDirectory, 0, 0);
  plain.fillFromFind(1, p.data());
  CVfatFile* plainCopy = static_cast<CVfatFile*>(plain.clone());
  EXPECT_EQ(plainCopy->longName(), plainCopy->shortName());
  EXPECT_FALSE(plainCopy->isLink());
  delete plainCopy;
}

TEST(DosFile, RecordFieldsAndOwnership) {
  CDosFile placeholder(nullptr);
  EXPECT_TRUE(placeholder.isEmpty());
  EXPECT_FALSE(placeholder.isValid());

  uint8_t record[44] = {};
  record[dos::kFindAttributeOffset] = dos::kAttrDirectory | dos::kAttrReadOnly;
  record[dos::kFindTimeOffset] = 0x00;
  record[dos::kFindTimeOffset + 1] = 0x60;
  record[dos::kFindDateOffset] = 0x21;
  record[dos::kFindDateOffset + 1] = 0x22;
  std::strcpy(reinterpret_cast<char*>(record + dos::kFindNameOffset), "..");
  CDosFile wrapped(record);
  EXPECT_FALSE(wrapped.isLink());
  wrapped.setFoundExtras(0, true);
  EXPECT_TRUE(wrapped.isValid());
  EXPECT_EQ(wrapped.longName(), wrapped.shortName());
  EXPECT_FALSE(wrapped.hasLongName());
  EXPECT_TRUE(wrapped.isDotDirectory());
  EXPECT_TRUE(wrapped.isLink());
  EXPECT_EQ(wrapped.isDirectory(), dos::kAttrDirectory);
  EXPECT_EQ(wrapped.isReadOnly(), dos::kAttrReadOnly);
  EXPECT_TRUE(wrapped.dateTime() == CDateTime(1997, 1, 1, 12, 0, 0));
  wrapped.setSize(1ull << 32 | 9);
  EXPECT_EQ(wrapped.sizeHigh(), 1u);
  EXPECT_EQ(wrapped.size(), 9u);

  CDosFile* copy = static_cast<CDosFile*>(wrapped.clone());
  EXPECT_NE(copy->record(), record);
  EXPECT_EQ(std::memcmp(copy->record(), record, dos::kFindRecordSize), 0);
  EXPECT_TRUE(copy->isLink());
  EXPECT_EQ(copy->fullSize(), 1ull << 32 | 9);
  delete copy;  // the wrapped record is not the copy's to free

  struct Case {
    const char* name;
    uint8_t attributes;
    bool dot;
  };
  const Case dots[] = {{".", dos::kAttrDirectory, true},
                       {"..", dos::kAttrDirectory, true},
                       {".X", dos::kAttrDirectory, false},
                       {"...", dos::kAttrDirectory, false},
                       {"..", dos::kAttrArchive, false}};
  for (const Case& c : dots) {
    SCOPED_TRACE(c.name);
    CDosFile entry;
    entry.record()[dos::kFindAttributeOffset] = c.attributes;
    std::strcpy(reinterpret_cast<char*>(entry.record() + dos::kFindNameOffset), c.name);
    EXPECT_EQ(entry.isDotDirectory(), c.dot);
  }
}

// What a listing keeps of an entry answers every question as the entry
// found did, for both kinds of record, and needs nothing of it afterwards.
TEST(ListedFile, KeepsEveryFactOfTheEntryFound) {
  const std::string longName(255, 'n');
  std::vector<std::unique_ptr<COSFile>> found;
  const struct {
    const char* longName;
    const char* shortField;
    uint32_t attributes;
    uint64_t size;
    uint32_t when;
  } records[] = {
      {"Annual Report 1997.doc", "ANNUAL~1.DOC",
       dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem | dos::kLongAttrReparsePoint, 5ull << 32 | 7,
       0x22216000},
      {"NOTES", "", dos::kAttrDirectory | dos::kAttrArchive, 0, 0xFF9FBF7D},
      {longName.c_str(), "NNNNNN~1", dos::kAttrArchive, 1, 0},
  };
  for (const auto& r : records) {
    auto entry = std::make_unique<CVfatFile>();
    entry->fillFromFind(1, longRecord(r.longName, r.shortField, r.attributes, r.size, r.when).data());
    found.push_back(std::move(entry));
  }
  auto classic = std::make_unique<CDosFile>();
  classic->record()[dos::kFindAttributeOffset] = dos::kAttrDirectory | dos::kAttrHidden;
  std::strcpy(reinterpret_cast<char*>(classic->record() + dos::kFindNameOffset), "..");
  classic->setFoundExtras(3, true);
  found.push_back(std::move(classic));

  CObjectStorage storage;
  std::vector<std::pair<const CListedFile*, std::string>> keptNames;
  for (const auto& source : found) {
    SCOPED_TRACE(source->longName());
    std::string shortName = source->shortName(), longCopy = source->longName();
    CListedFile* kept = CListedFile::store(*source, storage);
    const COSFile& a = *source;
    const COSFile& b = *kept;
    EXPECT_STREQ(b.shortName(), shortName.c_str());
    EXPECT_STREQ(b.longName(), longCopy.c_str());
    EXPECT_NE(b.longName(), a.longName());
    EXPECT_EQ(b.hasLongName(), a.hasLongName());
    EXPECT_EQ(b.isValid(), a.isValid());
    EXPECT_EQ(b.isArchive(), a.isArchive());
    EXPECT_EQ(b.isDirectory(), a.isDirectory());
    EXPECT_EQ(b.isHidden(), a.isHidden());
    EXPECT_EQ(b.isSystem(), a.isSystem());
    EXPECT_EQ(b.isReadOnly(), a.isReadOnly());
    EXPECT_EQ(b.isLink(), a.isLink());
    EXPECT_EQ(b.isDotDirectory(), a.isDotDirectory());
    EXPECT_EQ(b.fullSize(), a.fullSize());
    EXPECT_TRUE(b.dateTime() == a.dateTime());
    EXPECT_EQ(kept->findNext(""), nullptr);
    kept->setSize(1ull << 40 | 2);
    EXPECT_EQ(b.sizeHigh(), 1u << 8);
    EXPECT_EQ(b.size(), 2u);
    keptNames.emplace_back(kept, longCopy);
  }
  found.clear();  // the records and their names go; the kept copies stay
  for (const auto& [kept, name] : keptNames) EXPECT_EQ(kept->longName(), name);
  EXPECT_STREQ(CListedFile::store(CVfatFile(), storage)->shortName(), "");
}

// ---------------------------------------------------------------- searches on a fixture

struct Seen {
  std::string shortName;
  std::string longName;
  uint64_t size;
};

std::vector<Seen> drain(COSFile* entry) {
  std::vector<Seen> out;
  while (entry) {
    out.push_back({entry->shortName(), entry->longName(), entry->fullSize()});
    COSFile* next = entry->findNext("");
    delete entry;
    entry = next;
  }
  return out;
}

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.file("c/readme.txt", 10);
    tree_.file("c/NOTES.TXT", 20);
    tree_.file("c/Annual Report 1997.doc", 30);
    tree_.file("c/sub/big.iso", 5ull << 30);
    tree_.file("c/sub/deep/x.txt", 1);
    setenv("QVELDRIVES", ("C=" + tree_.path("c") + ";N=" + tree_.path("c") + ",nolfn").c_str(), 1);
    dos::view::reload();
    forgetLongNameSupport();
    setDefaultOptions(options_);
    std::strcpy(options_.driveSpec, "C:");
  }
  void TearDown() override {
    unsetenv("QVELDRIVES");
    dos::view::reload();
    forgetLongNameSupport();
  }
  FixtureTree tree_;
  COptions options_;
};

TEST_F(SearchTest, LongNameEntriesAndTheirSearchHandle) {
  const unsigned before = dos::view::volumeInformationCalls();
  COSFile* first = findFirstEntry(options_, "C:\\*.*");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->hasLongName());
  EXPECT_STREQ(first->longName(), "Annual Report 1997.doc");
  // Run to the end: the last findNext closes the search.
  CVfatFile* last = static_cast<CVfatFile*>(first->clone());
  const uint16_t handle = last->record().searchHandle;
  delete first;
  std::vector<Seen> seen;
  for (COSFile* e = last; e;) {
    seen.push_back({e->shortName(), e->longName(), e->fullSize()});
    COSFile* next = e->findNext("");
    if (!next) {
      EXPECT_EQ(static_cast<CVfatFile*>(e)->record().searchHandle, 0) << "the ended search stays open";
    }
    delete e;
    e = next;
  }
  EXPECT_FALSE(dos::longFindClose(handle)) << "already closed";
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2].shortName, "README.TXT");
  EXPECT_EQ(seen[2].longName, "readme.txt");
  EXPECT_EQ(seen[1].longName, "NOTES.TXT");
  EXPECT_EQ(seen[1].shortName, "NOTES.TXT");
  const auto sub = drain(findFirstEntry(options_, "C:\\SUB\\*.*"));
  ASSERT_EQ(sub.size(), 4u);
  EXPECT_EQ(sub[0].shortName, ".");
  EXPECT_EQ(sub[1].shortName, "..");
  EXPECT_EQ(sub[2].size, 5ull << 30);
  longNameSupport("C:");
  findFirstEntry(options_, "C:\\NOTHING.*");
  EXPECT_EQ(dos::view::volumeInformationCalls() - before, 1u) << "the drive is asked once";
}

TEST_F(SearchTest, ForcedClassicAndNoLongNameDrivesGiveEightThreeNames) {
  struct Case {
    const char* what;
    const char* drive;
    char forceDosCalls;
    unsigned volumeCalls;
  };
  const Case cases[] = {
      {"/WD", "C:", 'Y', 0},
      {",nolfn", "N:", 'N', 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forgetLongNameSupport();
    std::strcpy(options_.driveSpec, c.drive);
    options_.forceDosCalls = c.forceDosCalls;
    const unsigned before = dos::view::volumeInformationCalls();
    const std::string root = std::string(c.drive) + "\\";
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      const auto seen = drain(findFirstEntry(options_, (root + "*.*").c_str()));
      ASSERT_EQ(seen.size(), 4u);
      for (const Seen& s : seen) {
        EXPECT_EQ(s.shortName, s.longName);
        EXPECT_LE(s.shortName.size(), 12u);
      }
      EXPECT_EQ(seen[0].shortName, "ANNUAL~1.DOC");
      EXPECT_EQ(seen[2].shortName, "README.TXT");
    }
    const auto sub = drain(findFirstEntry(options_, (root + "SUB\\*.*").c_str()));
    ASSERT_EQ(sub.size(), 4u);
    EXPECT_EQ(sub[2].shortName, "BIG.ISO");
    EXPECT_EQ(sub[2].size, 5ull << 30);
    if (c.forceDosCalls != 'Y') {
      EXPECT_FALSE(longNameSupport(c.drive));
    }
    EXPECT_EQ(dos::view::volumeInformationCalls() - before, c.volumeCalls);
  }
}

// Each drive has its own answer, asked once; a drive asked first no longer
// decides for the others.
TEST_F(SearchTest, LongNameSupportIsAnsweredPerDrive) {
  const unsigned before = dos::view::volumeInformationCalls();
  EXPECT_FALSE(longNameSupport("N:"));
  EXPECT_TRUE(longNameSupport("C:"));
  EXPECT_TRUE(longNameSupport("c:"));
  EXPECT_FALSE(longNameSupport("N:"));
  EXPECT_FALSE(longNameSupport("Q:"));
  EXPECT_EQ(dos::view::volumeInformationCalls() - before, 3u);
  forgetLongNameSupport();
  EXPECT_TRUE(longNameSupport("C:"));
  EXPECT_EQ(dos::view::volumeInformationCalls() - before, 4u);
}

TEST_F(SearchTest, InterleavedClassicSearchesThroughEntries) {
  options_.forceDosCalls = 'Y';
  // A subtree searched in the middle of its parent's scan, as /D does.
  std::vector<std::string> outer;
  unsigned innerCount = 0;
  for (COSFile* e = findFirstEntry(options_, "C:\\SUB\\*.*"); e;) {
    outer.push_back(e->shortName());
    if (e->isDirectory() && !e->isDotDirectory())
      innerCount += drain(e->findFirst("C:\\SUB\\DEEP\\*.*")).size();
    COSFile* next = e->findNext("");
    delete e;
    e = next;
  }
  EXPECT_EQ(outer, (std::vector<std::string>{".", "..", "BIG.ISO", "DEEP"}));
  EXPECT_EQ(innerCount, 3u);
  EXPECT_EQ(findFirstEntry(options_, "C:\\NOWHERE\\*.*"), nullptr);
  EXPECT_EQ(findFirstEntry(options_, "Q:\\*.*"), nullptr);
}

TEST_F(SearchTest, DriveSpaceAndLabel) {
  struct statvfs fs;
  ASSERT_EQ(statvfs(tree_.path("c").c_str(), &fs), 0);
  const DiskSpaceInfo info = getDiskSpace("C:");
  ASSERT_TRUE(info.valid);
  EXPECT_EQ(info.totalBytes, static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize);
  EXPECT_NEAR(static_cast<double>(info.freeBytes), static_cast<double>(fs.f_bavail) * fs.f_frsize,
              64.0 * 1024 * 1024);
  EXPECT_FALSE(getDiskSpace("D:").valid);
  EXPECT_FALSE(getDiskSpace("").valid);
  EXPECT_EQ(getVolumeLabel("D:"), nullptr);
  if (char* label = getVolumeLabel("C:")) {
    EXPECT_LE(std::strlen(label), 12u);
    delete[] label;
  }
}

}  // namespace
