// The colours of a listing under /N, field by field, checked on the escape
// sequences that reach standard output: directory names and sizes, file
// sizes and their unit letter, dates, times, borders, the attribute letters
// and the read-only band.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;
using testing_support::ProgramRun;
using testing_support::utcTime;

const time_t kStamp = utcTime(2024, 3, 5, 14, 7, 9);

ProgramRun runListing(const FixtureTree& tree, const std::vector<std::string>& arguments) {
  return testing_support::runOnDriveC(QVEL_BINARY, tree.root(), arguments);
}

// The sequence that sets a foreground (bright colours carry "1;") over a
// black background, as the built-in block's colours give it.
std::string fg(const char* code) { return std::string("\x1b[0;40;") + code + "m"; }

void colorFixture(FixtureTree& tree) {
  tree.dir("DOCS", kStamp);
  tree.file("BIG.DAT", 999999, kStamp);
  tree.file("README.TXT", 100, kStamp);
  tree.file("RO.EXE", 5, kStamp, 0444);
  tree.setTime("", kStamp);
}

TEST(ListingColors, EveryFieldCarriesItsColour) {
  FixtureTree tree;
  colorFixture(tree);
  const ProgramRun run = runListing(tree, {"/N", "/T", "/P", "/2"});
  ASSERT_EQ(run.exitStatus, 0);
  const std::string& out = run.out;
  const struct {
    const char* field;
    std::string expected;
  } cases[] = {
      {"path heading in the border colour", fg("32") + "Path: C:\\*.*"},
      // The double line with the junction above the separator.
      {"top border", fg("32") + "\u2550\u2550\u2550"},
      {"junction", "\u2550\u2564\u2550"},
      {"separator in the border colour", fg("32") + "\u2502"},
      {"directory name in light cyan", fg("1;36") + "DOCS        "},
      {"directory size in light cyan", fg("1;36") + " [dir]"},
      {"file size in bright white", fg("1;37") + "   100"},
      {"size with its unit letter in the directory colour", fg("1;37") + " 1000" + fg("1;36") + "K"},
      {"name by its extension: TXT is yellow", fg("1;33") + "README   TXT"},
      {"date in light green", fg("1;32") + "03-05-24 "},
      {"time in yellow", fg("1;33") + "14:07"},
      {"unset attributes and A in the default file colour",
       fg("37") + "-" + fg("37") + "-" + fg("37") + "-" + fg("37") + "A"},
      {"totals count in bright white", fg("1;37") + "        4"},
      {"totals words in light green", fg("1;32") + " files totaling "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_NE(out.find(c.expected), std::string::npos) << out;
  }
}

TEST(ListingColors, ReadOnlyEntryStandsOnTheReadOnlyBand) {
  FixtureTree tree;
  colorFixture(tree);
  const ProgramRun banded = runListing(tree, {"/N", "/T", "/P", "/2"});
  // The band (blue, 44) comes before the name and stays under every field of
  // the cell; the R letter after the name keeps its fixed light green.
  const size_t band = banded.out.find("\x1b[0;44;");
  ASSERT_NE(band, std::string::npos) << banded.out;
  const size_t name = banded.out.find("RO       EXE", band);
  const size_t letter = banded.out.find("\x1b[0;44;1;32mR", name + 1);
  const size_t time = banded.out.find("14:07", letter);
  const size_t back = banded.out.find("\x1b[0;40;", band);
  ASSERT_NE(name, std::string::npos);
  ASSERT_NE(letter, std::string::npos);
  ASSERT_NE(time, std::string::npos);
  EXPECT_LT(time, back) << "the band ends after the last field of the cell";
  EXPECT_EQ(banded.out.find("\x1b[0;44;", back), std::string::npos) << "only the read-only cell has the band";

  const ProgramRun plain = runListing(tree, {"/N", "/T", "/P", "/2", "/E"});
  EXPECT_EQ(plain.out.find("\x1b[0;44;"), std::string::npos);
  EXPECT_NE(plain.out.find(fg("1;32") + "R"), std::string::npos) << "the R letter is still shown under /E";
}

TEST(ListingColors, DirectorySizesSwapTheUnitColours) {
  FixtureTree tree;
  tree.file("DATA/BLOB.BIN", 2500000, kStamp);
  tree.setTime("DATA", kStamp);
  const ProgramRun run = runListing(tree, {"/N", "/T", "/P", "/4", "/D"});
  // A directory's size is in the directory colour, its unit letter in the
  // size colour: the reverse of a file's.
  EXPECT_NE(run.out.find(fg("1;36") + " 2500" + fg("1;37") + "K"), std::string::npos) << run.out;
}

}  // namespace

// The messages around a listing keep their roles' colours too: argument
// errors, the preset warning, the end-of-run prompt, the no-files message,
// the continuation marks of long names, the bottom border, an invalid drive.
TEST(ListingColors, MessagesCarryTheirColours) {
  FixtureTree tree;
  colorFixture(tree);
  tree.file("project-plan-for-the-next-year1.txt", 1, kStamp);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string expected;
  } cases[] = {
      {"argument error in the directory colour, its hint in the text colour",
       {"/N", "/Q"},
       {},
       fg("1;36") + "\"/Q\" is invalid.\n" + fg("1;36") + "Unrecognized parameter.\n" + fg("1;32") +
           "Use the /H option for help.\n"},
      {"preset warning in light cyan",
       {"/T", "/P", "/J"},
       {"QVELCMD=/N /Q"},
       fg("1;32") + "Use the /H option for help.\n" + fg("1;36") +
           "\n*** Environment variable QVELCMD has INVALID default options.  ***\n"},
      {"end-of-run prompt in the text colour",
       {"/N", "/T", "/P", "/Z", "/J"},
       {},
       fg("1;32") + "\n[Tap any key to quit.]"},
      {"no files in the directory colour, then the border colour",
       {"/N", "/T", "/P", "*.XYZ"},
       {},
       fg("1;36") + "   *** No files found matching search criteria ***" + fg("32") + "\n"},
      {"continuation marks in the border colour",
       {"/N", "/T", "/P", "/1"},
       {},
       "project-plan-for-the-next-year1.t" + fg("32") + "+\n" + fg("32") + "+" + fg("1;33") + "xt"},
      {"bottom border with its junction", {"/N", "/T", "/P", "/2"}, {}, "\u2550\u2567\u2550"},
      {"invalid drive in the text colour",
       {"/N", "/T", "/P", "Q:\\"},
       {},
       fg("1;32") + "   (Invalid drive specified)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun result =
        testing_support::runOnDriveC(QVEL_BINARY, tree.root(), c.arguments, c.environment);
    EXPECT_NE(result.out.find(c.expected), std::string::npos) << result.out;
  }
}
