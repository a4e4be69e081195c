// Subtree sizes (/D): what counts, links and dot entries, deep paths, and
// the kept sizes that spare the walk of /S a second search of any directory.
// The fake volume counts the searches; the fixture tests run over the real
// file view.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <string>

#include "lister/options/options.h"
#include "select_fake_entry.h"

namespace {

using select_test::FakeEntry;
using select_test::FakeVolume;
using select_test::kArchive;
using select_test::kDirectory;
using select_test::kHidden;
using select_test::kSystem;

FakeEntry dotEntry(const char* name) { return FakeEntry(name, kDirectory); }

// Below root: A.TXT 100, SUB with a hidden 50-byte file, EMPTY, SYS with a
// system file in a nested directory, and LINK, a link to a directory whose
// contents would add 7000.
void addSmallTree(FakeVolume& volume, const std::string& root) {
  FakeEntry link("LINK", kDirectory);
  link.link();
  volume.directories[root] = {dotEntry("."),
                              dotEntry(".."),
                              FakeEntry("A.TXT", kArchive, 100),
                              FakeEntry("SUB", kDirectory),
                              FakeEntry("EMPTY", kDirectory),
                              FakeEntry("SYS", kDirectory),
                              link};
  volume.directories[root + "SUB\\"] = {dotEntry("."), dotEntry(".."),
                                        FakeEntry("H.TXT", kArchive | kHidden, 50)};
  volume.directories[root + "EMPTY\\"] = {dotEntry("."), dotEntry("..")};
  volume.directories[root + "SYS\\"] = {dotEntry("."), dotEntry(".."), FakeEntry("DEEP", kDirectory)};
  volume.directories[root + "SYS\\DEEP\\"] = {dotEntry("."), dotEntry(".."),
                                              FakeEntry("IO.SYS", kSystem, 3000000000ull),
                                              FakeEntry("MSDOS.SYS", kSystem, 3000000000ull)};
  volume.directories[root + "LINK\\"] = {dotEntry("."), dotEntry(".."), FakeEntry("FAR.DAT", kArchive, 7000)};
}

class DirSizeTest : public testing::Test {
 protected:
  void SetUp() override { saved_ = gOptions; }
  void TearDown() override { gOptions = saved_; }

 private:
  COptions saved_;
};

TEST_F(DirSizeTest, SizesOfEntries) {
  FakeVolume volume;
  addSmallTree(volume, "F:\\SMALL\\");
  volume.directories["F:\\"] = {FakeEntry("SMALL", kDirectory)};
  gOptions.subdirectories = 'N';
  struct {
    const char* parent;
    FakeEntry entry;
    bool isDirectory;
    uint64_t size;
  } cases[] = {
      {"F:\\SMALL\\", volume.entry("EMPTY"), true, 0},
      {"F:\\SMALL\\", volume.entry("SUB"), true, 50},  // the hidden file counts
      {"F:\\SMALL\\", volume.entry("SYS"), true, 6000000000ull},
      {"F:\\", volume.entry("SMALL"), true, 100 + 50 + 6000000000ull},  // the link adds nothing
      {"F:\\SMALL\\", *volume.entry("LINK").link(), true, 0},           // nor is it followed itself
      {"F:\\SMALL\\", volume.entry("."), true, 0},
      {"F:\\SMALL\\", volume.entry(".."), true, 0},
      {"F:\\SMALL\\", volume.entry("MISSING"), true, 0},  // cannot be searched
      {"F:\\SMALL\\", FakeEntry("A.TXT", kArchive, 100), false, 100},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.parent) + c.entry.shortName());
    c.entry.volume = &volume;
    EXPECT_EQ(c.entry.setDirectorySize(c.parent), c.isDirectory);
    EXPECT_EQ(c.entry.fullSize(), c.size);
  }
  EXPECT_EQ(volume.searches.count("F:\\SMALL\\LINK\\"), 0u);
  EXPECT_EQ(volume.searches.count("F:\\SMALL\\.\\"), 0u);
}

TEST_F(DirSizeTest, PathsLongerThanDosAllows) {
  FakeVolume volume;
  std::string path = "F:\\LONG\\";
  for (int depth = 0; depth < 40; ++depth) {
    volume.directories[path] = {dotEntry("."), dotEntry(".."),
                                FakeEntry("LEVEL" + std::to_string(depth), kDirectory),
                                FakeEntry("ONE", kArchive, 1)};
    path += "LEVEL" + std::to_string(depth) + "\\";
  }
  volume.directories[path] = {dotEntry("."), dotEntry(".."), FakeEntry("BOTTOM.TXT", kArchive, 1000)};
  ASSERT_GT(path.size(), 300u);
  gOptions.subdirectories = 'N';
  FakeEntry top = volume.entry("LONG");
  EXPECT_EQ(top.directorySize("F:\\"), 40u + 1000u);
  EXPECT_EQ(volume.searches[path], 1);
}

// Lists every directory the way the walk of /S /D does: each directory
// entry gets its size in the listing of its parent, then the walk descends.
void walk(FakeVolume& volume, const std::string& path, const std::string& root,
          std::map<std::string, uint64_t>& sizes) {
  for (const FakeEntry& found : volume.directories[path]) {
    FakeEntry entry = found;
    entry.volume = &volume;
    if (!entry.setDirectorySize(path.c_str())) continue;
    sizes[path.substr(root.size()) + entry.shortName()] = entry.fullSize();
  }
  for (const FakeEntry& found : volume.directories[path]) {
    if (found.isDirectory() && !found.isDotDirectory() && !found.isLink()) {
      walk(volume, path + found.shortName() + "\\", root, sizes);
    }
  }
}

TEST_F(DirSizeTest, KeptSizesGiveThePlainResultsWithOneSearchPerDirectory) {
  FakeVolume plain, kept;
  for (FakeVolume* volume : {&plain, &kept}) {
    std::string root = volume == &plain ? "F:\\PLAIN\\" : "F:\\KEPT\\";
    addSmallTree(*volume, root);
    // A deeper chain below SUB, so that the plain recursion searches its
    // lowest directory once for every level above it.
    volume->directories[root + "SUB\\"].push_back(FakeEntry("L1", kDirectory));
    volume->directories[root + "SUB\\L1\\"] = {dotEntry("."), dotEntry(".."), FakeEntry("L2", kDirectory),
                                               FakeEntry("F1", kArchive, 1)};
    volume->directories[root + "SUB\\L1\\L2\\"] = {dotEntry("."), dotEntry(".."),
                                                   FakeEntry("F2", kArchive, 20)};
  }

  std::map<std::string, uint64_t> plainSizes, keptSizes;
  gOptions.subdirectories = 'N';
  walk(plain, "F:\\PLAIN\\", "F:\\PLAIN\\", plainSizes);
  gOptions.subdirectories = 'Y';
  walk(kept, "F:\\KEPT\\", "F:\\KEPT\\", keptSizes);

  EXPECT_EQ(keptSizes, plainSizes);
  EXPECT_EQ(keptSizes["SUB"], 71u);
  EXPECT_EQ(plain.searches["F:\\PLAIN\\SUB\\L1\\L2\\"], 3);
  for (const auto& [directory, searches] : kept.searches) {
    SCOPED_TRACE(directory);
    EXPECT_EQ(searches, 1);
  }
  EXPECT_EQ(kept.searches.count("F:\\KEPT\\LINK\\"), 0u);
}

}  // namespace

// Over the real file view, once it is part of the build.
#if __has_include("lister/files/search.cpp")
#include "lister/files/search.h"
#include "tests/support/fixture_tree.h"

namespace {

// The host path as a DOS path on Z:, the host root.
std::string dosPath(const std::string& hostPath) {
  std::string path = "Z:" + hostPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

TEST_F(DirSizeTest, FixtureTreeThroughBothSearches) {
  testing_support::FixtureTree tree;
  tree.dir("empty");
  tree.file("top/a.txt", 100);
  tree.file("top/sub/.hidden", 50);
  tree.file("target/far.dat", 7000);
  tree.symlink("top/outside", tree.path("target"));
  tree.symlink("top/sub/loop", tree.path("top"));
  const std::string parent = dosPath(tree.root()) + "\\";

  struct {
    const char* name;
    uint64_t size;
  } cases[] = {{"empty", 0}, {"top", 150}, {"target", 7000}};
  for (char classic : {'Y', 'N'}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (classic == 'Y' ? " classic" : " long-name"));
      gOptions.forceDosCalls = classic;
      gOptions.subdirectories = 'N';
      snprintf(gOptions.driveSpec, sizeof gOptions.driveSpec, "Z:");
      COSFile* entry = findFirstEntry((parent + c.name).c_str());
      ASSERT_NE(entry, nullptr);
      EXPECT_TRUE(entry->setDirectorySize(parent.c_str()));
      EXPECT_EQ(entry->fullSize(), c.size);
      delete entry;
    }
  }
}

}  // namespace
#endif
