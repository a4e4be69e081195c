// Subtree sizes (/D) over the real file view: what counts (hidden files,
// links, dot entries, unreadable and missing directories, 64-bit totals),
// paths longer than DOS allows, and the kept totals of /S, which give the
// same sizes as counting every subtree afresh while reading each directory
// once; and the listings of /S /D from what the count learned, the same as
// those read afresh, within any budget, and read again once changed. A
// plain recursion over the directory searches is the reference.
#include "platform/posix/subtree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "lister/files/search.h"
#include "lister/options/options.h"
#include "platform/dos_services.h"
#include "platform/posix/dos_view.h"
#include "platform/posix/tree_bytes.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/mapped_drive.h"
#include "tests/support/ordinary_user.h"

namespace {

using testing_support::FixtureTree;

class DirSizeTest : public testing::Test {
 protected:
  void SetUp() override { setDefaultOptions(options); }
  void TearDown() override { drives_.reset(); }
  // Drive C: is the tree's root until the test ends.
  void mapDrive(const FixtureTree& tree) {
    drives_.reset();
    drives_ = std::make_unique<testing_support::MappedDrives>("C=" + tree.root());
    // The drive whose services the entry search chooses.
    std::snprintf(options.driveSpec, sizeof options.driveSpec, "C:");
  }

  COptions options;

 private:
  std::unique_ptr<testing_support::MappedDrives> drives_;
};

// The entry of name in the DOS directory parent ("C:\\...\\").
COSFile* entryOf(const COptions& options, const std::string& parent, const std::string& name) {
  const std::string searchSpec = parent + name;
  COSFile* entry = findFirstEntry(options, searchSpec.c_str());
  // Run the search to its end so that no search stays open.
  COSFile* found = nullptr;
  while (entry) {
    COSFile* next = entry->findNext(searchSpec.c_str());
    if (!found)
      found = entry;
    else
      delete entry;
    entry = next;
  }
  return found;
}

uint64_t sizeOf(const COptions& options, const std::string& parent, const std::string& name) {
  COSFile* entry = entryOf(options, parent, name);
  if (!entry) return ~0ull;
  entry->setDirectorySize(parent.c_str(), InnerTotals::dropped);
  const uint64_t size = entry->fullSize();
  delete entry;
  return size;
}

// The plain count over the searches: every file of the directory and of
// every directory below it, never through a link.
uint64_t searchedTotal(const COptions& options, const std::string& directory) {
  uint64_t total = 0;
  const std::string searchSpec = directory + "*.*";
  for (COSFile* entry = findFirstEntry(options, searchSpec.c_str()); entry;) {
    if (!entry->isDirectory())
      total += entry->fullSize();
    else if (!entry->isDotDirectory() && !entry->isLink())
      total += searchedTotal(options, directory + entry->shortName() + "\\");
    COSFile* next = entry->findNext(searchSpec.c_str());
    delete entry;
    entry = next;
  }
  return total;
}

// Below the root: a.txt 100, sub with a hidden 50-byte file, empty, sys with
// two 3 GB files in a nested directory, a link to a directory of 7000 bytes,
// a link to a file of 30, a dangling link and a named pipe.
void smallTree(FixtureTree& tree) {
  tree.file("small/a.txt", 100);
  tree.file("small/sub/.hidden", 50);
  tree.dir("small/empty");
  tree.file("small/sys/deep/io.sys", 3000000000ull);
  tree.file("small/sys/deep/msdos.sys", 3000000000ull);
  tree.file("elsewhere/far.dat", 7000);
  tree.file("elsewhere/near.dat", 30);
  tree.symlink("small/link", tree.path("elsewhere"));
  tree.symlink("small/file link", tree.path("elsewhere/near.dat"));
  tree.symlink("small/dangling", tree.path("nowhere"));
  ASSERT_EQ(mkfifo(tree.path("small/pipe").c_str(), 0644), 0);
}

TEST_F(DirSizeTest, SizesOfEntries) {
  FixtureTree tree;
  smallTree(tree);
  mapDrive(tree);
  const struct {
    const char* parent;
    const char* name;
    uint64_t size;
  } cases[] = {
      {"C:\\SMALL\\", "EMPTY", 0},
      {"C:\\SMALL\\", "SUB", 50},  // the hidden file counts
      {"C:\\SMALL\\", "SYS", 6000000000ull},
      // The linked directory adds nothing, the linked file its target's size.
      {"C:\\", "SMALL", 100 + 50 + 6000000000ull + 30},
      {"C:\\SMALL\\", "LINK", 0},     // nor is a link to a directory followed itself
      {"C:\\SMALL\\", "A.TXT", 100},  // a file keeps its own size
  };
  for (char classic : {'Y', 'N'}) {
    options.forceDosCalls = classic;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.parent) + c.name + (classic == 'Y' ? " classic" : " long-name"));
      EXPECT_EQ(sizeOf(options, c.parent, c.name), c.size);
    }
  }
  // "." and ".." always get 0; a file is no directory.
  COSFile* dot = findFirstEntry(options, "C:\\SMALL\\*.*");
  ASSERT_NE(dot, nullptr);
  ASSERT_TRUE(dot->isDotDirectory());
  EXPECT_TRUE(dot->setDirectorySize("C:\\SMALL\\", InnerTotals::dropped));
  EXPECT_EQ(dot->fullSize(), 0u);
  delete dot;
  COSFile* file = entryOf(options, "C:\\SMALL\\", "A.TXT");
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(file->setDirectorySize("C:\\SMALL\\", InnerTotals::dropped));
  delete file;
  // A directory that is not there adds nothing.
  uint64_t total = 1;
  int hostError = 0;
  EXPECT_EQ(dos::subtreeSize("C:\\SMALL\\MISSING\\", false, total, hostError),
            dos::SubtreeCount::noDirectory);
}

TEST_F(DirSizeTest, SameAsThePlainCountOverTheSearches) {
  FixtureTree tree;
  smallTree(tree);
  for (int i = 0; i < 60; ++i) {
    tree.file("wide/d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".dat", 1000 + i);
    tree.file("wide/d" + std::to_string(i % 7) + "/inner/g" + std::to_string(i), i);
  }
  tree.file("wide/Mixed Case Name/x.txt", 5);
  tree.symlink("wide/d1/up", tree.path("wide"));
  mapDrive(tree);
  for (const char* name : {"SMALL", "WIDE"}) {
    const std::string directory = std::string("C:\\") + name + "\\";
    SCOPED_TRACE(name);
    EXPECT_EQ(sizeOf(options, "C:\\", name), searchedTotal(options, directory));
    if (std::string(name) != "WIDE") continue;
    for (int d = 0; d < 7; ++d) {
      const std::string sub = "D" + std::to_string(d);
      EXPECT_EQ(sizeOf(options, directory, sub), searchedTotal(options, directory + sub + "\\"));
    }
  }
}

TEST_F(DirSizeTest, UnreadableDirectoryAddsNothing) {
  FixtureTree tree(testing_support::FixtureReach::everyone);
  tree.file("top/open.txt", 10);
  tree.file("top/locked/secret.txt", 500);
  tree.setMode("top/locked", 0);
  mapDrive(tree);
  // Root reads every directory; a user without the right cannot.
  EXPECT_EQ(testing_support::runAsOrdinaryUser([this] {
              dos::view::reload();
              return sizeOf(options, "C:\\", "TOP") == 10 ? 0 : 1;
            }),
            0);
  tree.setMode("top/locked", 0755);
}

TEST_F(DirSizeTest, PathsLongerThanDosAllows) {
  FixtureTree tree;
  std::string relative = "long";
  for (int depth = 0; depth < 40; ++depth) {
    tree.file(relative + "/one", 1);
    relative += "/level" + std::to_string(depth);
  }
  tree.file(relative + "/bottom.txt", 1000);
  mapDrive(tree);
  ASSERT_GT(relative.size(), 300u);
  EXPECT_EQ(sizeOf(options, "C:\\", "LONG"), 40u + 1000u);
}

// Everything that a listing shows of an entry.
std::string facts(const COSFile& e) {
  const CDateTime t = e.dateTime();
  char text[400];
  std::snprintf(text, sizeof text, "%s|%s|%u%u%u%u%u|%d|%llu|%04u-%02u-%02u %02u:%02u:%02u\n", e.shortName(),
                e.longName(), e.isArchive(), e.isDirectory(), e.isHidden(), e.isSystem(), e.isReadOnly(),
                e.isLink(), static_cast<unsigned long long>(e.fullSize()), t.year(), t.month(), t.day(),
                t.hour(), t.minute(), t.second());
  return text;
}

// Lists every directory the way the walk of /S /D does: each directory
// entry gets its size in the listing of its parent, then the walk descends.
// listings, where given, gets the facts of every entry by directory.
void walk(const COptions& options, const std::string& path, const std::string& root, InnerTotals inner,
          std::map<std::string, uint64_t>& sizes, std::map<std::string, std::string>* listings = nullptr) {
  const std::string searchSpec = path + "*.*";
  std::vector<std::string> below;
  for (COSFile* entry = findFirstEntry(options, searchSpec.c_str()); entry;) {
    if (listings) (*listings)[path] += facts(*entry);
    if (entry->setDirectorySize(path.c_str(), inner)) {
      sizes[path.substr(root.size()) + entry->shortName()] = entry->fullSize();
      if (!entry->isDotDirectory() && !entry->isLink()) below.push_back(entry->shortName());
    }
    COSFile* next = entry->findNext(searchSpec.c_str());
    delete entry;
    entry = next;
  }
  for (const std::string& name : below) walk(options, path + name + "\\", root, inner, sizes, listings);
}

TEST_F(DirSizeTest, KeptTotalsGiveThePlainSizesReadingEachDirectoryOnce) {
  FixtureTree tree;
  smallTree(tree);
  tree.file("small/sub/l1/f1", 1);
  tree.file("small/sub/l1/l2/f2", 20);
  mapDrive(tree);

  std::map<std::string, uint64_t> plainSizes, keptSizes;
  const unsigned long beforePlain = tree_bytes::directoryReads();
  walk(options, "C:\\SMALL\\", "C:\\SMALL\\", InnerTotals::dropped, plainSizes);
  const unsigned long plainReads = tree_bytes::directoryReads() - beforePlain;
  const unsigned long beforeKept = tree_bytes::directoryReads();
  walk(options, "C:\\SMALL\\", "C:\\SMALL\\", InnerTotals::kept, keptSizes);
  const unsigned long keptReads = tree_bytes::directoryReads() - beforeKept;

  EXPECT_EQ(keptSizes, plainSizes);
  EXPECT_EQ(keptSizes["SUB"], 71u);
  EXPECT_EQ(keptSizes["SUB\\L1\\L2"], 20u);
  // Below SMALL: SUB, SUB\L1, SUB\L1\L2, EMPTY, SYS, SYS\DEEP.
  EXPECT_EQ(keptReads, 6u);
  EXPECT_GT(plainReads, keptReads);
}

TEST_F(DirSizeTest, ListingsOfTheWalkAreTheSameFromWhatTheCountLearned) {
  FixtureTree tree;
  smallTree(tree);
  tree.file("small/sub/l1/f1", 1);
  tree.file("small/sub/l1/Long Name Here.text", 20);
  tree.file("small/sub/l1/l2/f2", 20, testing_support::utcTime(1999, 12, 31));
  tree.file("small/sys/deep/.config", 3);
  tree.dir("small/sys/deep/.hidden dir");
  tree.setMode("small/a.txt", 0444);
  mapDrive(tree);

  // The reference: every directory read and examined by its listing.
  std::map<std::string, uint64_t> plainSizes;
  std::map<std::string, std::string> plainListings;
  dos::view::reload();
  walk(options, "C:\\SMALL\\", "C:\\SMALL\\", InnerTotals::dropped, plainSizes, &plainListings);
  ASSERT_EQ(plainListings.size(), 8u);

  // Racily clean: every directory counted changed, as far as its time
  // stamps can tell, within the window before the count read it (the
  // fixture was made just now), so none of what was learned is taken.
  constexpr int64_t kNever = -1, kTenYears = int64_t{315360000} * 1000000000;
  const struct {
    const char* name;
    size_t budget;
    int64_t racyWindowNs;
  } cases[] = {{"everything kept", 64u << 20, kNever},
               {"a budget for a few directories", 2000, kNever},
               {"nothing kept", 0, kNever},
               {"everything kept, but racily clean", 64u << 20, kTenYears}};
  std::vector<unsigned> reads;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // What the count learned alone: no directory read ahead of the walk.
    dos::view::ViewTuning tuning;
    tuning.readAhead = false;
    tuning.learnedBudget = c.budget;
    tuning.racyWindowNs = c.racyWindowNs;
    dos::view::reload(tuning);
    std::map<std::string, uint64_t> sizes;
    std::map<std::string, std::string> listings;
    const unsigned before = dos::view::directoryReads();
    walk(options, "C:\\SMALL\\", "C:\\SMALL\\", InnerTotals::kept, sizes, &listings);
    reads.push_back(dos::view::directoryReads() - before);
    EXPECT_EQ(sizes, plainSizes);
    EXPECT_EQ(listings, plainListings);
  }
  dos::view::reload();
  // Everything kept: the view reads SMALL alone (the path to it is resolved
  // without reading the root), nothing below; what the budget leaves out is
  // read when it is listed, and so is every racily clean directory.
  EXPECT_EQ(reads[0], 1u);
  EXPECT_GT(reads[1], reads[0]);
  EXPECT_GT(reads[2], reads[1]);
  EXPECT_EQ(reads[3], reads[2]);
}

TEST_F(DirSizeTest, ADirectoryChangedAfterTheCountIsReadAgain) {
  FixtureTree tree;
  tree.file("top/one/a.txt", 1);
  tree.file("top/two/b.txt", 2);
  mapDrive(tree);
  // Never racily clean, so that what the count learned of ONE is taken; the
  // change to TWO is given a time of its own, so that it shows in TWO's
  // times whatever the clock's tick.
  dos::view::ViewTuning tuning;
  tuning.readAhead = false;
  tuning.racyWindowNs = -1;
  dos::view::reload(tuning);
  uint64_t total = 0;
  int hostError = 0;
  ASSERT_EQ(dos::subtreeSize("C:\\TOP\\ONE\\", true, total, hostError),
            dos::SubtreeCount::counted);  // counts TWO beside it too
  EXPECT_EQ(total, 1u);
  tree.file("top/two/new.txt", 3);
  tree.setTime("top/two", testing_support::utcTime(2001, 2, 3));

  std::map<std::string, uint64_t> sizes;
  std::map<std::string, std::string> listings;
  const unsigned before = dos::view::directoryReads();
  walk(options, "C:\\TOP\\ONE\\", "C:\\TOP\\", InnerTotals::kept, sizes, &listings);
  EXPECT_EQ(dos::view::directoryReads(), before) << "ONE is unchanged";
  walk(options, "C:\\TOP\\TWO\\", "C:\\TOP\\", InnerTotals::kept, sizes, &listings);
  EXPECT_EQ(dos::view::directoryReads(), before + 1) << "TWO changed";
  EXPECT_NE(listings["C:\\TOP\\TWO\\"].find("NEW.TXT"), std::string::npos);
  dos::view::reload();
}

}  // namespace
