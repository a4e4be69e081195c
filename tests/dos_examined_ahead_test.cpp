// The entries of a large directory examined together ahead of its search
// give the same listing, entry for entry, as the entries examined one at a
// time: for every kind of entry, both find services, patterns that skip
// entries, searches interleaved over one directory, and windows that move.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/snapshots.h"
#include "platform/dos_services.h"
#include "platform/dos_view.h"
#include "platform/entry_prefetch.h"
#include "tests/dos_view_listing.h"
#include "tests/support/fixture_tree.h"

namespace {

using namespace dos_view_testing;

constexpr size_t kOff = SIZE_MAX;

struct Ahead {
  size_t leastEntries;
  size_t window;
};

// One at a time, then ahead from the first entry with windows of one entry,
// of a few, and of the whole directory (several threads on the large one).
const Ahead kSettings[] = {{kOff, 1}, {1, 1}, {1, 3}, {1, 1 << 20}, {entry_prefetch::kLeastEntries, 1 << 20}};

std::string facts(const std::vector<Listed>& entries) {
  std::string out;
  for (const Listed& e : entries) {
    char line[160];
    std::snprintf(line, sizeof line, " %02x %llu %04x %04x %d\n", e.attributes,
                  static_cast<unsigned long long>(e.size), e.date, e.time, e.link ? 1 : 0);
    out += e.name + "|" + e.shortField + line;
  }
  return out;
}

// Two classic searches over the same directory, one inside the other, so
// that each takes up the entries where the other left the window.
std::string interleaved(const std::string& spec) {
  uint8_t outer[44] = {}, inner[44] = {};
  std::string out;
  dos::setDiskTransferArea(outer);
  for (bool outerOk = dos::findFirst(spec.c_str(), 0x17); outerOk;) {
    out += facts({fromClassic(outer)});
    dos::setDiskTransferArea(inner);
    int taken = 0;
    for (bool ok = dos::findFirst(spec.c_str(), 0x17); ok && taken < 4; ok = dos::findNext(), ++taken)
      out += "  " + facts({fromClassic(inner)});
    dos::setDiskTransferArea(outer);
    outerOk = dos::findNext();
  }
  return out;
}

class ExaminedAheadTest : public FixtureDrive {
 protected:
  void SetUp() override {
    FixtureDrive::SetUp();
    // A directory with enough entries for several threads, of sizes, times
    // and kinds that differ from one entry to the next.
    for (int i = 0; i < 700; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "c/many/file-%04d.%s", i, i % 3 ? "dat" : "txt");
      tree_.file(name, static_cast<uint64_t>(i * 37 % 1000),
                 utcTime(1990 + i % 30, 1 + i % 12, 1 + i % 28, i % 24));
    }
    tree_.dir("c/many/a-directory");
    tree_.symlink("c/many/z-dangling", "nowhere");
    tree_.symlink("c/many/z-link", "file-0001.dat");
    tree_.file("c/many/z-locked", 3, 0, 0444);
  }
  void TearDown() override {
    dos::view::setExaminedAhead(entry_prefetch::kLeastEntries, 32 * 1024);
    FixtureDrive::TearDown();
  }

  // Everything the searches give under the current setting, each from a
  // fresh read of the directories.
  std::string everything() {
    dos::view::resetSnapshots();
    std::string out;
    for (const char* spec : {"C:\\*.*", "C:\\*.TXT", "N:\\*.*", "C:\\MANY\\*.*", "C:\\MANY\\*.TXT"}) {
      out += std::string("classic ") + spec + "\n" + facts(classicList(spec));
      out += std::string("hidden and directories ") + spec + "\n" + facts(classicList(spec, 0x16));
    }
    for (const char* spec : {"C:\\*", "C:\\MANY\\FILE-00?5.*", "C:\\MANY\\*"})
      out += std::string("long ") + spec + "\n" + facts(longList(spec));
    out += "interleaved\n" + interleaved("C:\\*.*") + interleaved("C:\\MANY\\FILE-01*.*");
    return out;
  }
};

TEST_F(ExaminedAheadTest, SameListingWithAndWithout) {
  dos::view::setExaminedAhead(kOff, 1);
  const std::string oneAtATime = everything();
  ASSERT_NE(oneAtATime.find("file-0698.dat"), std::string::npos);
  ASSERT_NE(oneAtATime.find("z-dangling"), std::string::npos);
  for (const Ahead& setting : kSettings) {
    SCOPED_TRACE("from " + std::to_string(setting.leastEntries) + " entries, " +
                 std::to_string(setting.window) + " at a time");
    dos::view::setExaminedAhead(setting.leastEntries, setting.window);
    EXPECT_EQ(everything(), oneAtATime);
  }
}

}  // namespace
