// The entries of a large directory examined together ahead of its search
// give the same listing, entry for entry, as the entries examined one at a
// time: for every kind of entry, both find services, patterns that skip
// entries, searches interleaved over one directory, and windows that move.
// So does a walk of a tree whose directories are read ahead of it.
#include "platform/posix/entry_prefetch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/posix/dos_view.h"
#include "platform/posix/snapshots.h"
#include "platform/posix/worker_threads.h"
#include "tests/dos_view_listing.h"
#include "tests/support/fixture_tree.h"

namespace {

using namespace dos_view_testing;

constexpr size_t kOff = SIZE_MAX;

struct Ahead {
  size_t leastEntries;
  size_t window;
  bool readAhead;
  bool together;  // a small directory's entries examined together as its search begins
};

// Ahead from the first entry with windows of one entry, of a few, and of
// the whole directory (several threads on the large one); with and without
// the directories read ahead of the walk; small directories examined
// together or not, where the large one is examined ahead or not.
const Ahead kSettings[] = {{kOff, 1, true, false},
                           {kOff, 1, false, true},
                           {1, 1, false, false},
                           {1, 3, true, true},
                           {1, 1 << 20, false, false},
                           {entry_prefetch::kLeastEntries, 1 << 20, true, false},
                           {entry_prefetch::kLeastEntries, 1 << 20, true, true}};

// The view reloaded with the setting, all else as a run has it.
void tune(const Ahead& setting) {
  dos::view::ViewTuning tuning;
  tuning.leastEntriesAhead = setting.leastEntries;
  tuning.entriesAhead = setting.window;
  tuning.readAhead = setting.readAhead;
  tuning.examineTogether = setting.together;
  // A walk of files in memory never waits: read ahead from the start.
  tuning.waitedReadNs = -1;
  dos::view::reload(tuning);
}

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
std::string interleaved(const std::string& searchSpec) {
  uint8_t outer[44] = {}, inner[44] = {};
  std::string out;
  dos::setDiskTransferArea(outer);
  for (bool outerOk = dos::findFirst(searchSpec.c_str(), 0x17); outerOk;) {
    out += facts({fromClassic(outer)});
    dos::setDiskTransferArea(inner);
    int taken = 0;
    for (bool ok = dos::findFirst(searchSpec.c_str(), 0x17); ok && taken < 4; ok = dos::findNext(), ++taken)
      out += "  " + facts({fromClassic(inner)});
    dos::setDiskTransferArea(outer);
    outerOk = dos::findNext();
  }
  return out;
}

// Every directory below directory as the lister walks a tree: each
// listed in full, then its subdirectories entered one by one.
void walk(const std::string& directory, std::string& out) {
  const std::vector<Listed> entries = classicList(directory + "*.*");
  out += directory + "\n" + facts(entries);
  for (const Listed& e : entries)
    if ((e.attributes & 0x10) && !e.link && e.name != "." && e.name != "..")
      walk(directory + e.name + "\\", out);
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
    // A tree of a few levels, some directories empty, for the walk.
    for (int top = 0; top < 6; ++top)
      for (int sub = 0; sub < top; ++sub)
        for (int file = 0; file < sub; ++file)
          tree_.file("c/tree/top" + std::to_string(top) + "/sub" + std::to_string(sub) + "/f" +
                         std::to_string(file) + ".txt",
                     static_cast<uint64_t>(top * 100 + sub * 10 + file),
                     utcTime(2000 + top, 1 + sub, 1 + file));
    tree_.dir("c/tree/top0/.hid");
  }
  void TearDown() override {
    dos::view::reload();
    FixtureDrive::TearDown();
  }

  // Everything the searches give under the current setting, each from a
  // fresh read of the directories.
  std::string everything() {
    dos::view::resetSnapshots();
    std::string out;
    for (const char* searchSpec : {"C:\\*.*", "C:\\*.TXT", "N:\\*.*", "C:\\MANY\\*.*", "C:\\MANY\\*.TXT"}) {
      out += std::string("classic ") + searchSpec + "\n" + facts(classicList(searchSpec));
      out +=
          std::string("hidden and directories ") + searchSpec + "\n" + facts(classicList(searchSpec, 0x16));
    }
    for (const char* searchSpec : {"C:\\*", "C:\\MANY\\FILE-00?5.*", "C:\\MANY\\*"})
      out += std::string("long ") + searchSpec + "\n" + facts(longList(searchSpec));
    out += "interleaved\n" + interleaved("C:\\*.*") + interleaved("C:\\MANY\\FILE-01*.*");
    walk("C:\\", out);
    return out;
  }
};

TEST_F(ExaminedAheadTest, SameListingWithAndWithout) {
  tune({kOff, 1, false, false});
  const std::string oneAtATime = everything();
  ASSERT_NE(oneAtATime.find("file-0698.dat"), std::string::npos);
  ASSERT_NE(oneAtATime.find("z-dangling"), std::string::npos);
  for (const Ahead& setting : kSettings) {
    SCOPED_TRACE("from " + std::to_string(setting.leastEntries) + " entries, " +
                 std::to_string(setting.window) + " at a time" + (setting.together ? ", together" : ""));
    tune(setting);
    EXPECT_EQ(everything(), oneAtATime);
  }
}

// A directory changed after it may have been read ahead is listed as it is
// when the walk comes to it.
TEST_F(ExaminedAheadTest, AChangeAfterTheReadAheadIsListed) {
  tune({kOff, 1, true, true});
  dos::view::resetSnapshots();
  ASSERT_FALSE(classicList("C:\\TREE\\*.*").empty());
  // Entering the first subdirectory queues its siblings to be read ahead.
  ASSERT_FALSE(classicList("C:\\TREE\\TOP0\\*.*").empty());
  ASSERT_FALSE(classicList("C:\\TREE\\TOP4\\*.*").empty());
  ASSERT_FALSE(classicList("C:\\TREE\\TOP4\\SUB1\\*.*").empty());
  tree_.file("c/tree/top5/added.txt", 7);
  ASSERT_EQ(unlink(tree_.path("c/tree/top4/sub3/f0.txt").c_str()), 0);
  EXPECT_NE(byName(classicList("C:\\TREE\\TOP5\\*.*"), "ADDED.TXT"), nullptr);
  const std::vector<Listed> sub3 = classicList("C:\\TREE\\TOP4\\SUB3\\*.*");
  EXPECT_EQ(byName(sub3, "F0.TXT"), nullptr);
  EXPECT_NE(byName(sub3, "F1.TXT"), nullptr);
}

// A file that changes while its directory does not (the directory's
// snapshot is kept) is listed as it is when the next search starts, for
// either service, whether the entries are examined together or not, and
// where the next search takes only some of the names.
TEST_F(ExaminedAheadTest, EachSearchSeesTheEntriesAsTheyAreThen) {
  for (const bool together : {false, true}) {
    SCOPED_TRACE(together ? "together" : "one at a time");
    tune({kOff, 1, false, together});
    dos::view::resetSnapshots();
    const std::string file = tree_.path("c/tree/top3/sub2/f1.txt");
    ASSERT_EQ(truncate(file.c_str(), 321), 0);
    const std::vector<Listed> before = classicList("C:\\TREE\\TOP3\\SUB2\\*.*");
    ASSERT_NE(byName(before, "F1.TXT"), nullptr);
    EXPECT_EQ(byName(before, "F1.TXT")->size, 321u);
    ASSERT_EQ(truncate(file.c_str(), 4321), 0);
    const std::vector<Listed> classic = classicList("C:\\TREE\\TOP3\\SUB2\\F1.*");
    const std::vector<Listed> longForm = longList("C:\\TREE\\TOP3\\SUB2\\f1*");
    ASSERT_NE(byName(classic, "F1.TXT"), nullptr);
    ASSERT_NE(byName(longForm, "f1.txt"), nullptr);
    EXPECT_EQ(byName(classic, "F1.TXT")->size, 4321u);
    EXPECT_EQ(byName(longForm, "f1.txt")->size, 4321u);
  }
}

// A walk reads ahead only once it has waited for the file system: here every
// read counts as waited for, or none does.
TEST_F(ExaminedAheadTest, ReadsAheadOnlyOnceTheWalkWaits) {
  if (worker_threads::threadsAllowed() < 2) GTEST_SKIP() << "one processor: nothing is ever read ahead";
  const struct {
    int64_t waitedReadNs;
    bool readsAhead;
  } cases[] = {{int64_t{3600} * 1000000000, false}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.waitedReadNs);
    dos::view::ViewTuning tuning;
    tuning.waitedReadNs = c.waitedReadNs;
    tuning.waitedReadNsPerName = 0;
    dos::view::reload(tuning);
    dos::view::resetSnapshots();
    const unsigned before = entry_prefetch::directoriesReadAhead();
    std::string out;
    walk("C:\\TREE\\", out);
    EXPECT_NE(out.find("F3.TXT"), std::string::npos);
    EXPECT_EQ(entry_prefetch::directoriesReadAhead() > before, c.readsAhead);
  }
}

}  // namespace
