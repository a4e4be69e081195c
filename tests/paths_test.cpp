// DOS paths: full-path forms and how components find their host entries.
#include "platform/posix/paths.h"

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

TEST_F(DosViewTest, FullPathForms) {
  FixtureTree tree;
  tree.dir("c/Work/Sub");
  tree.dir("c/A Very Long Directory Name Indeed");
  mapDrives("C=" + tree.path("c") + ";D=" + tree.path("c"), tree.path("c/Work"));
  struct Case {
    const char* path;
    const char* full;
  };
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
  ASSERT_TRUE(dos::fullPath("\\A Very Long Directory Name Indeed\\*.*", small, sizeof small));
  EXPECT_STREQ(small, "C:\\AVERYL~1\\*.*");
  char tiny[8];
  EXPECT_FALSE(dos::fullPath("\\A Very Long Directory Name Indeed\\*.*", tiny, sizeof tiny));
}

// The components of a path, "." and ".." applied, but for the last with
// keepLast (a search pattern stays as typed).
TEST_F(DosViewTest, PathsSplitIntoTheirComponents) {
  FixtureTree tree;
  tree.dir("c/Work");
  mapDrives("C=" + tree.path("c"), tree.path("c/Work"));
  struct Case {
    const char* path;
    bool keepLast;
    std::vector<std::string> components;
    bool trailingSeparator;
  };
  const Case cases[] = {
      {"C:\\A\\B\\*.*", true, {"A", "B", "*.*"}, false},
      {"C:\\A\\..\\B", false, {"B"}, false},
      {"C:\\A\\.", false, {"A"}, false},
      {"C:\\A\\.", true, {"A", "."}, false},
      {"C:\\A\\..", false, {}, false},
      {"C:\\A\\..", true, {"A", ".."}, false},
      {"C:\\A\\..\\", true, {}, true},
      {"C:\\A\\B\\", true, {"A", "B"}, true},
      {"C:/A//B", false, {"A", "B"}, false},
      {"C:\\..\\..\\A", false, {"A"}, false},
      {"x\\y", true, {"Work", "x", "y"}, false},
      {"..", true, {"Work", ".."}, false},
      {"", true, {"Work"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.keepLast ? " keeping the last" : ""));
    dos::view::DosPath p;
    ASSERT_TRUE(dos::view::parseDosPath(c.path, c.keepLast, p));
    EXPECT_EQ(p.drive, 3);
    EXPECT_EQ(p.components, c.components);
    EXPECT_EQ(p.trailingSeparator, c.trailingSeparator);
  }
  dos::view::DosPath p;
  EXPECT_FALSE(dos::view::parseDosPath("1:\\A", false, p));
}

TEST_F(DosViewTest, PathComponentsMatchExactlyThenAliasThenIgnoringCase) {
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
    EXPECT_EQ(listed, (std::vector<std::string>{".", "..", c.onlyFile}));
  }
  EXPECT_TRUE(classicList("C:\\Nowhere\\*.*").empty());
  EXPECT_TRUE(classicList("C:\\Docs\\a.txt\\*.*").empty());
  EXPECT_TRUE(classicList("C:\\Docs\\").empty());
  EXPECT_TRUE(classicList("K:\\*.*").empty());
  EXPECT_TRUE(longList("K:\\*.*").empty());
}

// A component typed as its host name costs a probe, and one given by its
// alias or in another case only the parent's names: no parent is read as a
// snapshot, whatever its size.
TEST_F(DosViewTest, ComponentsResolveWithoutSnapshotsOfTheirParents) {
  FixtureTree tree;
  for (int i = 0; i < 300; ++i) tree.file("c/big/file-" + std::to_string(100000 + i) + ".dat");
  tree.file("c/big/sub/a.txt");
  tree.file("c/big/Small Dir/b.txt");
  mapDrives("C=" + tree.path("c"));
  struct Case {
    const char* searchSpec;
    const char* onlyFile;
  };
  const Case cases[] = {
      {"C:\\big\\sub\\*.*", "A.TXT"},
      {"C:\\BIG\\SMALLD~1\\*.*", "B.TXT"},
      {"C:\\Big\\small dir\\*.*", "B.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.searchSpec);
    dos::view::resetSnapshots();
    const unsigned reads = dos::view::directoryReads();
    EXPECT_EQ(names(classicList(c.searchSpec)), (std::vector<std::string>{".", "..", c.onlyFile}));
    EXPECT_EQ(dos::view::directoryReads(), reads + 1);  // the listed directory alone
  }
}

TEST_F(DosViewTest, UpperCasePathsAndAttributesNameTheEntriesTyped) {
  FixtureTree tree;
  tree.file("c/Docs/a.txt");
  tree.file("c/DOCS/b.txt");
  tree.file("c/Annual Report 1997/c.txt");
  mapDrives("C=" + tree.path("c"));
  struct Case {
    const char* path;
    const char* upper;
  };
  const Case cases[] = {
      {"C:\\Docs\\a.txt", "C:\\DOCS~1\\A.TXT"},
      {"C:\\DOCS\\b.txt", "C:\\DOCS\\B.TXT"},
      {"C:\\docs\\", "C:\\DOCS\\"},
      {"C:/annual report 1997/c.txt", "C:\\ANNUAL REPORT 1997\\C.TXT"},
      {"C:\\Nowhere\\x", "C:\\NOWHERE\\X"},
      {"C:\\", "C:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char out[64];
    ASSERT_TRUE(dos::upperCasePath(c.path, out, sizeof out));
    EXPECT_STREQ(out, c.upper);
  }
  char tiny[4];
  EXPECT_FALSE(dos::upperCasePath("C:\\Docs", tiny, sizeof tiny));

  uint8_t attributes = 0;
  ASSERT_TRUE(dos::getFileAttributes("C:\\Docs", attributes));
  EXPECT_EQ(attributes, dos::kAttrDirectory);
  ASSERT_TRUE(dos::getFileAttributes("C:\\Docs\\a.txt", attributes));
  EXPECT_EQ(attributes, dos::kAttrArchive);
  ASSERT_TRUE(dos::getFileAttributes("C:\\", attributes));
  EXPECT_EQ(attributes, dos::kAttrDirectory);
  EXPECT_FALSE(dos::getFileAttributes("C:\\Docs\\b.txt", attributes));
  EXPECT_FALSE(dos::getFileAttributes("C:\\Nowhere\\a.txt", attributes));
}

// A typed component in any case names what the folder's names say it names:
// a short name in another case by probing its case variants, anything else
// by one read of the folder's names, never two, for the search and the
// attribute look-up of the same path alike. Each answer is checked against
// the one a snapshot of the whole folder gives.
TEST_F(DosViewTest, TypedComponentsInAnyCaseResolveAsTheFolderSays) {
  struct Case {
    std::vector<const char*> folders;  // in the parent, each holding a file of its own name + ".f"
    const char* typed;
    const char* found;  // the folder it names, or null
    unsigned nameReads;
  };
  const Case cases[] = {
      {{"small"}, "SMALL", "small", 0},
      {{"Small", "small"}, "SMALL", "Small", 0},           // the first in byte order owns the alias
      {{"SMALL", "Small", "small"}, "sMaLl", "SMALL", 0},  // and is its own
      {{"small.d"}, "SMALL.D", "small.d", 0},
      {{"x1"}, "X1", "x1", 0},
      {{"other"}, "SMALL", nullptr, 0},
      {{"sm_all"}, "SM_ALL", "sm_all", 1},  // '_' may stand for what a name cannot hold
      {{"Sub Folder"}, "SUBFOL~1", "Sub Folder", 1},
      {{"Sub Folder"}, "sub folder", "Sub Folder", 1},
      {{"abcdefgh.ijk"}, "ABCDEFGH.IJK", "abcdefgh.ijk", 1},  // too many letters to probe
      {{"caf\xc3\xa9"}, "CAF\x90", "caf\xc3\xa9", 1},         // not ASCII
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FixtureTree tree;
    for (int i = 0; i < 50; ++i) tree.file("c/p/file-" + std::to_string(i) + ".dat");
    for (const char* folder : c.folders) tree.file(std::string("c/p/") + folder + "/" + "f.f");
    mapDrives("C=" + tree.path("c"));
    const std::string path = std::string("C:\\p\\") + c.typed;
    const unsigned before = dos::view::componentNameReads();
    uint8_t attributes = 0;
    const bool exists = dos::getFileAttributes(path.c_str(), attributes);
    const auto listed = classicList(path + "\\*.*");
    EXPECT_EQ(dos::view::componentNameReads() - before, c.nameReads);
    EXPECT_EQ(exists, c.found != nullptr);
    EXPECT_EQ(listed.empty(), c.found == nullptr);
    // The same path once the parent is held as a snapshot.
    dos::view::reload();
    classicList("C:\\p\\*.*");
    const auto fromSnapshot = classicList(path + "\\*.*");
    EXPECT_EQ(names(listed), names(fromSnapshot));
    if (!c.found) continue;
    std::string host;
    ASSERT_TRUE(dos::view::resolveDir(1 + 'C' - 'A', {"p", c.typed}, 2, host));
    EXPECT_EQ(host, tree.path(std::string("c/p/") + c.found));
  }
}

}  // namespace

namespace {

using namespace dos_view_testing;

// Lists the folder and every folder below it as the lister's walk does:
// each by its alias, depth first; resolved paths forgotten before each, as
// when the walk has filled the cache of them.
unsigned walkFolders(const std::string& path) {
  dos::view::resetPaths();
  unsigned folders = 1;
  for (const Listed& e : classicList(path + "*.*"))
    if ((e.attributes & dos::kAttrDirectory) && e.name != "." && e.name != "..")
      folders += walkFolders(path + e.name + "\\");
  return folders;
}

// Deep, narrow chains of folders with long names: a folder the walk comes
// back to after more folders than the view keeps snapshots of is not read
// again to find its next subfolder.
TEST_F(DosViewTest, TheWalkReadsEachFolderOnce) {
  FixtureTree tree;
  for (int chain = 0; chain < 4; ++chain) {
    std::string folder = "c/project folder " + std::to_string(chain);
    for (int level = 0; level < 12; ++level) {
      tree.file(folder + "/meeting notes.txt");
      folder += "/nested level " + std::to_string(level);
    }
  }
  mapDrives("C=" + tree.path("c"));
  // Every folder read by the walk itself: none ahead of it.
  dos::view::ViewTuning tuning;
  tuning.readAhead = false;
  dos::view::reload(tuning);
  const unsigned reads = dos::view::directoryReads();
  const unsigned nameReads = dos::view::componentNameReads();
  const unsigned folders = walkFolders("C:\\");
  EXPECT_EQ(folders, 1u + 4 * 12);
  EXPECT_EQ(dos::view::directoryReads() - reads, folders);
  EXPECT_EQ(dos::view::componentNameReads() - nameReads, 0u);
  dos::view::reload();
}

// Paths resolved one after another, as a walk and the searches around it ask
// for them (down, back up to a sibling, across to another drive, in another
// case, a folder that is not there), name what each names resolved alone.
TEST_F(DosViewTest, PathsInTurnResolveAsEachAlone) {
  FixtureTree tree;
  for (const char* drive : {"c", "d"})
    for (const char* folder : {"Alpha/Beta One/Gamma", "Alpha/Beta Two", "Alpha/delta", "Omega"})
      tree.file(std::string(drive) + "/" + folder + "/f.txt");
  mapDrives("C=" + tree.path("c") + ";D=" + tree.path("d"));
  const struct {
    int drive;
    std::vector<std::string> components;
  } paths[] = {
      {3, {"ALPHA"}},
      {3, {"ALPHA", "BETAON~1"}},
      {3, {"ALPHA", "BETAON~1", "GAMMA"}},
      {3, {"ALPHA", "BETATW~1"}},
      {3, {"ALPHA", "NOWHERE", "GAMMA"}},
      {3, {"ALPHA", "DELTA"}},
      {4, {"ALPHA", "DELTA"}},
      {4, {"alpha", "Beta One", "gamma"}},
      {3, {"OMEGA"}},
      {3, {"ALPHA", "BETAON~1", "GAMMA"}},
      {3, {}},
  };
  std::vector<std::pair<bool, std::string>> inTurn;
  for (const auto& p : paths) {
    std::string host;
    const bool found = dos::view::resolveDir(p.drive, p.components, p.components.size(), host);
    inTurn.emplace_back(found, found ? host : "");
  }
  for (size_t i = 0; i < std::size(paths); ++i) {
    SCOPED_TRACE(i);
    dos::view::reload();
    std::string host;
    const bool found =
        dos::view::resolveDir(paths[i].drive, paths[i].components, paths[i].components.size(), host);
    EXPECT_EQ(inTurn[i], std::make_pair(found, found ? host : std::string()));
  }
  EXPECT_FALSE(inTurn[4].first);
  EXPECT_EQ(inTurn[3].second, tree.path("c/Alpha/Beta Two"));
  EXPECT_EQ(inTurn[7].second, tree.path("d/Alpha/Beta One/Gamma"));
}

}  // namespace
