// Helpers of the file-view tests: listing a search through either find
// service, and fixtures that map drives and a working directory for one
// test and put them back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/posix/dos_view.h"
#include "tests/support/fixture_tree.h"

namespace dos_view_testing {

using testing_support::FixtureTree;
using testing_support::utcTime;

struct Listed {
  std::string name;  // the 8.3 name of a classic search, the long name of a long-name search
  std::string shortField;
  uint32_t attributes;
  uint64_t size;
  uint16_t date;
  uint16_t time;
  bool link;
};

// A classic record just filled, with the facts the file view keeps beside it.
inline Listed fromClassic(const uint8_t* r) {
  dos::FoundExtras extras;
  EXPECT_TRUE(dos::lastFoundExtras(r, extras));
  return {reinterpret_cast<const char*>(r + dos::kFindNameOffset),
          "",
          r[dos::kFindAttributeOffset],
          (static_cast<uint64_t>(extras.sizeHigh) << 32) | dos::get32(r + dos::kFindSizeOffset),
          dos::get16(r + dos::kFindDateOffset),
          dos::get16(r + dos::kFindTimeOffset),
          extras.link};
}

inline Listed fromLong(const uint8_t* r) {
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

inline std::vector<Listed> classicList(const std::string& searchSpec, uint8_t mask = 0x17) {
  std::vector<Listed> out;
  uint8_t record[44] = {};
  dos::setDiskTransferArea(record);
  for (bool ok = dos::findFirst(searchSpec.c_str(), mask); ok; ok = dos::findNext())
    out.push_back(fromClassic(record));
  return out;
}

inline std::vector<Listed> longList(const std::string& searchSpec) {
  std::vector<Listed> out;
  uint8_t record[dos::kLongFindRecordSize] = {};
  uint16_t handle = 0;
  if (!dos::longFindFirst(searchSpec.c_str(), 0x37, 0, record, handle)) return out;
  do {
    out.push_back(fromLong(record));
  } while (dos::longFindNext(handle, record));
  EXPECT_TRUE(dos::longFindClose(handle));
  return out;
}

inline std::vector<std::string> names(const std::vector<Listed>& entries) {
  std::vector<std::string> out;
  for (const Listed& e : entries) out.push_back(e.name);
  return out;
}

inline const Listed* byName(const std::vector<Listed>& entries, const std::string& name) {
  for (const Listed& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

// Maps drives and moves into a directory for one test; the working
// directory and QVELDRIVES are put back afterwards.
class DosViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buffer[4096];
    saved_ = getcwd(buffer, sizeof buffer) ? buffer : "/";
  }
  void TearDown() override {
    if (chdir(saved_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_;
    unsetenv("QVELDRIVES");
    dos::view::reload();
  }
  void mapDrives(const std::string& drives, const std::string& cwd = "/") {
    setenv("QVELDRIVES", drives.c_str(), 1);
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    dos::view::reload();
  }
  std::string saved_;
};

// A drive C: of files of many kinds (long and short names, a hidden file, a
// read-only one, links, a pipe, a file over 4 GiB) and N:, the same
// directory without long names.
class FixtureDrive : public DosViewTest {
 protected:
  void SetUp() override {
    DosViewTest::SetUp();
    tree_.file("c/readme.txt", 10, utcTime(1997, 1, 1, 12));
    tree_.file("c/NOTES.TXT", 20, utcTime(2001, 5, 6, 7, 8, 10));
    tree_.file("c/Annual Report 1997.doc", 30);
    tree_.file("c/Annual Report 1998.doc", 40);
    tree_.file("c/big.iso", 5ull << 30);
    tree_.file("c/.hidden");
    tree_.file("c/locked.txt", 1, 0, 0444);
    tree_.file("c/old.txt", 1, utcTime(1970, 6, 1));
    tree_.file(std::string("c/esc\x1b[31m.txt"), 1);
    tree_.dir("c/sub");
    tree_.file("c/sub/inner.txt", 5);
    tree_.symlink("c/link-to-sub", "sub");
    tree_.symlink("c/dangling", "nowhere");
    mkfifo(tree_.path("c/pipe").c_str(), 0644);
    setenv("TZ", "UTC", 1);
    tzset();
    mapDrives("C=" + tree_.path("c") + ";N=" + tree_.path("c") + ",nolfn");
  }
  FixtureTree tree_;
};

}  // namespace dos_view_testing
