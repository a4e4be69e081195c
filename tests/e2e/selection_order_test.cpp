// The orders of /O and the directory sizes of /D as the built lister shows
// them, over fixture trees mapped as drive C: entries are found in the
// ascending byte order of their host names, so "the order found" is known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;
using testing_support::ProgramRun;
using testing_support::utcTime;

const time_t kStamp = utcTime(2024, 3, 5, 14, 7, 10);

ProgramRun runListing(const FixtureTree& tree, const std::vector<std::string>& arguments) {
  return testing_support::runOnDriveC(QVEL_BINARY, tree.root(), arguments);
}

// The short names of a one-column listing, top to bottom: the first twelve
// characters of every line between the two border lines, blanks squeezed
// out ("A        TXT" gives "A.TXT").
std::vector<std::string> listedNames(const std::string& out) {
  std::vector<std::string> names;
  const std::string border(79, '-');
  const size_t top = out.find(border + "\n");
  if (top == std::string::npos) return {"<no border>"};
  for (size_t at = top + border.size() + 1; at < out.size();) {
    const size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at);
    if (line == border) return names;
    std::string base = line.substr(0, 8);
    std::string extension = line.substr(9, 3);
    base.erase(base.find_last_not_of(' ') + 1);
    extension.erase(extension.find_last_not_of(' ') + 1);
    names.push_back(extension.empty() ? base : base + "." + extension);
    at = end + 1;
  }
  return {"<no bottom border>"};
}

TEST(SelectionOrder, SortOrdersOfTheListing) {
  FixtureTree tree;
  // Sizes: found as A10, B5, C10.
  tree.file("SIZES/A10.DAT", 10, kStamp);
  tree.file("SIZES/B5.DAT", 5, kStamp);
  tree.file("SIZES/C10.DAT", 10, kStamp);
  // Extensions: ".C" is a prefix of ".COM", so it comes first.
  for (const char* name : {"A.COM", "A.TXT", "B.BAT", "Z.C"})
    tree.file(std::string("EXTS/") + name, 1, kStamp);
  // Directories among files, below a directory so that "." and ".." are listed.
  tree.file("GROUP/B.TXT", 1, kStamp);
  tree.file("GROUP/A.TXT", 1, kStamp);
  tree.dir("GROUP/SUB", kStamp);
  tree.dir("GROUP/ASUB", kStamp);
  tree.setTime("GROUP", kStamp);
  // Dates: one day, three times; EVEN1 and EVEN2 are equal to the second.
  tree.file("DATES/EVEN1.TXT", 1, utcTime(1997, 1, 1, 9, 0, 0));
  tree.file("DATES/EVEN2.TXT", 1, utcTime(1997, 1, 1, 9, 0, 0));
  tree.file("DATES/LATE.TXT", 1, utcTime(1997, 1, 1, 10, 0, 2));
  tree.file("DATES/EARLY.TXT", 1, utcTime(1997, 1, 1, 8, 0, 0));

  const struct {
    const char* name;
    const char* directory;
    const char* order;
    std::vector<std::string> names;
  } cases[] = {
      {"size: equal sizes keep the order found", "C:\\SIZES", "/OS", {"B5.DAT", "A10.DAT", "C10.DAT"}},
      {"size reversed: equal sizes still in the order found",
       "C:\\SIZES",
       "/O-S",
       {"A10.DAT", "C10.DAT", "B5.DAT"}},
      {"extension", "C:\\EXTS", "/OE", {"B.BAT", "Z.C", "A.COM", "A.TXT"}},
      {"extension reversed", "C:\\EXTS", "/O-E", {"A.TXT", "A.COM", "Z.C", "B.BAT"}},
      {"name reversed", "C:\\EXTS", "/O-N", {"Z.C", "B.BAT", "A.TXT", "A.COM"}},
      {"directories first", "C:\\GROUP", "/OG", {".", "..", "ASUB", "SUB", "A.TXT", "B.TXT"}},
      {"files first", "C:\\GROUP", "/O-G", {"B.TXT", "A.TXT", "SUB", "ASUB", "..", "."}},
      {"date: the time counts, equal times keep the order found",
       "C:\\DATES",
       "/OD",
       {"EARLY.TXT", "EVEN1.TXT", "EVEN2.TXT", "LATE.TXT"}},
      {"date reversed", "C:\\DATES", "/O-D", {"LATE.TXT", "EVEN1.TXT", "EVEN2.TXT", "EARLY.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // "." and ".." are left out with /A-D, except where directories are the point.
    const bool grouped = std::string(c.order).back() == 'G';
    const ProgramRun run =
        runListing(tree, {"/R", "/T", "/1", grouped ? "/A" : "/A-D", c.order, c.directory});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(listedNames(run.out), c.names) << run.out;
  }
}

TEST(SelectionOrder, DirectorySizesAreSubtreeTotalsThatNeverFollowALink) {
  FixtureTree tree;
  tree.dir("S/EMPTY", kStamp);
  tree.file("S/FULL/F.BIN", 100, kStamp);
  tree.file("S/FULL/SUB/.hidden", 50, kStamp);
  tree.file("S/LINKS/G.BIN", 7, kStamp);
  tree.symlink("S/LINKS/TOFULL", "../FULL");
  for (const char* directory : {"S/FULL/SUB", "S/FULL", "S/LINKS", "S"}) tree.setTime(directory, kStamp);

  const ProgramRun run = runListing(tree, {"/R", "/T", "/4", "/D", "C:\\S"});
  EXPECT_EQ(run.exitStatus, 0);
  const struct {
    const char* name;
    std::string cell;
  } cases[] = {
      {"empty directory", "EMPTY             0"},
      {"100-byte file and a 50-byte hidden file below", "FULL            150"},
      {"a link to a directory adds nothing", "LINKS             7"},
      {"dot entries show no size", "\n.                  |"},
      {"dot-dot entry shows no size", "\n..                 |"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(run.out.find(c.cell), std::string::npos) << run.out;
  }
  EXPECT_NE(run.out.find("        5 files totaling 0 bytes (W/Dirs total: 157 bytes)\n"), std::string::npos)
      << run.out;
}

}  // namespace
