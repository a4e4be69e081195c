// Golden listings of the column layouts, run under /R /T so that the output
// is plain and has no run time in it: the geometry of every layout, the
// up-down and across orders, blank cells, the K and M size forms, the long
// name column with its continuation lines, /M, /L, /D with "." and "..", and
// the filters line with its date masks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;
using testing_support::ProgramRun;
using testing_support::RunOptions;
using testing_support::utcTime;

// 14:07:09 is stored with DOS's two-second resolution as 14:07:08.
const time_t kStamp = utcTime(2024, 3, 5, 14, 7, 9);

ProgramRun runListing(const FixtureTree& tree, const std::vector<std::string>& arguments) {
  return testing_support::runOnDriveC(QVEL_BINARY, tree.root(), arguments);
}

// From the first path heading up to the drive summary, whose figures depend
// on the machine.
std::string listingPart(const std::string& out) {
  const size_t begin = out.find("Path: ");
  if (begin == std::string::npos) return "<no path heading>\n" + out;
  size_t end = out.rfind(" free out of ");
  if (end != std::string::npos) end = out.rfind('\n', end) + 1;
  return out.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::string repeat(char c, int count) { return std::string(static_cast<size_t>(count), c); }

// Sizes around the K and M boundaries, a directory and a plain file.
void sizesFixture(FixtureTree& tree) {
  tree.file("APP.EXE", 999998, kStamp);
  tree.file("BIG.DAT", 999999, kStamp);
  tree.file("HUGE.DAT", 99999999, kStamp);
  tree.file("MEGA.DAT", 100000000, kStamp);
  tree.file("README.TXT", 100, kStamp);
  tree.dir("DOCS", kStamp);
}

void fiveFilesFixture(FixtureTree& tree) {
  for (const char* name : {"F1.TXT", "F2.TXT", "F3.TXT", "F4.TXT", "F5.TXT"}) tree.file(name, 0, kStamp);
}

void longNamesFixture(FixtureTree& tree) {
  tree.file("SHORT.TXT", 7, kStamp);
  tree.file("project-plan-for-the-next-year1.txt", 12, kStamp);
  tree.file(repeat('q', 116) + ".log", 3, kStamp);
}

// Long names at the room of the one-column layout with full sizes: 30
// characters fit, 31 continue on a marked line.
void fullSizeLongNamesFixture(FixtureTree& tree) {
  tree.file("Annual Report 1997.doc", 1234567, kStamp);
  tree.file("name-of-exactly-thirty-chars.c", 1, kStamp);
  tree.file("name-of-thirty-one-characters.c", 2, kStamp);
}

std::function<void(FixtureTree&)> namesOfLength(std::vector<std::string> names) {
  return [names](FixtureTree& tree) {
    for (const auto& name : names) tree.file(name, 0, kStamp);
  };
}

void dirSizesFixture(FixtureTree& tree) {
  tree.file("DOCS/FILE.TXT", 100, kStamp);
  tree.file("DOCS/SUB/X.DAT", 50, kStamp);
  tree.setTime("DOCS/SUB", kStamp);
  tree.setTime("DOCS", kStamp);
}

void filtersFixture(FixtureTree& tree) {
  tree.file("A.TXT", 2000, kStamp);
  tree.file("OLD.BAK", 5000, kStamp);
  tree.file("SMALL.TXT", 10, kStamp);
}

const std::string kBorder4 =
    repeat('-', 19) + "+" + repeat('-', 19) + "+" + repeat('-', 19) + "+" + repeat('-', 19) + "\n";
const std::string kBlank4 = repeat(' ', 19);
const std::string kHelpHint = " (Use /H option to display help) \n";

struct GoldenCase {
  const char* name;
  std::function<void(FixtureTree&)> fixture;
  std::vector<std::string> arguments;
  std::string expected;
};

std::vector<GoldenCase> goldenCases() {
  const std::string border2 = repeat('-', 39) + "+" + repeat('-', 39) + "\n";
  const std::string border3 = repeat('-', 24) + "+" + repeat('-', 24) + "+" + repeat('-', 24) + "\n";
  std::string border6;
  for (int i = 0; i < 6; ++i) border6 += repeat('-', 12) + (i < 5 ? "+" : "\n");
  const std::string border1 = repeat('-', 79) + "\n";
  const std::string sizesTotal = "        6 files totaling 202.000 MB" + kHelpHint;
  const std::string longName120 = repeat('q', 116) + ".log";

  return {
      {"four columns, up-down, K and M boundaries",
       sizesFixture,
       {"/R", "/T", "/4"},
       "Path: C:\\*.*\n" + kBorder4 + "APP      EXE 999998|DOCS          [dir]|MEGA     DAT   100M|" +
           kBlank4 + "\n" + "BIG      DAT  1000K|HUGE     DAT 100000K|README   TXT    100|" + kBlank4 + "\n" +
           kBorder4 + sizesTotal},
      {"six columns",
       sizesFixture,
       {"/R", "/T", "/6"},
       "Path: C:\\*.*\n" + border6 +
           "APP      EXE|BIG      DAT|DOCS        |HUGE     DAT|MEGA     DAT|README   TXT\n" + border6 +
           sizesTotal},
      {"three columns",
       sizesFixture,
       {"/R", "/T", "/3"},
       "Path: C:\\*.*\n" + border3 +
           "APP      EXE 999998 ---A|DOCS          [dir] ----|MEGA     DAT   100M ---A\n" +
           "BIG      DAT  1000K ---A|HUGE     DAT 100000K ---A|README   TXT    100 ---A\n" + border3 +
           sizesTotal},
      {"two columns",
       sizesFixture,
       {"/R", "/T", "/2"},
       "Path: C:\\*.*\n" + border2 +
           "APP      EXE 999998 ---A 03-05-24 14:07|HUGE     DAT 100000K ---A 03-05-24 14:07\n" +
           "BIG      DAT  1000K ---A 03-05-24 14:07|MEGA     DAT   100M ---A 03-05-24 14:07\n" +
           "DOCS          [dir] ---- 03-05-24 14:07|README   TXT    100 ---A 03-05-24 14:07\n" + border2 +
           sizesTotal},
      {"one column with full sizes and every long name",
       sizesFixture,
       {"/R", "/T", "/1", "/F", "/WA"},
       "Path: C:\\*.*\n" + border1 + "APP      EXE     999998 ---A 03-05-2024 14:07:08 APP.EXE\n" +
           "BIG      DAT     999999 ---A 03-05-2024 14:07:08 BIG.DAT\n" +
           "DOCS              [dir] ---- 03-05-2024 14:07:08 DOCS\n" +
           "HUGE     DAT   99999999 ---A 03-05-2024 14:07:08 HUGE.DAT\n" +
           "MEGA     DAT  100000000 ---A 03-05-2024 14:07:08 MEGA.DAT\n" +
           "README   TXT        100 ---A 03-05-2024 14:07:08 README.TXT\n" + border1 +
           "        6 files totaling 202000096 bytes" + kHelpHint},
      {"one column: long names continue on marked lines",
       longNamesFixture,
       {"/R", "/T", "/1"},
       "Path: C:\\*.*\n" + border1 +
           "PROJEC~1 TXT     12 ---A 03-05-2024 14:07:08 project-plan-for-the-next-year1.t+\n" + "+xt\n" +
           "QQQQQQ~1 LOG      3 ---A 03-05-2024 14:07:08 " + longName120.substr(0, 33) + "+\n" + "+" +
           longName120.substr(33, 77) + "+\n" + "+" + longName120.substr(110) + "\n" +
           "SHORT    TXT      7 ---A 03-05-2024 14:07:08\n" + border1 + "        3 files totaling 22 bytes" +
           kHelpHint},
      {"one column with full sizes: the long name starts four characters later",
       fullSizeLongNamesFixture,
       {"/R", "/T", "/1", "/F"},
       "Path: C:\\*.*\n" + border1 +
           "ANNUAL~1 DOC    1234567 ---A 03-05-2024 14:07:08 Annual Report 1997.doc\n" +
           "NAME-O~1 C            1 ---A 03-05-2024 14:07:08 name-of-exactly-thirty-chars.c\n" +
           "NAME-O~2 C            2 ---A 03-05-2024 14:07:08 name-of-thirty-one-characters+\n" + "+.c\n" +
           border1 + "        3 files totaling 1234570 bytes" + kHelpHint},
      {"five entries in four columns, up-down",
       fiveFilesFixture,
       {"/R", "/T", "/4"},
       "Path: C:\\*.*\n" + kBorder4 + "F1       TXT      0|F3       TXT      0|F5       TXT      0|" +
           kBlank4 + "\n" + "F2       TXT      0|F4       TXT      0|" + kBlank4 + "|" + kBlank4 + "\n" +
           kBorder4 + "        5 files totaling 0 bytes" + kHelpHint},
      {"five entries in four columns, across",
       fiveFilesFixture,
       {"/R", "/T", "/4", "/LR"},
       "Path: C:\\*.*\n" + kBorder4 +
           "F1       TXT      0|F2       TXT      0|F3       TXT      0|F4       TXT      0\n" +
           "F5       TXT      0|" + kBlank4 + "|" + kBlank4 + "|" + kBlank4 + "\n" + kBorder4 +
           "        5 files totaling 0 bytes" + kHelpHint},
      {"lower case",
       namesOfLength({"README.TXT"}),
       {"/R", "/T", "/4", "/L"},
       "Path: C:\\*.*\n" + kBorder4 + "readme   txt      0|" + kBlank4 + "|" + kBlank4 + "|" + kBlank4 +
           "\n" + kBorder4 + "        1 files totaling 0 bytes" + kHelpHint},
      {"automatic, longest name 1: eight columns of pitch 10",
       namesOfLength({"A", "B"}),
       {"/R", "/T", "/0"},
       "Path: C:\\*.*\n" +
           [] {
             std::string border;
             for (int i = 0; i < 7; ++i) border += repeat('-', 9) + "+";
             return border + repeat('-', 9) + "\n";
           }() +
           "     0 A |     0 B |" +
           [] {
             std::string blanks;
             for (int i = 0; i < 5; ++i) blanks += repeat(' ', 9) + "|";
             return blanks + repeat(' ', 9) + "\n";
           }() +
           [] {
             std::string border;
             for (int i = 0; i < 7; ++i) border += repeat('-', 9) + "+";
             return border + repeat('-', 9) + "\n";
           }() +
           "        2 files totaling 0 bytes" + kHelpHint},
      {"automatic, longest name 12: the geometry of four columns",
       namesOfLength({"A.C", "PROGRAM1.EXE"}),
       {"/R", "/T", "/0"},
       "Path: C:\\*.*\n" + kBorder4 + "     0 A.C         |     0 PROGRAM1.EXE|" + kBlank4 + "|" + kBlank4 +
           "\n" + kBorder4 + "        2 files totaling 0 bytes" + kHelpHint},
      {"automatic, longest name 72: one column",
       namesOfLength({"A", repeat('m', 68) + ".txt"}),
       {"/R", "/T", "/0"},
       "Path: C:\\*.*\n" + border1 + "     0 A" + repeat(' ', 71) + "\n" + "     0 " + repeat('m', 68) +
           ".txt\n" + border1 + "        2 files totaling 0 bytes" + kHelpHint},
      {"automatic, longest name 73: the cell runs past the line",
       namesOfLength({"A", repeat('m', 69) + ".txt"}),
       {"/R", "/T", "/0"},
       "Path: C:\\*.*\n" + border1 + "     0 A" + repeat(' ', 71) + "\n" + "     0 " + repeat('m', 69) +
           ".txt\n" + border1 + "        2 files totaling 0 bytes" + kHelpHint},
      {"directory sizes with . and ..",
       dirSizesFixture,
       {"/R", "/T", "/4", "/D", "C:\\DOCS"},
       "Path: C:\\DOCS\\*.*\n" + kBorder4 +
           ".                  |..                 |FILE     TXT    100|SUB              50\n" + kBorder4 +
           "        4 files totaling 100 bytes (W/Dirs total: 150 bytes)\n"},
      {"filters line, operator date mask",
       filtersFixture,
       {"/R", "/T", "/4", "/DGT010195", "/SGE1K", "/AA", "/!*.bak", "/WS"},
       "Path: C:\\*.*\nFilters: Attr[A] Date[GT 01-01-95] Size[GE1K] Excl[*.BAK] Names[8.3 Only] \n" +
           kBorder4 + "A        TXT   2000|" + kBlank4 + "|" + kBlank4 + "|" + kBlank4 + "\n" + kBorder4 +
           "        1 files totaling 2000 bytes" + kHelpHint},
      {"filters line, range date mask, nothing matches",
       filtersFixture,
       {"/R", "/T", "/4", "/D010195,123123", "/WC"},
       "Path: C:\\*.*\nFilters: Date[01-01-95,12-31-23] Case[On] \n"
       "   *** No files found matching search criteria ***\n"},
      {"long names only",
       filtersFixture,
       {"/R", "/T", "/4", "/WL", "*.TXT"},
       "Path: C:\\*.TXT\nFilters: Names[Long Only] \n" + kBorder4 +
           "A        TXT   2000|SMALL    TXT     10|" + kBlank4 + "|" + kBlank4 + "\n" + kBorder4 +
           "        2 files totaling 2010 bytes" + kHelpHint},
  };
}

TEST(ListingLayout, GoldenListings) {
  for (const auto& c : goldenCases()) {
    SCOPED_TRACE(c.name);
    FixtureTree tree;
    c.fixture(tree);
    const ProgramRun run = runListing(tree, c.arguments);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(listingPart(run.out), c.expected);
  }
}

TEST(ListingLayout, MinimumOutputKeepsOnlyHeadingCellsAndTotals) {
  // /M: no header, banner, borders, blank line or drive summary; the run
  // still ends with the single blank of the colour restore.
  FixtureTree tree;
  fiveFilesFixture(tree);
  const ProgramRun run = runListing(tree, {"/R", "/4", "/M"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out,
            "Path: C:\\*.*\n"
            "F1       TXT      0|F3       TXT      0|F5       TXT      0|" +
                kBlank4 + "\n" + "F2       TXT      0|F4       TXT      0|" + kBlank4 + "|" + kBlank4 + "\n" +
                "        5 files totaling 0 bytes" + kHelpHint + " ");
}

TEST(ListingLayout, RedirectedOutputStartsWithTheRunTimeUnlessSuppressed) {
  FixtureTree tree;
  fiveFilesFixture(tree);
  const ProgramRun timed = runListing(tree, {"/R", "/4"});
  EXPECT_EQ(timed.out.rfind("\n*** Output generated on ", 0), 0u) << timed.out.substr(0, 80);
  // MM/DD/YY at HH:MM:SS.
  const std::string header = timed.out.substr(1, timed.out.find('\n', 1) - 1);
  EXPECT_EQ(header.size(), std::string("*** Output generated on 03/05/24 at 14:07:08 ***").size()) << header;
  EXPECT_EQ(header.substr(header.size() - 4), " ***");

  const ProgramRun untimed = runListing(tree, {"/R", "/T", "/4"});
  EXPECT_EQ(untimed.out.find("Output generated"), std::string::npos);
  EXPECT_EQ(untimed.out.rfind("\n", 0), 0u);  // the plain line feed before the banner
}

}  // namespace
