// The walk of /S over fixture trees: the order of the reports, directories
// without matches skipped or reported, the grand totals, /D's totals, and
// the hard cases: an unreadable or unsearchable directory, deep trees, a
// link to a directory above, a 255-character name and a directory of
// 100,000 entries.
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;
using testing_support::ProgramRun;

ProgramRun runListing(const FixtureTree& tree, const std::vector<std::string>& arguments) {
  return testing_support::runOnDriveC(QVEL_BINARY, tree.root(), arguments);
}

// qvel's standard output, run as an ordinary user without a terminal.
std::string runAsUser(const FixtureTree& tree, const std::vector<std::string>& arguments, int* status) {
  const testing_support::ProgramRun run =
      testing_support::runOnDriveC(QVEL_BINARY, tree.root(), arguments, {}, true);
  *status = run.exitStatus;
  return run.out;
}

// Every path heading, in order.
std::vector<std::string> headings(const std::string& out) {
  std::vector<std::string> found;
  for (size_t at = out.find("Path: "); at != std::string::npos; at = out.find("Path: ", at + 1))
    found.push_back(out.substr(at + 6, out.find('\n', at) - at - 6));
  return found;
}

std::string grandTotals(const std::string& out) {
  const size_t at = out.find("Total files listed:\n");
  if (at == std::string::npos) return "<none>";
  return out.substr(at, out.find("\n\n", at) + 2 - at);
}

std::string repeat(char c, size_t count) { return std::string(count, c); }

void treeFixture(FixtureTree& tree) {
  tree.file("ROOT.TXT", 10);
  tree.file("BETA/B1.TXT", 40);
  tree.file("ALPHA/NOTXT/X.DAT", 5);
  tree.file("ALPHA/DEEP/D1.TXT", 30);
  tree.file("ALPHA/A1.TXT", 20);
}

TEST(Walk, ReportsInDepthFirstPreOrderAndSkipsDirectoriesWithoutMatches) {
  FixtureTree tree;
  treeFixture(tree);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> headings;
    bool noFilesMessage;
  } cases[] = {
      {"/S skips silently",
       {"/R", "/T", "/S", "*.TXT"},
       {"C:\\*.TXT", "C:\\ALPHA\\*.TXT", "C:\\ALPHA\\DEEP\\*.TXT", "C:\\BETA\\*.TXT"},
       false},
      {"the order of the entries is not the order of the walk",
       {"/R", "/T", "/S", "/O-N", "*.TXT"},
       {"C:\\*.TXT", "C:\\ALPHA\\*.TXT", "C:\\ALPHA\\DEEP\\*.TXT", "C:\\BETA\\*.TXT"},
       false},
      {"/SA reports them",
       {"/R", "/T", "/SA", "*.TXT"},
       {"C:\\*.TXT", "C:\\ALPHA\\*.TXT", "C:\\ALPHA\\DEEP\\*.TXT", "C:\\ALPHA\\NOTXT\\*.TXT",
        "C:\\BETA\\*.TXT"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = runListing(tree, c.arguments);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(headings(run.out), c.headings);
    const size_t message =
        run.out.find("C:\\ALPHA\\NOTXT\\*.TXT\n   *** No files found matching search criteria ***\n");
    EXPECT_EQ(message != std::string::npos, c.noFilesMessage) << run.out;
    // Files of the four matching directories; the start and its four
    // subdirectories scanned, whether reported or not.
    EXPECT_EQ(grandTotals(run.out),
              "Total files listed:\n        4 file(s) consuming 100 bytes out of 5 directories scanned\n\n");
  }
}

TEST(Walk, DirectorySizesShowInEachTotalsLineButNotInTheGrandTotal) {
  FixtureTree tree;
  treeFixture(tree);
  const ProgramRun run = runListing(tree, {"/R", "/T", "/S", "/D", "/4"});
  EXPECT_NE(run.out.find("        3 files totaling 10 bytes (W/Dirs total: 105 bytes)\n"), std::string::npos)
      << run.out;
  // ". .. A1.TXT DEEP NOTXT" in ALPHA: 20 bytes of files, 35 in its subdirectories.
  EXPECT_NE(run.out.find("        5 files totaling 20 bytes (W/Dirs total: 55 bytes)\n"), std::string::npos);
  EXPECT_EQ(grandTotals(run.out),
            "Total files listed:\n       17 file(s) consuming 105 bytes out of 5 directories scanned\n\n");
}

TEST(Walk, OneDirectoryIsScannedInTheSingular) {
  FixtureTree tree;
  tree.file("ONLY.TXT", 3);
  const ProgramRun run = runListing(tree, {"/R", "/T", "/S"});
  EXPECT_EQ(grandTotals(run.out),
            "Total files listed:\n        1 file(s) consuming 3 bytes out of 1 directory scanned\n\n");
  // Without /S there are no grand totals.
  EXPECT_EQ(grandTotals(runListing(tree, {"/R", "/T"}).out), "<none>");
}

TEST(Walk, MinimumOutputKeepsTheGrandTotals) {
  // /M leaves out the header, the banner, the blank line before each report
  // and the drive summary, but not the grand totals of /S.
  FixtureTree tree;
  treeFixture(tree);
  const ProgramRun run = runListing(tree, {"/R", "/S", "/M", "/4", "*.TXT"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out.rfind("Path: C:\\*.TXT\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find(" (Use /H option to display help) \nPath: C:\\ALPHA\\*.TXT\n"), std::string::npos)
      << run.out;
  EXPECT_EQ(grandTotals(run.out),
            "Total files listed:\n        4 file(s) consuming 100 bytes out of 5 directories scanned\n\n");
  EXPECT_EQ(run.out.find(" free out of "), std::string::npos);
  EXPECT_EQ(run.out.substr(run.out.size() - 3), "\n\n ");
}

TEST(Walk, UnreadableDirectoryIsReportedEmptyAndTheWalkGoesOn) {
  FixtureTree tree(testing_support::FixtureReach::everyone);
  tree.file("A.TXT", 1);
  tree.file("LOCKED/SECRET.TXT", 2);
  tree.file("ZED/Z.TXT", 4);
  tree.setMode("LOCKED", 0);
  int status = -1;
  const std::string out = runAsUser(tree, {"/R", "/T", "/SA", "*.TXT"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(headings(out), (std::vector<std::string>{"C:\\*.TXT", "C:\\LOCKED\\*.TXT", "C:\\ZED\\*.TXT"}))
      << out;
  EXPECT_NE(out.find("C:\\LOCKED\\*.TXT\n   *** No files found matching search criteria ***\n"),
            std::string::npos);
  EXPECT_EQ(out.find("SECRET"), std::string::npos);
  EXPECT_EQ(grandTotals(out),
            "Total files listed:\n        2 file(s) consuming 5 bytes out of 3 directories scanned\n\n");
}

TEST(Walk, PathsDeeperThan256CharactersAreWalkedWhole) {
  FixtureTree tree;
  std::string relative;
  std::string dosPath = "C:\\";
  for (int level = 1; level <= 40; ++level) {
    char name[16];
    std::snprintf(name, sizeof name, "LEVEL%02d", level);
    relative += std::string(name) + "/";
    dosPath += std::string(name) + "\\";
  }
  ASSERT_GT(dosPath.size(), 256u);
  tree.file(relative + "DEEP.TXT", 7);
  const ProgramRun run = runListing(tree, {"/R", "/T", "/S", "*.TXT"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(headings(run.out), (std::vector<std::string>{dosPath + "*.TXT"}));
  EXPECT_EQ(grandTotals(run.out),
            "Total files listed:\n        1 file(s) consuming 7 bytes out of 41 directories scanned\n\n");
}

// ".." and every other entry of a directory need search permission; "."
// must need it too, or a directory without it lists "." alone, counted as
// one file, where one without read permission reports no files.
TEST(Walk, UnsearchableDirectoryIsReportedLikeAnUnreadableOne) {
  const struct {
    const char* what;
    mode_t mode;
  } cases[] = {
      {"neither read nor search", 0},
      {"search without read", 0311},
      {"read without search", 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureTree tree(testing_support::FixtureReach::everyone);
    tree.file("A.TXT", 1);
    tree.file("SHUT/SECRET.TXT", 2);
    tree.dir("SHUT/INNER");
    tree.setMode("SHUT", c.mode);
    int status = -1;
    const std::string out = runAsUser(tree, {"/R", "/T", "/SA", "/4"}, &status);
    tree.setMode("SHUT", 0755);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("Path: C:\\SHUT\\*.*\n   *** No files found matching search criteria ***\n"),
              std::string::npos)
        << out;
    // A.TXT and SHUT in the drive's root; nothing of SHUT itself.
    EXPECT_NE(out.find("        2 file(s) consuming 1 bytes out of 2 directories scanned\n"),
              std::string::npos)
        << out;
  }
}

constexpr int kHostLevels = 25;
const std::string kHostLevelName(200, 'd');  // 25 levels: over 5000 bytes of host path

// Makes the chain below root with descriptors, since no single host path
// can name its lower levels, and puts BOTTOM.TXT of 7 bytes at its end.
void makeHostChain(const std::string& root) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < kHostLevels; ++level) {
    ASSERT_EQ(mkdirat(fd, kHostLevelName.c_str(), 0755), 0);
    const int next = openat(fd, kHostLevelName.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  const int file = openat(fd, "BOTTOM.TXT", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, "1234567", 7), 7);
  close(file);
  close(fd);
}

// Removes the chain the same way, deepest level first.
void removeHostChain(int parent, int level) {
  const int fd = openat(parent, kHostLevelName.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  if (level + 1 < kHostLevels) removeHostChain(fd, level + 1);
  unlinkat(fd, "BOTTOM.TXT", 0);
  close(fd);
  unlinkat(parent, kHostLevelName.c_str(), AT_REMOVEDIR);
}

void removeHostChain(const std::string& root) {
  const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  removeHostChain(fd, 0);
  close(fd);
}

// A chain of depth levels of D below A, with DEEP.TXT at its bottom and a
// file before and after it in A.
void makeChainInA(FixtureTree& tree, int depth) {
  std::string chain = "A";
  for (int level = 0; level < depth; ++level) chain += "/D";
  tree.file(chain + "/DEEP.TXT", 6);
  tree.file("A/AAA.TXT", 1);
  tree.file("A/ZZZ.TXT", 2);
}

// Very deep trees: nothing inside the walk or the size recursion may be cut,
// skipped or lost for its depth. The file view keeps a bounded number of
// open searches (256 long-name, 1024 classic), so a recursion that held one
// per level would lose the entries after a deep subdirectory; a tree whose
// host paths grow past the host's own limit (4096 bytes) is still walked
// and counted to its bottom.
TEST(Walk, DeepTreesAreListedAndCountedWhole) {
  const struct {
    const char* label;
    void (*make)(FixtureTree& tree);
    std::vector<std::string> arguments;
    std::vector<std::string> expected;
    bool hostChain;  // made and removed by descriptors
  } cases[] = {
      {"300 levels under long-name searches",
       [](FixtureTree& tree) { makeChainInA(tree, 300); },
       {"/R", "/T", "/4", "/D", "C:\\A"},
       {"ZZZ      TXT      2", "        5 files totaling 3 bytes (W/Dirs total: 9 bytes)"},
       false},
      {"1100 levels under classic searches",
       [](FixtureTree& tree) { makeChainInA(tree, 1100); },
       {"/R", "/T", "/4", "/D", "/WD", "C:\\A"},
       {"ZZZ      TXT      2", "        5 files totaling 3 bytes (W/Dirs total: 9 bytes)"},
       false},
      // The drive's root holds only the chain's first directory, of 7 bytes.
      {"host paths over 4096 bytes",
       [](FixtureTree& tree) { makeHostChain(tree.root()); },
       {"/R", "/T", "/S", "/D", "/4", "C:\\"},
       {"BOTTOM   TXT      7", "        1 files totaling 0 bytes (W/Dirs total: 7 bytes)\n",
        " consuming 7 bytes out of 26 directories scanned\n"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FixtureTree tree;
    c.make(tree);
    testing_support::RunOptions options;
    options.environment = testing_support::baseEnvironment();
    options.environment.push_back("QVELDRIVES=C=" + tree.root());
    options.workingDirectory = tree.root();
    const auto run = testing_support::runProgram(QVEL_BINARY, c.arguments, options);
    if (c.hostChain) removeHostChain(tree.root());
    EXPECT_EQ(run.exitStatus, 0);
    for (const std::string& text : c.expected) EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
}

TEST(Walk, LinksToDirectoriesAreListedButNeverEntered) {
  FixtureTree tree;
  tree.file("ALPHA/A.TXT", 1);
  tree.symlink("ALPHA/UP", "..");
  tree.symlink("ALPHA/ROOT", tree.root());
  const ProgramRun run = runListing(tree, {"/R", "/T", "/S", "/4"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(headings(run.out), (std::vector<std::string>{"C:\\*.*", "C:\\ALPHA\\*.*"}));
  EXPECT_NE(run.out.find("UP            [dir]"), std::string::npos) << run.out;
  EXPECT_NE(grandTotals(run.out).find(" out of 2 directories scanned"), std::string::npos);
}

TEST(Walk, NameOf255CharactersIsShownWhole) {
  FixtureTree tree;
  const std::string name = repeat('n', 251) + ".txt";
  tree.file(name, 9);
  const struct {
    const char* layout;
    const char* joiner;  // what stands between the pieces of the name
  } cases[] = {{"/0", ""}, {"/1", "+\n+"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    const ProgramRun run = runListing(tree, {"/R", "/T", c.layout});
    EXPECT_EQ(run.exitStatus, 0);
    std::string joined = run.out;
    for (size_t at; *c.joiner != 0 && (at = joined.find(c.joiner)) != std::string::npos;)
      joined.erase(at, std::string(c.joiner).size());
    EXPECT_NE(joined.find(name + "\n"), std::string::npos) << run.out;
  }
}

TEST(Walk, DirectoryOf100000EntriesInTheAutomaticLayout) {
  FixtureTree tree;
  for (int i = 0; i < 100000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.TXT", i);
    const int fd = open(tree.path(name).c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  const ProgramRun run = runListing(tree, {"/R", "/T", "/0"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.out.find("   100000 files totaling 0 bytes"), std::string::npos);
  // Ten-character names: four columns, 25,000 rows, up-down: the first row
  // holds entries 0, 25000, 50000 and 75000.
  EXPECT_NE(run.out.find("     0 F00000.TXT  |     0 F25000.TXT  |     0 F50000.TXT  |     0 F75000.TXT  \n"),
            std::string::npos);
  EXPECT_NE(run.out.find("     0 F24999.TXT  |     0 F49999.TXT  |     0 F74999.TXT  |     0 F99999.TXT  \n"),
            std::string::npos);

  // A folder that large is let go once listed; the walk still finds its
  // subfolder by the alias it listed.
  tree.file("Sub Folder/inner file.txt", 5);
  const ProgramRun walk = runListing(tree, {"/R", "/T", "/S", "/1"});
  EXPECT_EQ(walk.exitStatus, 0);
  const size_t inner = walk.out.find("Path: C:\\SUBFOL~1\\*.*\n");
  ASSERT_NE(inner, std::string::npos) << walk.out.substr(walk.out.size() - 2000);
  EXPECT_NE(walk.out.find("INNERF~1 TXT      5 ---A", inner), std::string::npos) << walk.out.substr(inner);
}

}  // namespace

// A directory removed while the walk of /S is inside it: the paging prompt
// holds the run in the middle of the directory's report, the test removes
// the directory from the host, and the walk must go on from what it had
// already read, report the vanished subdirectory like an empty one and list
// the rest of the tree.
namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;

const char kPrompt[] = "[Enter] scrolls 1 line; [SPACE] scrolls 1 page; [P] ends pausing; [Q] quits";
const char kNoFiles[] = "   *** No files found matching search criteria ***";

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// What the user reads: the screen without its colour sequences.
std::string withoutColours(const std::string& screen) {
  std::string text;
  for (size_t at = 0; at < screen.size(); ++at) {
    if (screen[at] == '\x1b' && at + 1 < screen.size() && screen[at + 1] == '[') {
      at = screen.find('m', at);
      if (at == std::string::npos) break;
      continue;
    }
    text += screen[at];
  }
  return text;
}

TEST(Walk, TheWalkGoesOnPastADirectoryRemovedWhileItIsListed) {
  FixtureTree tree;
  for (int i = 0; i < 30; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "ALPHA/F%02d.TXT", i);
    tree.file(name, 1);
  }
  tree.file("ALPHA/INNER/I.TXT", 2);
  tree.file("ALPHA/INNER/DEEP/D.TXT", 3);
  tree.file("ZULU/Z.TXT", 4);

  PtyOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("TERM=xterm");
  options.environment.push_back("QVELDRIVES=C=" + tree.root());
  options.workingDirectory = tree.root();
  options.rows = 8;
  PtySession session(QVEL_BINARY, {"/SA", "/1", "/T"}, options);
  ASSERT_TRUE(session.started());

  // Page on until a prompt stands inside the report of ALPHA: its scan is
  // done, its subdirectory INNER not yet visited.
  size_t prompts = 1;
  for (;; ++prompts) {
    ASSERT_TRUE(session.waitFor(kPrompt, prompts)) << session.screen();
    if (session.screen().find("Path: C:\\ALPHA\\*.*") != std::string::npos) break;
    ASSERT_LT(prompts, 10u) << session.screen();
    session.sendKeys(" ");
  }
  ASSERT_EQ(session.screen().find("INNER\\*.*"), std::string::npos) << session.screen();
  ASSERT_EQ(nftw(tree.path("ALPHA").c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS), 0);

  session.sendKeys("p");
  ASSERT_TRUE(session.waitForExit()) << session.screen();
  EXPECT_EQ(session.exitStatus(), 0);
  const std::string screen = withoutColours(session.screen());
  // The rest of ALPHA's report comes from what the scan had read.
  EXPECT_NE(screen.find("F29      TXT"), std::string::npos) << screen;
  // INNER is gone: reported without files, and nothing below it is visited.
  const size_t inner = screen.find("Path: C:\\ALPHA\\INNER\\*.*");
  ASSERT_NE(inner, std::string::npos) << screen;
  EXPECT_NE(screen.find(kNoFiles, inner), std::string::npos) << screen;
  EXPECT_EQ(screen.find("DEEP\\*.*"), std::string::npos) << screen;
  // The walk goes on with the next directory and ends with the grand totals:
  // the start, ALPHA, ZULU and INNER scanned.
  const size_t zulu = screen.find("Path: C:\\ZULU\\*.*");
  ASSERT_NE(zulu, std::string::npos) << screen;
  EXPECT_LT(inner, zulu);
  EXPECT_NE(screen.find("Z        TXT", zulu), std::string::npos) << screen;
  EXPECT_NE(screen.find("4 directories scanned"), std::string::npos) << screen;
}

}  // namespace
