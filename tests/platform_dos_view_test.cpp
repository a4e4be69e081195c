// The DOS file view: aliases, wildcards, times, attributes, drives, paths and
// the find services on fixture trees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/dos_view.h"
#include "tests/support/fixture_tree.h"

namespace {

using testing_support::FixtureTree;
using testing_support::utcTime;

// A common form for the results of both kinds of search, so the tests can compare them with the
// same helpers. The strings are copied out of the search record, which the next find call
// overwrites.
struct Listed {
  std::string name;  // the 8.3 name of a classic search, the long name of a long-name search
  // Empty for a classic search, and also for a long-name search when the long name is already a
  // valid 8.3 name, as with NOTES.TXT.
  std::string shortField;
  // Wide enough for the long-name record, which stores 32 bits here; the classic record has a
  // single byte.
  uint32_t attributes;
  uint64_t size;
  uint16_t date;
  uint16_t time;
  bool link;
};

// A classic record just filled, with the facts the file view keeps beside it.
Listed fromClassic(const uint8_t* r) {
  dos::FoundExtras extras;
  // A failure here is reported but the conversion goes on, because the ASSERT forms can be used
  // only in functions that return void.
  EXPECT_TRUE(dos::lastFoundExtras(r, extras));
  // The record's own size field has 32 bits, so the upper word is joined to it: 5 GiB is upper
  // word 1 and lower word 0x40000000. The upper word is widened before the shift because shifting
  // a 32-bit value by 32 is undefined.
  return {reinterpret_cast<const char*>(r + dos::kFindNameOffset),
          "",
          r[dos::kFindAttributeOffset],
          (static_cast<uint64_t>(extras.sizeHigh) << 32) | dos::get32(r + dos::kFindSizeOffset),
          dos::get16(r + dos::kFindDateOffset),
          dos::get16(r + dos::kFindTimeOffset),
          extras.link};
}

Listed fromLong(const uint8_t* r) {
  // The date is in the upper half and the time in the lower, so noon on 1 January 1997 reads
  // 0x22216000. The casts below take the halves apart.
  const uint32_t when = dos::get32(r + dos::kLongFindWriteTimeOffset);
  return {reinterpret_cast<const char*>(r + dos::kLongFindLongNameOffset),
          reinterpret_cast<const char*>(r + dos::kLongFindShortNameOffset),
          dos::get32(r + dos::kLongFindAttributesOffset),
          (static_cast<uint64_t>(dos::get32(r + dos::kLongFindSizeHighOffset)) << 32) |
              dos::get32(r + dos::kLongFindSizeLowOffset),
          static_cast<uint16_t>(when >> 16),
          static_cast<uint16_t>(when),
          (dos::get32(r + dos::kLongFindAttributesOffset) & dos::kLongAttrReparsePoint) != 0};
}

// Runs a classic search to its end. The default mask lets hidden, system and directory entries
// through, and a test passes 0 to leave them out. A search with no hit gives an empty list.
std::vector<Listed> classicList(const std::string& searchSpec, uint8_t mask = 0x17) {
  std::vector<Listed> out;
  uint8_t record[44] = {};
  // The find calls fill whatever buffer was set last. A test that searches by hand has to set its
  // own buffer after using this helper, which leaves its own local record selected.
  dos::setDiskTransferArea(record);
  for (bool ok = dos::findFirst(searchSpec.c_str(), mask); ok; ok = dos::findNext())
    out.push_back(fromClassic(record));
  return out;
}

// The long-name counterpart of classicList. It works through a handle instead of the transfer
// area, so it leaves a classic search's buffer setting alone.
std::vector<Listed> longList(const std::string& searchSpec) {
  std::vector<Listed> out;
  uint8_t record[dos::kLongFindRecordSize] = {};
  uint16_t handle = 0;
  // A failed first search opens nothing, so this return has no handle to close.
  if (!dos::longFindFirst(searchSpec.c_str(), 0x37, 0, record, handle)) return out;
  // The first call has already filled the record, so it has to be read before asking for the next
  // one.
  do {
    out.push_back(fromLong(record));
  } while (dos::longFindNext(handle, record));
  EXPECT_TRUE(dos::longFindClose(handle));
  return out;
}

// Keeps the order of the search, so comparing the result with a fixed list checks the sorting as
// well as the content.
std::vector<std::string> names(const std::vector<Listed>& entries) {
  std::vector<std::string> out;
  for (const Listed& e : entries) out.push_back(e.name);
  return out;
}

// The pointer leads into the caller's vector, which must outlive it and stay unchanged. With no
// such name the result is null.
const Listed* byName(const std::vector<Listed>& entries, const std::string& name) {
  for (const Listed& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

// Maps drives and moves into a directory for one test; the working
// directory and QVELDRIVES are put back afterwards.
class DosViewTest : public ::testing::Test {
 protected:
  // Saved before mapDrives moves the process elsewhere. If the directory cannot be read, the host
  // root stands in for it.
  void SetUp() override {
    char buffer[4096];
    saved_ = getcwd(buffer, sizeof buffer) ? buffer : "/";
  }
  // Working directory and environment belong to the whole process, so they are put back for the
  // next test. The reload comes after the variable is removed, so that the view does not keep this
  // test's drives.
  void TearDown() override {
    if (chdir(saved_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_;
    unsetenv("QVELDRIVES");
    dos::view::reload();
  }
  // Takes entries such as "C=/path,nolfn" joined by semicolons. The reload comes last because both
  // the drive table and the current drive depend on what is set before it. A failed chdir ends
  // this helper but not the test that called it.
  void mapDrives(const std::string& drives, const std::string& cwd = "/") {
    setenv("QVELDRIVES", drives.c_str(), 1);
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    dos::view::reload();
  }
  std::string saved_;
};

// ---------------------------------------------------------------- aliases

TEST(DosAliases, AssignedOverSortedHostNames) {
  // The two lists run in parallel: the alias at a position belongs to the host name at the same
  // position.
  struct Case {
    std::vector<std::string> hostNames;  // ascending byte order
    std::vector<std::string> aliases;
  };
  // A name that is valid apart from its case is just put in upper case. Others lose spaces and
  // leading dots, have unsuitable characters turned into underscores, and get at most six
  // characters plus a tail: "a+b=c;d.txt" gives A_B_C_ and then ~1. The base ends at the first dot
  // and the extension starts after the last, so "x.y.z" becomes X~1.Z. If nothing is left of the
  // base, as with "...", an underscore takes its place.
  const Case cases[] = {
      {{"NOTES.TXT", "readme.txt"}, {"NOTES.TXT", "README.TXT"}},
      {{"Annual Report 1997.doc", "Annual Report 1998.doc"}, {"ANNUAL~1.DOC", "ANNUAL~2.DOC"}},
      // The upper-case name is reserved before its lower-case twin.
      {{"README.TXT", "readme.txt"}, {"README.TXT", "README~1.TXT"}},
      {{".profile"}, {"PROFIL~1"}},
      {{"a+b=c;d.txt", "my file.txt"}, {"A_B_C_~1.TXT", "MYFILE~1.TXT"}},
      {{"archive.tar.gz", "x.y.z"}, {"ARCHIV~1.GZ", "X~1.Z"}},
      // Characters a batch file would act on never reach a short name.
      {{"100%.txt", "a^b&c!(1)"}, {"100_~1.TXT", "A_B_C_~1"}},
      {{"...", "caf\xc3\xa9.txt"}, {"_~1", "CAF_~1.TXT"}},
      {{"toolongname.txt"}, {"TOOLON~1.TXT"}},
      // An existing name that looks like a generated one keeps it; the
      // generated one moves on.
      {{"ANNUAL~1.DOC", "Annual Report 1997.doc"}, {"ANNUAL~1.DOC", "ANNUAL~2.DOC"}},
      // Once ~9 is used, the base gives up one more character.
      {{"longname 1", "longname 10", "longname 2", "longname 3", "longname 4", "longname 5", "longname 6",
        "longname 7", "longname 8", "longname 9"},
       {"LONGNA~1", "LONGNA~2", "LONGNA~3", "LONGNA~4", "LONGNA~5", "LONGNA~6", "LONGNA~7", "LONGNA~8",
        "LONGNA~9", "LONGN~10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostNames.front());
    EXPECT_EQ(dos::view::assignAliases(c.hostNames), c.aliases);
  }
}

// Three thousand names that all shorten to REPORT force tails of one to four digits, which tests
// both uniqueness and the shortening of the base.
TEST(DosAliases, UniqueForManyNamesSharingOneBasis) {
  std::vector<std::string> hostNames;
  for (int i = 0; i < 3000; ++i) hostNames.push_back("Report " + std::to_string(100000 + i) + ".doc");
  hostNames.push_back("REPORT~1.DOC");
  // Aliases are assigned in ascending byte order, and that is the input the function expects.
  // Upper-case E sorts before lower-case e, which puts REPORT~1.DOC at the front.
  std::sort(hostNames.begin(), hostNames.end());
  const auto aliases = dos::view::assignAliases(hostNames);
  // Sorted in a copy, because the checks further down need each alias at the position of its host
  // name. Sorting brings duplicates together, where adjacent_find can see them.
  std::vector<std::string> sorted = aliases;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (const std::string& a : aliases) EXPECT_TRUE(dos::view::isValidShortName(a)) << a;
  // The existing REPORT~1.DOC sorts first; every long name then takes the
  // smallest free tail, before and after the names outgrow a short list.
  EXPECT_EQ(aliases[0], "REPORT~1.DOC");
  // Tail 1 is taken by the existing file, so position 1 gets ~2 and position k gets k + 1.
  for (size_t k = 1; k < aliases.size(); ++k) {
    const std::string tail = "~" + std::to_string(k + 1);
    // Base and tail share eight characters: "~2" leaves REPORT, "~10" leaves REPOR and "~1000"
    // leaves REP. The loop stops at the first mismatch, since one slip would shift all the aliases
    // after it.
    ASSERT_EQ(aliases[k], std::string("REPORT").substr(0, 8 - tail.size()) + tail + ".DOC") << k;
  }
}

TEST(DosAliases, ValidShortNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  // Valid means one to eight characters, optionally followed by a dot and one to three more, with
  // no lower-case letters. "A." fails because a dot needs an extension after it, and ".A" because
  // the base is empty.
  const Case cases[] = {
      {"NOTES.TXT", true},  {"A", true},          {"ABCDEFGH.IJK", true}, {"A~1.{}-", true},
      {"notes.txt", false}, {"ABCDEFGHI", false}, {"A.BCDE", false},      {"A.", false},
      {".A", false},        {"A.B.C", false},     {"A B", false},         {"A%B", false},
      {"A^B", false},       {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dos::view::isValidShortName(c.name), c.valid);
  }
}

// ---------------------------------------------------------------- wildcards

TEST(DosWildcards, ClassicMatchesFcbForms) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "README.TXT", true},
      {"*.*", "MAKEFILE", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*", "MAKEFILE", true},
      {"*", "README.TXT", false},
      {"*.TXT", "README.TXT", true},
      {"*.txt", "README.TXT", true},
      {"R*.T?T", "README.TXT", true},
      {"R*.T?", "README.TXT", false},
      {"README", "README.TXT", false},
      {"README.TXT", "README.TXT", true},
      {"?????.TXT", "READ.TXT", true},
      {"????.TXT", "README.TXT", false},
      {"A*B.C", "AXYZ.C", true},
      {"..", "..", true},
      {"X*.*", ".", false},
      {"", "A", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(dos::view::matchesClassic(c.pattern, c.name), c.matches);
  }
}

// Long names are matched as one string without regard to case, so here "*" takes "a.b.c", dots and
// all, and "?" must have a character to consume. A final ".*" also accepts a name with no dot,
// which is how "read*.*" finds "readme".
TEST(DosWildcards, LongNameMatching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "Makefile", true},
      {"*", "a.b.c", true},
      {"*.doc", "Annual Report.DOC", true},
      {"annual*", "Annual Report", true},
      {"*report*", "Annual Report", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"read*.*", "readme", true},
      {"*.txt", "readme", false},
      {"*.tar.gz", "x.tar.gz", true},
      {"x", "xy", false},
      {"", "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(dos::view::matchesLong(c.pattern, c.name), c.matches);
  }
}

// ---------------------------------------------------------------- times, attributes, labels

TEST(DosTimes, PackedInLocalTimeAndClamped) {
  setenv("TZ", "UTC", 1);
  // The C library keeps the zone it last read, so a change of TZ takes effect for certain only
  // after tzset.
  tzset();
  struct Case {
    time_t when;
    uint16_t date;
    uint16_t time;
  };
  // The date packs years since 1980, month and day: 1997 gives 17 << 9, plus 1 << 5, plus 1, which
  // is 0x2221. The time packs hours, minutes and two-second steps, so 12:00 is 12 << 11, or
  // 0x6000, and 31 seconds are stored as 15. Times before 1980 become its first moment, and times
  // after 2107 become the last one that fits, 23:59:58 on 31 December.
  const Case cases[] = {
      {utcTime(1997, 1, 1, 12, 0, 0), 0x2221, 0x6000},
      {utcTime(1970, 1, 1), 0x0021, 0x0000},
      {utcTime(1979, 12, 31, 23, 59, 59), 0x0021, 0x0000},
      {utcTime(1980, 1, 1), 0x0021, 0x0000},
      {utcTime(2107, 12, 31, 23, 59, 59), 0xFF9F, 0xBF7D},
      {utcTime(2200, 6, 1), 0xFF9F, 0xBF7D},
      {utcTime(2024, 2, 29, 13, 45, 31), static_cast<uint16_t>((44 << 9) | (2 << 5) | 29),
       static_cast<uint16_t>((13 << 11) | (45 << 5) | 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    const uint32_t packed = dos::view::packDosTime(c.when);
    EXPECT_EQ(packed >> 16, c.date);
    EXPECT_EQ(packed & 0xFFFF, c.time);
  }
  // The zone changes within the same process, so an offset remembered from the UTC rows must not
  // be reused here.
  setenv("TZ", "EST5", 1);
  tzset();
  // Local time: midnight UTC is the evening before in New York.
  EXPECT_EQ(dos::view::packDosTime(utcTime(1997, 1, 2)) >> 16, 0x2221u);
  setenv("TZ", "UTC", 1);
  tzset();
}

// Packing reuses a zone offset over short windows; across changes to and
// from summer time, in zones of whole and half hours, every time must still
// pack as its own local time does.
TEST(DosTimes, AgreeWithLocalTimeAcrossZoneChanges) {
  // The zones are written as full rules and so need no zone database. The first three rows start
  // at noon on the day before a clock change, so a span of two days crosses it.
  const struct {
    const char* zone;
    time_t from;
  } cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", utcTime(2024, 3, 30, 12)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", utcTime(2024, 10, 26, 12)},
      {"NST3:30NDT,M3.2.0,M11.1.0", utcTime(2024, 3, 9, 12)},
      {"IST-5:30", utcTime(1999, 12, 31, 12)},
      {"UTC", utcTime(1980, 1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    setenv("TZ", c.zone, 1);
    tzset();
    // A step of 433 seconds does not divide evenly into minutes or hours, so the roughly 400
    // samples in each row fall at varied places around the change.
    for (time_t when = c.from; when < c.from + 2 * 86400; when += 433) {
      struct tm t;
      ASSERT_TRUE(localtime_r(&when, &t));
      // Worked out from localtime_r alone, without the function under test. It is the date word in
      // the upper half and the time word in the lower, which puts the year at bit 25 and the day
      // at bit 16.
      const uint32_t expected =
          static_cast<uint32_t>(((t.tm_year + 1900 - 1980) << 25) | ((t.tm_mon + 1) << 21) |
                                (t.tm_mday << 16) | (t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
      // Stops at the first wrong time, since a wrong offset would repeat over many samples.
      ASSERT_EQ(dos::view::packDosTime(when), expected) << when;
    }
  }
  setenv("TZ", "UTC", 1);
  tzset();
}

// A value starts with text that ends in a zero byte, and binary words may follow. Text that is
// present wins: the version 3 row yields 0x02 from "0x2" although its binary part holds 0x21. With
// empty text the attributes come from the binary part, and they count only if its validity word
// says so, which is why one row with 0x27 is refused.
TEST(DosAttrib, TextAndBinaryForms) {
  struct Case {
    const char* what;
    std::vector<uint8_t> value;
    bool decoded;
    uint8_t attributes;
  };
  const Case cases[] = {
      {"text", {'0', 'x', '6', 0}, true, 0x06},
      {"text upper", {'0', 'X', '2', '1', 0}, true, 0x21},
      {"text then version 3", {'0', 'x', '2', 0, 3, 0, 3, 0, 1, 0, 0, 0, 0x21, 0, 0, 0}, true, 0x02},
      // Versions 4 and 5 leave the text empty; NDR aligns the words.
      {"version 5 aligned", {0, 0, 5, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0x27, 0, 0, 0}, true, 0x27},
      {"version 4 unaligned", {0, 4, 0, 4, 0, 1, 0, 0, 0, 0x03, 0, 0, 0}, true, 0x03},
      {"version 1", {0, 0, 1, 0, 1, 0, 0, 0, 0x01, 0, 0, 0}, true, 0x01},
      {"attribute not valid", {0, 0, 5, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0x27, 0, 0, 0}, false, 0},
      {"garbage", {'h', 'i'}, false, 0},
      {"truncated", {0, 0, 5, 0}, false, 0},
      {"empty", {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t attributes = 0;
    // The data pointer of an empty vector may be null, so in the last row the decoder has to go by
    // the size before it reads.
    EXPECT_EQ(dos::view::decodeDosAttrib(c.value.data(), c.value.size(), attributes), c.decoded);
    // The output is compared just for rows that decode; for the others this test asks nothing of
    // it.
    if (c.decoded) {
      EXPECT_EQ(attributes, c.attributes);
    }
  }
}

TEST(DosLabel, DosFormAndUdevEscapes) {
  struct Case {
    const char* label;
    const char* dosForm;
  };
  // Labels are cut to eleven characters and a dot goes in after the eighth if more follow:
  // "ABCDEFGHIJKLMN" becomes "ABCDEFGH.IJK", while the eight characters of "DATADISK" need no dot.
  // The label's own dots turn into underscores first, so "my.backup.disk" becomes "my_backu.p_d".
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
  // Exactly two hex digits belong to an escape, so the b after 2f stays a letter. An escape with
  // no digits is kept as it stands.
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
    // Short labels such as "a.b" end up with no dot at all, which is also right.
    if (dot != std::string::npos) {
      EXPECT_EQ(dot, 8u) << dosForm;
      EXPECT_EQ(dosForm.find('.', dot + 1), std::string::npos) << dosForm;
    }
  }
}

// ---------------------------------------------------------------- drives and paths

TEST_F(DosViewTest, DriveTableCurrentDriveAndDirectory) {
  FixtureTree tree;
  tree.dir("c/Work/Sub");
  tree.dir("d");
  // The drive letter may be in either case, options follow the path after commas, and a relative
  // path still gives a mapped drive.
  mapDrives("c=" + tree.path("c") + ";D=" + tree.path("d") + ",nolfn,dosattrib;Q=relative-ignored-but-mapped",
            tree.path("c/Work/Sub"));
  // Drives count from 1 for A:, so C: is 3 and Z: is 26.
  EXPECT_EQ(dos::currentDrive(), 3);
  char dir[64];
  ASSERT_TRUE(dos::currentDirectory(3, dir, sizeof dir));
  EXPECT_STREQ(dir, "\\Work\\Sub");
  ASSERT_TRUE(dos::currentDirectory(4, dir, sizeof dir));
  EXPECT_STREQ(dir, "\\");
  // Z: is there without being named in the table. A drive other than the current one answers with
  // its root.
  ASSERT_TRUE(dos::currentDirectory(26, dir, sizeof dir));
  EXPECT_STREQ(dir, "\\");
  EXPECT_FALSE(dos::currentDirectory(5, dir, sizeof dir));
  // "\Work\Sub" needs ten bytes with its terminator, so a buffer of five makes the call fail.
  EXPECT_FALSE(dos::currentDirectory(3, dir, 5));

  // Outside every mapped root the current drive is Z:, the host root.
  mapDrives("C=" + tree.path("c"), tree.root());
  EXPECT_EQ(dos::currentDrive(), 26);
  ASSERT_TRUE(dos::currentDirectory(26, dir, sizeof dir));
  // The fixture's place on the host varies, so only the form is checked: host slashes must have
  // become backslashes.
  EXPECT_EQ(std::string(dir).find('/'), std::string::npos);
  EXPECT_EQ(dir[0], '\\');

  // QVELDRIVES may take Z: away from the host root.
  mapDrives("Z=" + tree.path("d"), tree.path("d"));
  EXPECT_EQ(dos::currentDrive(), 26);
  ASSERT_TRUE(dos::currentDirectory(26, dir, sizeof dir));
  EXPECT_STREQ(dir, "\\");
}

TEST_F(DosViewTest, FullPathForms) {
  FixtureTree tree;
  tree.dir("c/Work/Sub");
  tree.dir("c/A Very Long Directory Name Indeed");
  // C: and D: name the same host directory, yet the working directory counts for C: alone. That is
  // why "d:docs" becomes "D:\docs" and not "D:\Work\docs".
  mapDrives("C=" + tree.path("c") + ";D=" + tree.path("c"), tree.path("c/Work"));
  struct Case {
    const char* path;
    const char* full;
  };
  // Paths are resolved as text: a trailing backslash and the letter case of a name stay as given,
  // and ".." stops at the root. Neither the target nor the drive has to exist, as "m:" shows. A
  // pattern list in the last component passes through untouched.
  const Case cases[] = {
      {"", "C:\\Work"},
      {"sub", "C:\\Work\\sub"},
      {"Sub\\", "C:\\Work\\Sub\\"},
      {"..", "C:\\"},
      {"..\\..\\..", "C:\\"},
      {".\\x\\..\\*.TXT", "C:\\Work\\*.TXT"},
      {"/", "C:\\"},
      {"\\Work/Sub/./file.c", "C:\\Work\\Sub\\file.c"},
      {"d:", "D:\\"},
      {"d:docs", "D:\\docs"},
      {"C:*.cpp,*.h", "C:\\Work\\*.cpp,*.h"},
      {"m:\\x\\..\\y", "M:\\y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char out[260];
    ASSERT_TRUE(dos::fullPath(c.path, out, sizeof out));
    EXPECT_STREQ(out, c.full);
  }
  // Too long for the buffer: the 8.3 form of what exists.
  char small[24];
  // The long form has 40 characters. The short form has 15 and so fits in 24 bytes with its
  // terminator, but not in the 8 tried next.
  ASSERT_TRUE(dos::fullPath("\\A Very Long Directory Name Indeed\\*.*", small, sizeof small));
  EXPECT_STREQ(small, "C:\\AVERYL~1\\*.*");
  char tiny[8];
  EXPECT_FALSE(dos::fullPath("\\A Very Long Directory Name Indeed\\*.*", tiny, sizeof tiny));
}

TEST_F(DosViewTest, PathComponentsMatchExactlyThenAliasThenIgnoringCase) {
  // The two directories that differ only in case compete for one alias. DOCS keeps it because it
  // is already a valid short name, and Docs becomes DOCS~1.
  FixtureTree tree;
  tree.file("c/Docs/a.txt");
  tree.file("c/DOCS/b.txt");
  tree.file("c/Annual Report 1997/c.txt");
  tree.file("c/Annual Report 1998/d.txt");
  mapDrives("C=" + tree.path("c"));
  struct Case {
    const char* searchSpec;
    const char* onlyFile;
  };
  const Case cases[] = {
      {"C:\\Docs\\*.*", "A.TXT"},
      {"C:\\DOCS\\*.*", "B.TXT"},
      {"C:\\docs\\*.*", "B.TXT"},  // DOCS is the alias of DOCS, not of Docs
      {"C:/docs~1/*.*", "A.TXT"},
      {"C:\\ANNUAL~1\\*.*", "C.TXT"},
      {"c:\\annual~2\\*.*", "D.TXT"},
      {"C:\\annual report 1998\\*.*", "D.TXT"},
      {"C:\\Annual Report 1997\\..\\Annual Report 1998\\*.*", "D.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.searchSpec);
    const auto listed = names(classicList(c.searchSpec));
    // Every directory holds a single file, so the name that is listed tells which directory the
    // path led to.
    EXPECT_EQ(listed, (std::vector<std::string>{".", "..", c.onlyFile}));
  }
  EXPECT_TRUE(classicList("C:\\Nowhere\\*.*").empty());
  // A file in the middle of a path, a path with no pattern after its last backslash and an
  // unmapped drive all give an empty result instead of an error.
  EXPECT_TRUE(classicList("C:\\Docs\\a.txt\\*.*").empty());
  EXPECT_TRUE(classicList("C:\\Docs\\").empty());
  EXPECT_TRUE(classicList("K:\\*.*").empty());
  EXPECT_TRUE(longList("K:\\*.*").empty());
}

// ---------------------------------------------------------------- searches

class FixtureDrive : public DosViewTest {
 protected:
  void SetUp() override {
    // The base class has to save the working directory before mapDrives below changes it.
    DosViewTest::SetUp();
    tree_.file("c/readme.txt", 10, utcTime(1997, 1, 1, 12));
    tree_.file("c/NOTES.TXT", 20, utcTime(2001, 5, 6, 7, 8, 10));
    tree_.file("c/Annual Report 1997.doc", 30);
    tree_.file("c/Annual Report 1998.doc", 40);
    // Too large for 32 bits, so a search that drops the upper size word would show 1 GiB.
    tree_.file("c/big.iso", 5ull << 30);
    tree_.file("c/.hidden");
    tree_.file("c/locked.txt", 1, 0, 0444);
    tree_.file("c/old.txt", 1, utcTime(1970, 6, 1));
    // The escape byte must not reach a listing, so the long name shows an underscore in its place.
    tree_.file(std::string("c/esc\x1b[31m.txt"), 1);
    tree_.dir("c/sub");
    tree_.file("c/sub/inner.txt", 5);
    tree_.symlink("c/link-to-sub", "sub");
    // The target does not exist, so the entry has to be described from the link itself.
    tree_.symlink("c/dangling", "nowhere");
    mkfifo(tree_.path("c/pipe").c_str(), 0644);
    setenv("TZ", "UTC", 1);
    tzset();
    // Both letters lead to one directory, so any difference between C: and N: comes from the nolfn
    // option.
    mapDrives("C=" + tree_.path("c") + ";N=" + tree_.path("c") + ",nolfn");
  }
  FixtureTree tree_;
};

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
  // The short field stays empty for NOTES.TXT, whose name needs no alias. Links carry the reparse
  // flag and size 0, and a link to a directory also counts as a directory. A leading dot makes an
  // entry hidden, missing write permission makes it read-only, and the pipe appears as a system
  // entry.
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
  // The order follows the host names and not the aliases, so HIDDEN~1 comes first because its host
  // name starts with a dot.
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
  // The pattern is tested against the generated aliases, since no host file here has a tilde in
  // its name.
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
  // Two separate records, so the test can ask about the older one after the newer one has been
  // filled.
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
  // The previous successful call left the link flag set, so these two checks show that a refused
  // call clears the result and does not just leave it.
  EXPECT_EQ(extras.sizeHigh, 0u);
  EXPECT_FALSE(extras.link);
  EXPECT_FALSE(dos::lastFoundExtras(nullptr, extras));
  // Search state may use just the first nine bytes of its area. The rest must stay zero, so that
  // nothing foreign shows up where a program expects DOS's own data.
  for (const uint8_t* record : {big, link})
    for (size_t at = 9; at < dos::kFindStateSize; ++at) EXPECT_EQ(record[at], 0) << at;
}

TEST_F(FixtureDrive, LongNameSearchMatchesEitherName) {
  EXPECT_EQ(names(longList("C:\\annual*")),
            (std::vector<std::string>{"Annual Report 1997.doc", "Annual Report 1998.doc"}));
  // The long name contains no tilde, so this hit can come only from the alias.
  EXPECT_EQ(names(longList("C:\\ANNUAL~2.DOC")), (std::vector<std::string>{"Annual Report 1998.doc"}));
  uint8_t record[dos::kLongFindRecordSize];
  uint16_t handle = 77;
  EXPECT_FALSE(dos::longFindFirst("C:\\*.none", 0x37, 0, record, handle));
  // Zero is not the handle of an open search, so closing it must fail.
  EXPECT_FALSE(dos::longFindClose(0));
  // Required attributes: only directories.
  ASSERT_TRUE(dos::longFindFirst("C:\\*.*", 0x37, dos::kAttrDirectory, record, handle));
  std::vector<std::string> dirs;
  do {
    dirs.push_back(fromLong(record).name);
  } while (dos::longFindNext(handle, record));
  EXPECT_TRUE(dos::longFindClose(handle));
  // The first close ended the search, so the same handle is no longer valid.
  EXPECT_FALSE(dos::longFindClose(handle));
  // The link is listed because it carries the directory attribute of its target.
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
    // Without this the next call would continue the finished inner search, because findNext works
    // on the record that was set last.
    dos::setDiskTransferArea(outer);
    outerOk = dos::findNext();
  }
  EXPECT_EQ(outerNames.size(), 13u);
  // The inner search runs once for each of the 13 outer entries and finds ".", ".." and INNER.TXT
  // every time, which makes 39.
  EXPECT_EQ(innerNames.size(), 13u * 3);
  // A copy of a record continues from its own place.
  uint8_t first[44] = {}, copy[44];
  dos::setDiskTransferArea(first);
  ASSERT_TRUE(dos::findFirst("C:\\*.TXT", 0x17));
  // The copy is taken at the first hit, NOTES.TXT. Both records then advance by one and must
  // arrive at the same second hit, so the position has to belong to the record and not to one
  // shared search.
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
  // None of these searches is finished, and a classic search has no close call, so the view itself
  // has to limit how many it remembers.
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(dos::findFirst("C:\\*.*", 0x17));
  // The record still holds the last search started, which is among those kept.
  EXPECT_TRUE(dos::findNext());
  dos::setDiskTransferArea(oldest);
  EXPECT_FALSE(dos::findNext());
  // The two searches of one scan share one read of the directory.
  const unsigned reads = dos::view::directoryReads();
  classicList("C:\\*.*");
  longList("C:\\*.*");
  // The counter was read after the earlier searches had already loaded the directory, so neither
  // listing may cause another read.
  EXPECT_EQ(dos::view::directoryReads(), reads);
}

TEST_F(FixtureDrive, NoLongNameDriveAndVolumeInformation) {
  uint16_t flags = 0;
  EXPECT_TRUE(dos::getVolumeInformation("C:\\", flags));
  // Compared for equality, so a further flag in the answer would fail the test as well.
  EXPECT_EQ(flags, dos::kLongNameSupportFlag);
  // The directory is the same as for C:, but the nolfn option makes the drive say it has no long
  // names. An unmapped letter and an empty path fail too.
  EXPECT_FALSE(dos::getVolumeInformation("N:\\", flags));
  EXPECT_FALSE(dos::getVolumeInformation("Q:", flags));
  EXPECT_FALSE(dos::getVolumeInformation("", flags));
  // The same directory through the ,nolfn drive still has its aliases.
  EXPECT_EQ(names(classicList("N:\\ANNUAL*.*")), (std::vector<std::string>{"ANNUAL~1.DOC", "ANNUAL~2.DOC"}));
}

TEST_F(FixtureDrive, AliasesAreStableAcrossRunsAndResolveBack) {
  const auto first = longList("C:\\*.*");
  // Drops what the view remembers, so the second listing has to work its aliases out again from a
  // fresh read.
  dos::view::reload();
  const auto second = longList("C:\\*.*");
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(first[i].name);
    EXPECT_EQ(first[i].shortField, second[i].shortField);
    // An empty field means that the name itself is the 8.3 name.
    const std::string shortName = first[i].shortField.empty() ? first[i].name : first[i].shortField;
    // Each 8.3 name finds exactly its own host entry again.
    const auto again = longList("C:\\" + shortName);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].name, first[i].name);
  }
}

TEST_F(DosViewTest, HostNamesOfAnyBytes) {
  FixtureTree tree;
  // The names include invalid UTF-8, control bytes, three spellings that differ only in case and a
  // name of 255 characters, because a host file system accepts them all and every one must still
  // be reachable.
  const std::vector<std::string> hostNames = {"bad\xff\xfe.txt",
                                              "bad\x01\x02.txt",
                                              "Same.txt",
                                              "SAME.TXT",
                                              "same.txt",
                                              std::string(255, 'x'),
                                              "\xe2\x94\x80"
                                              "box",
                                              "ctl\x7f",
                                              "esc\x1b]0;title\x07"};
  // Each file's size tells which host file a search found.
  for (size_t i = 0; i < hostNames.size(); ++i) tree.file("c/dir/" + hostNames[i], i + 1);
  mapDrives("C=" + tree.path("c"));
  const auto listed = longList("C:\\DIR\\*.*");
  // Two more than the files, for "." and "..", which a subdirectory lists.
  ASSERT_EQ(listed.size(), hostNames.size() + 2);
  std::vector<std::string> shortNames;
  for (const Listed& e : listed) {
    SCOPED_TRACE(e.name);
    // The cast matters where char is signed: CP437 bytes from 0x80 up would be negative and fail
    // the comparison.
    for (const char c : e.name) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
    EXPECT_NE(e.name.find_first_not_of('\x7f'), std::string::npos);
    EXPECT_LE(e.name.size(), 255u);
    const std::string shortName = e.shortField.empty() ? e.name : e.shortField;
    EXPECT_TRUE(shortName == "." || shortName == ".." || dos::view::isValidShortName(shortName)) << shortName;
    shortNames.push_back(shortName);
  }
  std::sort(shortNames.begin(), shortNames.end());
  EXPECT_EQ(std::adjacent_find(shortNames.begin(), shortNames.end()), shortNames.end());
  EXPECT_NE(byName(listed, std::string("\xc4") + "box"), nullptr);  // U+2500 is CP437 C4h
  EXPECT_NE(byName(listed, "esc_]0;title_"), nullptr);
  // Each entry resolves back to itself by its short name; a file made
  // through the view under that name truncates that very host file.
  for (const Listed& e : listed) {
    if (e.name == "." || e.name == "..") continue;
    const std::string shortName = e.shortField.empty() ? e.name : e.shortField;
    SCOPED_TRACE(shortName);
    const auto again = classicList("C:\\DIR\\" + shortName);
    // One hit is required, and its size then proves which file it was, since the sizes run from 1
    // to 9 without repeats.
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].size, e.size);
  }
  // Both bad names read "bad__.txt"; the first in byte order has ~1.
  const int handle = dos::createFile("C:\\DIR\\BAD__~1.TXT");
  ASSERT_GT(handle, 0);
  EXPECT_TRUE(dos::writeFile(handle, std::string(100, 'x').data(), 100));
  dos::closeFile(handle);
  for (const std::string& n : hostNames) {
    SCOPED_TRACE(n);
    struct stat st;
    ASSERT_EQ(stat(tree.path("c/dir/" + n).c_str(), &st), 0);
    // Exactly one file may have grown to 100 bytes. Byte 0x01 sorts before 0xff, so the name with
    // control bytes owns the ~1 alias and its twin must be unchanged.
    EXPECT_EQ(st.st_size == 100, n == "bad\x01\x02.txt");
  }
}

TEST_F(DosViewTest, DosAttribOnlyOnDrivesThatAskForIt) {
  FixtureTree tree;
  tree.file("c/marked.txt");
  tree.file("c/plain.txt");
  tree.file("c/.dotted");
  const char hiddenSystem[] = "0x6";
  // The size of the array includes the terminating zero, as does the 5 given for "0x20". File
  // systems without user attributes refuse the call, and the test is then skipped.
  if (setxattr(tree.path("c/marked.txt").c_str(), "user.DOSATTRIB", hiddenSystem, sizeof hiddenSystem, 0) !=
          0 ||
      setxattr(tree.path("c/.dotted").c_str(), "user.DOSATTRIB", "0x20", 5, 0) != 0)
    GTEST_SKIP() << "no user extended attributes here";
  // One directory under three letters, so the options alone decide whether the stored attributes
  // are used. D: shows that nolfn does not get in the way.
  mapDrives("C=" + tree.path("c") + ",dosattrib;D=" + tree.path("c") +
            ",nolfn,dosattrib;E=" + tree.path("c"));
  struct Case {
    const char* drive;
    const char* name;
    uint8_t attributes;
  };
  const Case cases[] = {
      {"C", "MARKED.TXT", dos::kAttrHidden | dos::kAttrSystem},
      {"C", "PLAIN.TXT", dos::kAttrArchive},
      {"C", "DOTTED~1", dos::kAttrArchive},  // the stored bits replace the dot rule
      {"D", "MARKED.TXT", dos::kAttrHidden | dos::kAttrSystem},
      {"E", "MARKED.TXT", dos::kAttrArchive},
      {"E", "DOTTED~1", dos::kAttrArchive | dos::kAttrHidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.drive) + ":" + c.name);
    const auto listed = classicList(std::string(c.drive) + ":\\*.*");
    const Listed* e = byName(listed, c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->attributes, c.attributes);
  }
}

TEST_F(DosViewTest, UnreadableAndVanishingEntriesAreSimplyMissing) {
  FixtureTree tree;
  tree.file("c/locked/secret.txt");
  // The mode changes after the file inside is made, because a directory without rights would not
  // let an ordinary user create it.
  tree.setMode("c/locked", 0);
  tree.file("c/keep.txt");
  tree.file("c/gone.txt");
  mapDrives("C=" + tree.path("c"));
  // A file that vanishes between the directory read and its status.
  uint8_t record[44] = {};
  dos::setDiskTransferArea(record);
  ASSERT_TRUE(dos::findFirst("C:\\*.*", 0x17));
  EXPECT_STREQ(reinterpret_cast<char*>(record + dos::kFindNameOffset), "GONE.TXT");
  // The search has already read the directory and is standing on GONE.TXT. The removed file was
  // next in line, so findNext has to skip it and go on to LOCKED.
  ASSERT_EQ(unlink(tree.path("c/keep.txt").c_str()), 0);
  ASSERT_TRUE(dos::findNext());
  EXPECT_STREQ(reinterpret_cast<char*>(record + dos::kFindNameOffset), "LOCKED");
  EXPECT_FALSE(dos::findNext());
  // An unreadable directory is empty for a user without the right, while
  // its parent still lists.
  ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
  // Giving up the user id cannot be undone, so it happens in a child process and the remaining
  // tests keep their rights.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit code 2 keeps a failed change of user apart from a wrong listing, which gives 1.
    if (setuid(65534) != 0) _exit(2);
    // The child inherits what the parent's view has read with its own rights, and that must be
    // dropped for the check to mean anything.
    dos::view::reload();
    // Leaves without running destructors, which would otherwise remove the fixture while the
    // parent is still using it.
    _exit(classicList("C:\\LOCKED\\*.*").empty() && longList("C:\\LOCKED\\*.*").empty() &&
                  !classicList("C:\\*.*").empty()
              ? 0
              : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code has a meaning only if the child ended normally and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DosViewTest, DiskFreeSpaceMatchesStatvfs) {
  FixtureTree tree;
  mapDrives("C=" + tree.root());
  struct statvfs fs;
  ASSERT_EQ(statvfs(tree.root().c_str(), &fs), 0);
  dos::DiskSpace space{};
  ASSERT_TRUE(dos::getDiskFreeSpace(3, space));
  // The block count is in units of f_frsize. It is widened first so that the product cannot
  // overflow on a host with 32-bit fields.
  EXPECT_EQ(space.totalBytes, static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize);
  // Free space may move while the test runs; it stays within a block group.
  const uint64_t expectedFree = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
  EXPECT_NEAR(static_cast<double>(space.freeBytes), static_cast<double>(expectedFree), 64.0 * 1024 * 1024);
  // Drive 4 is not mapped, and 0 and 27 lie on either side of the valid numbers 1 to 26.
  EXPECT_FALSE(dos::getDiskFreeSpace(4, space));
  EXPECT_FALSE(dos::getDiskFreeSpace(0, space));
  EXPECT_FALSE(dos::getDiskFreeSpace(27, space));
}

TEST_F(DosViewTest, CreateFileThroughTheView) {
  FixtureTree tree;
  tree.dir("c/Out Dir");
  tree.file("c/ro.bat", 0, 0, 0444);
  tree.file("c/Existing.BAT", 3);
  mapDrives("C=" + tree.path("c"), tree.path("c"));
  struct Case {
    const char* path;
    bool created;
    const char* hostFile;
  };
  // The directory part must exist and may be given by alias. A new name is converted from CP437 to
  // UTF-8, so byte 0x82 becomes c3 a9, while "existing.bat" reuses the host file of another case.
  // Read-only files, directories, wildcards and unmapped drives are refused.
  const Case cases[] = {
      {"C:\\OUTDIR~1\\run.bat", true, "c/Out Dir/run.bat"},
      {"C:\\Out Dir\\caf\x82.bat", true, "c/Out Dir/caf\xc3\xa9.bat"},
      {"existing.bat", true, "c/Existing.BAT"},
      {"C:\\missing\\run.bat", false, nullptr},
      {"C:\\ro.bat", false, nullptr},
      {"C:\\Out Dir", false, nullptr},
      {"C:\\*.bat", false, nullptr},
      {"K:\\run.bat", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int handle = dos::createFile(c.path);
    EXPECT_EQ(handle > 0, c.created);
    if (handle <= 0) continue;
    EXPECT_TRUE(dos::writeFile(handle, "@ECHO OFF\r\n", 11));
    dos::closeFile(handle);
    // A closed handle must be refused, or data could end up in a file opened later.
    EXPECT_FALSE(dos::writeFile(handle, "x", 1));
    // For Existing.BAT this also shows that its old three bytes were replaced and not added to.
    EXPECT_EQ(testing_support::readFile(tree.path(c.hostFile)), "@ECHO OFF\r\n");
  }
  // Closing a handle that was never opened must simply return.
  dos::closeFile(-1);
  dos::closeFile(12345);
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
  // With the volume attribute as the mask, a hit must be the label and not an ordinary entry.
  if (dos::findFirst("C:\\*.*", dos::kAttrVolume)) {
    EXPECT_EQ(record[dos::kFindAttributeOffset], dos::kAttrVolume);
    // Twelve is the longest form a label can take: eight characters, the dot and three more.
    EXPECT_LE(std::strlen(reinterpret_cast<char*>(record + dos::kFindNameOffset)), 12u);
    // A drive has one label, so the search ends after it.
    EXPECT_FALSE(dos::findNext());
  }
}

}  // namespace
