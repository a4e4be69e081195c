// The scan of one directory over fixture trees: the counters, the longest
// name, which subdirectories are collected and in what order, directory
// sizes, the entry order against one-by-one insertion, and a directory that
// cannot be read.
#include "lister/select/scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lister/files/dir_listing.h"
#include "lister/files/os_file.h"
#include "lister/files/search.h"
#include "lister/options/options.h"
#include "lister/select/sort.h"
#include "tests/support/fixture_tree.h"

namespace {

using testing_support::FixtureTree;
using testing_support::utcTime;

// The fixture's directory as a DOS path on drive Z: (the host root).
std::string dosPath(const FixtureTree& tree, const std::string& relative = "") {
  std::string path = "Z:" + tree.root() + "/" + relative;
  for (char& c : path)
    if (c == '/') c = '\\';
  if (path.back() != '\\') path += '\\';
  return path;
}

std::vector<std::string> shortNames(const CObjectList& list) {
  std::vector<std::string> names;
  for (const CListNode* node = list.head(); node != nullptr; node = node->next())
    names.push_back(static_cast<const COSFile*>(node->object())->shortName());
  return names;
}

std::vector<std::string> dirNames(const CObjectList& list) {
  std::vector<std::string> names;
  for (const CListNode* node = list.head(); node != nullptr; node = node->next())
    names.push_back(static_cast<const CDirName*>(node->object())->name());
  return names;
}

class Scan : public ::testing::Test {
 protected:
  void SetUp() override {
    setDefaultOptions(options);
    snprintf(options.driveSpec, sizeof options.driveSpec, "Z:");
    snprintf(options.filePatterns, sizeof options.filePatterns, "*.*");
    options.layout = Layout::automatic;
  }
  void TearDown() override {
    listing.entries.clear();
    listing.subdirs.clear();
  }
  void scan(const std::string& path) { scanDirectory(options, listing, path.c_str()); }

  COptions options;
  CDirListing listing;
};

// Mixed entries: files with short and long names, a hidden directory,
// directories whose names differ only in case, and a link to a directory.
void mixedFixture(FixtureTree& tree) {
  tree.file("FILE1.TXT", 100);
  tree.file("Annual Report 1997.doc", 50);
  tree.file(std::string(196, 'x') + ".txt", 1);
  tree.dir(".hid");
  tree.dir("b");
  tree.dir("A");
  tree.dir("a");
  tree.file("SUB/INNER.TXT", 70);
  tree.symlink("LNK", "SUB");
}

TEST_F(Scan, CountsTotalsAndLongestName) {
  FixtureTree tree;
  mixedFixture(tree);
  options.subdirectories = 'Y';
  scan(dosPath(tree));
  // ". .. FILE1.TXT, the two long-named files, .hid b A a SUB LNK".
  EXPECT_EQ(listing.entryCount, 11u);
  EXPECT_EQ(listing.entries.count(), 11u);
  EXPECT_EQ(listing.fileBytes, 151u);
  EXPECT_EQ(listing.dirBytes, 0u);
  EXPECT_EQ(listing.longestName, 200u);
  // Byte order of the short names; "." and ".." and the link are not
  // descended into, the hidden directory is.
  EXPECT_EQ(dirNames(listing.subdirs), (std::vector<std::string>{"A", "A~1", "B", "HID~1", "SUB"}));
  EXPECT_EQ(listing.subdirCount, 5u);
}

TEST_F(Scan, SubdirectoriesAreCollectedWithoutSelectionAndOnlyWithS) {
  FixtureTree tree;
  mixedFixture(tree);
  const struct {
    const char* name;
    char subdirectories;
    const char* patterns;
    const char* attributes;
    std::vector<std::string> subdirs;
  } cases[] = {
      {"without /S", 'N', "*.*", "", {}},
      {"a pattern that no directory matches", 'Y', "*.TXT", "", {"A", "A~1", "B", "HID~1", "SUB"}},
      {"hidden directories filtered out of the listing", 'Y', "*.*", "-H", {"A", "A~1", "B", "HID~1", "SUB"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    options.subdirectories = c.subdirectories;
    snprintf(options.filePatterns, sizeof options.filePatterns, "%s", c.patterns);
    snprintf(options.attrFilter, sizeof options.attrFilter, "%s", c.attributes);
    scan(dosPath(tree));
    EXPECT_EQ(dirNames(listing.subdirs), c.subdirs);
    EXPECT_EQ(listing.subdirCount, c.subdirs.size());
    listing.entries.clear();
    listing.subdirs.clear();
  }
}

TEST_F(Scan, DotEntriesAreListedButAddNothing) {
  FixtureTree tree;
  tree.dir("EMPTY");
  options.subdirectories = 'Y';
  scan(dosPath(tree, "EMPTY"));
  EXPECT_EQ(shortNames(listing.entries), (std::vector<std::string>{".", ".."}));
  EXPECT_EQ(listing.entryCount, 2u);
  EXPECT_EQ(listing.subdirCount, 0u);
  EXPECT_EQ(listing.fileBytes + listing.dirBytes, 0u);
}

TEST_F(Scan, DirectorySizesAreSubtreeTotalsBeforeTheSizeFilter) {
  FixtureTree tree;
  tree.file("TOP.TXT", 5);
  tree.file("BIG/ONE.DAT", 3000);
  tree.file("BIG/DEEPER/TWO.DAT", 2000);
  tree.file("SMALL/THREE.DAT", 10);
  const struct {
    const char* name;
    char dirSizes;
    const char* sizeFilter;
    std::vector<std::string> entries;
    uint64_t dirBytes;
  } cases[] = {
      {"without /D directories have no size", 'N', "", {".", "..", "BIG", "SMALL", "TOP.TXT"}, 0},
      {"with /D", 'Y', "", {".", "..", "BIG", "SMALL", "TOP.TXT"}, 5010},
      // The filter sees BIG's 5000 bytes; "." and ".." never pass a size filter.
      {"with /D and a size filter", 'Y', "GE1K", {"BIG"}, 5000},
      {"a size filter without /D drops every directory", 'N', "GE1", {"TOP.TXT"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    options.dirSizes = c.dirSizes;
    snprintf(options.sizeFilter, sizeof options.sizeFilter, "%s", c.sizeFilter);
    scan(dosPath(tree));
    EXPECT_EQ(shortNames(listing.entries), c.entries);
    EXPECT_EQ(listing.dirBytes, c.dirBytes);
    listing.entries.clear();
  }
}

TEST_F(Scan, EntryOrderIsThatOfOneByOneInsertion) {
  // Ties of size, date and extension keep the order in which the search
  // found the entries; that order must come out of the n log n build too.
  FixtureTree tree;
  const time_t early = utcTime(2001, 1, 1);
  const time_t late = utcTime(2002, 1, 1);
  const struct {
    const char* name;
    uint64_t size;
    time_t mtime;
  } files[] = {{"E.TXT", 10, late}, {"D.C", 5, early}, {"C.TXT", 10, early}, {"B.C", 5, late},
               {"A.TXT", 10, late}, {"F", 7, early},   {"G", 5, late}};
  for (const auto& f : files) tree.file(f.name, f.size, f.mtime);
  tree.dir("DIR1");
  tree.setTime("", late);
  for (const char* order : {"N", "-N", "S", "-S", "D", "-D", "E", "-E", "G", "-G"}) {
    SCOPED_TRACE(order);
    options.sortReversed = order[0] == '-';
    ASSERT_TRUE(sortOrderForLetter(order[order[0] == '-' ? 1 : 0], options.sortOrder));
    scan(dosPath(tree));

    // The same entries inserted one at a time, in the order of the search.
    CObjectList oneByOne;
    oneByOne.setOrder(&entryOrder(options.sortOrder, options.sortReversed));
    const std::string searchSpec = dosPath(tree) + "*.*";
    for (COSFile* entry = findFirstEntry(options, searchSpec.c_str()); entry != nullptr;) {
      COSFile* next = entry->findNext(searchSpec.c_str());
      CListNode* node = nullptr;
      oneByOne.insertSorted(entry, &node);
      entry = next;
    }
    EXPECT_EQ(shortNames(listing.entries), shortNames(oneByOne));
    oneByOne.clear();
    listing.entries.clear();
  }
}

TEST_F(Scan, DirectoryThatCannotBeReadGivesAnEmptyListing) {
  FixtureTree tree;
  tree.file("A.TXT", 1);
  options.subdirectories = 'Y';
  options.dirSizes = 'Y';
  scan(dosPath(tree, "VANISHED"));
  EXPECT_EQ(listing.entryCount, 0u);
  EXPECT_EQ(listing.subdirCount, 0u);
  EXPECT_EQ(listing.fileBytes, 0u);
  EXPECT_EQ(listing.longestName, 0u);
  EXPECT_EQ(listing.entries.head(), nullptr);
  EXPECT_EQ(listing.subdirs.head(), nullptr);
}

}  // namespace
