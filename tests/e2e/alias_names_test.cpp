// The 8.3 aliases of names as the listing, the headings and the batch file
// show them, and the names typed in a path.
//
// Files and folders whose names DOS takes for devices (nul.txt, con, a
// folder prn), listed with /B: every batch line names its entry by an alias
// with a tail, which DOS opens as the file, never the bare name, which DOS
// opens as the device in any folder and with any extension. And the
// current folder of a drive without long names, whose host name is no 8.3
// name, listed when no path is given.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;
using testing_support::ProgramRun;

// The lines of the batch file that run the template, in their order.
std::vector<std::string> templateLines(const std::string& file, const std::string& command) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < file.size();) {
    const size_t end = file.find("\r\n", at);
    const std::string line = file.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.rfind(command + " ", 0) == 0) lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return lines;
}

class DeviceNames : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each file's size is its own, so that a listing shows which one a
    // path found.
    const char* const names[] = {"nul.txt", "con",      "aux",    "prn.dat",      "com1",
                                 "com10",   "lpt1.txt", "clock$", "lpt1.txt.bak", "NUL.TXT"};
    size_t size = 1;
    for (const char* name : names) tree.file(std::string("C/") + name, size++);
    tree.file("C/prn/inner.txt", 100);
    tree.dir("OUT");
  }

  ProgramRun run(const std::string& drive, const std::vector<std::string>& arguments,
                 const std::string& workingDirectory = "OUT") {
    testing_support::RunOptions options;
    options.environment = testing_support::baseEnvironment();
    options.environment.push_back("QVELDRIVES=C=" + tree.path("C") + drive);
    options.environment.push_back("QVELBATCH=Z:" + tree.path("OUT/LINES.BAT"));
    options.workingDirectory = tree.path(workingDirectory);
    return testing_support::runProgram(QVEL_BINARY, arguments, options);
  }

  std::vector<std::string> batchLines(const std::string& command) const {
    return templateLines(testing_support::readFile(tree.path("OUT/LINES.BAT")), command);
  }

  FixtureTree tree;
};

TEST_F(DeviceNames, EveryBatchLineNamesAnAliasWithATail) {
  // In the order of the listing, by name (the aliases sort as they are),
  // with the bytes that the path lists again: each file has its own size,
  // so they tell that the alias comes back to its own file.
  const struct {
    const char* line;
    int bytes;
  } expected[] = {
      {"TYPE C:\\AUX~1", 3},      {"TYPE C:\\CLOCK$~1", 8},   {"TYPE C:\\COM10", 6},
      {"TYPE C:\\COM1~1", 5},     {"TYPE C:\\CON~1", 2},      {"TYPE C:\\LPT1~1.BAK", 9},
      {"TYPE C:\\LPT1~1.TXT", 7}, {"TYPE C:\\NUL~1.TXT", 10}, {"TYPE C:\\NUL~2.TXT", 1},
      {"TYPE C:\\PRN~1", 100},    {"TYPE C:\\PRN~1.DAT", 4},  {"TYPE C:\\PRN~1\\INNER.TXT", 100},
  };
  std::vector<std::string> lines;
  for (const auto& e : expected) lines.push_back(e.line);
  for (const char* drive : {"", ",nolfn"}) {
    SCOPED_TRACE(std::string("drive C:") + drive);
    const ProgramRun result = run(drive, {"C:\\", "/R", "/S", "/BTYPE"});
    ASSERT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_EQ(batchLines("TYPE"), lines);
    // The walk's heading of the device-named folder is built of aliases too.
    EXPECT_NE(result.out.find("Path: C:\\PRN~1\\*.*"), std::string::npos) << result.out;
    for (const auto& e : expected) {
      const ProgramRun again = run(drive, {std::string(e.line).substr(5), "/R"});
      EXPECT_NE(again.out.find(" totaling " + std::to_string(e.bytes) + " bytes"), std::string::npos)
          << e.line << "\n"
          << again.out;
    }
  }
  // The short names of the listing: NUL.TXT and nul.txt under their tails.
  const ProgramRun listing = run(",nolfn", {"C:\\NUL*.*", "/R"});
  EXPECT_NE(listing.out.find("NUL~1    TXT     10|NUL~2    TXT      1|"), std::string::npos) << listing.out;
}

// What a typed path finds: an alias names its own entry; a device name is
// taken as the long name it spells (matched as any pattern is, so both
// NUL.TXT and nul.txt on a drive with long names, and nothing where the
// names are 8.3 only); a typed device-named folder is resolved as any
// folder is, and its batch lines name it by its alias.
TEST_F(DeviceNames, TypedPathsNameTheFilesAndTheBatchLinesTheirAliases) {
  const struct {
    const char* drive;
    const char* typed;
    std::vector<std::string> lines;
  } cases[] = {
      {"", "C:\\NUL~1.TXT", {"TYPE C:\\NUL~1.TXT"}},
      {"", "C:\\NUL~2.TXT", {"TYPE C:\\NUL~2.TXT"}},
      {"", "C:\\NUL.TXT", {"TYPE C:\\NUL~1.TXT", "TYPE C:\\NUL~2.TXT"}},
      {"", "C:\\prn.dat", {"TYPE C:\\PRN~1.DAT"}},
      {"", "C:\\prn\\", {"TYPE C:\\PRN~1\\INNER.TXT"}},
      {"", "C:\\PRN\\INNER.TXT", {"TYPE C:\\PRN~1\\INNER.TXT"}},
      {",nolfn", "C:\\NUL~2.TXT", {"TYPE C:\\NUL~2.TXT"}},
      {",nolfn", "C:\\NUL.TXT", {}},
      {",nolfn", "C:\\CON", {}},
      {",nolfn", "C:\\PRN\\", {"TYPE C:\\PRN~1\\INNER.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " on drive C:" + c.drive);
    const ProgramRun result = run(c.drive, {c.typed, "/R", "/BTYPE"});
    ASSERT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_EQ(batchLines("TYPE"), c.lines) << result.out;
    std::remove(tree.path("OUT/LINES.BAT").c_str());
  }
}

// The current folder of a drive without long names is known by its 8.3
// names, as DOS's current directory is there: a run without a path lists
// it, under a heading of aliases. Where the drive has long names the
// heading keeps them, and the batch lines still name a device-named folder
// by its alias.
TEST(CurrentFolder, ListedInTheDrivesOwnNames) {
  FixtureTree tree;
  tree.file("data/fzcwd/fx.1.Xbs/a.txt", 7);
  tree.file("data/fzcwd/fx.1.Xbs/long name.txt", 8);
  tree.file("data/fzcwd/prn/b.txt", 9);
  const struct {
    const char* drive;
    const char* folder;
    const char* heading;
    std::vector<std::string> lines;
  } cases[] = {
      {",nolfn",
       "fzcwd/fx.1.Xbs",
       "Path: C:\\FZCWD\\FX~1.XBS\\*.*",
       {"DEL C:\\FZCWD\\FX~1.XBS\\A.TXT", "DEL C:\\FZCWD\\FX~1.XBS\\LONGNA~1.TXT"}},
      {",nolfn", "fzcwd/prn", "Path: C:\\FZCWD\\PRN~1\\*.*", {"DEL C:\\FZCWD\\PRN~1\\B.TXT"}},
      {"",
       "fzcwd/fx.1.Xbs",
       "Path: C:\\FZCWD\\FX.1.XBS\\*.*",
       {"DEL C:\\FZCWD\\FX.1.XBS\\A.TXT", "DEL C:\\FZCWD\\FX.1.XBS\\LONGNA~1.TXT"}},
      {"", "fzcwd/prn", "Path: C:\\FZCWD\\PRN\\*.*", {"DEL C:\\FZCWD\\PRN~1\\B.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " on drive C:" + c.drive);
    testing_support::RunOptions options;
    options.environment = testing_support::baseEnvironment();
    options.environment.push_back("QVELDRIVES=C=" + tree.path("data") + c.drive);
    options.environment.push_back("QVELBATCH=Z:" + tree.path("LINES.BAT"));
    options.workingDirectory = tree.path("data/" + std::string(c.folder));
    const ProgramRun result = testing_support::runProgram(QVEL_BINARY, {"/R", "/BDEL"}, options);
    ASSERT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_NE(result.out.find(std::string(c.heading) + "\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("No files found"), std::string::npos) << result.out;
    EXPECT_EQ(templateLines(testing_support::readFile(tree.path("LINES.BAT")), "DEL"), c.lines) << result.out;
  }
}

}  // namespace

// The characters of 8.3 aliases as the listing and the batch file show
// them: the characters valid in FAT short names stay ($TMP is its own
// alias), letters of code page 437 above 127 stay upper-cased where the page
// has the capital, and what a batch line would act on becomes '_'.
namespace {

std::string withoutEscapes(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      i = text.find('m', i);
      if (i == std::string::npos) break;
      continue;
    }
    plain += text[i];
  }
  return plain;
}

TEST(AliasNames, ValidShortNameCharactersListedSortedAndWrittenToTheBatchFile) {
  FixtureTree tree;
  tree.dir("c/$TMP");
  for (const char* name : {"A!B", "caf\xc3\xa9.txt",
                           "\xc3\xbc"
                           "ber.txt",
                           "na\xc3\xafve file.txt", "zeta.txt", "aaa.txt", "100%.txt", "a&b.txt"})
    tree.file(std::string("c/") + name, 1);
  tree.dir("out");
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + tree.path("c") + ";N=" + tree.path("c") + ",nolfn");
  options.workingDirectory = tree.path("out");

  // A drive without long names shows the aliases alone, in their order.
  const auto listing = testing_support::runProgram(QVEL_BINARY, {"N:\\", "/N", "/T", "/1", "/P"}, options);
  ASSERT_EQ(listing.exitStatus, 0) << listing.err;
  const std::string shown = withoutEscapes(listing.out);
  const std::vector<std::string> expected = {"\n$TMP ",         "\n100_~1   TXT ", "\nA!B ",
                                             "\nAAA      TXT ", "\nA_B~1    TXT ", "\nCAFÉ     TXT ",
                                             "\nNA_VEF~1 TXT ", "\nZETA     TXT ", "\nÜBER     TXT "};
  size_t at = 0;
  for (const std::string& line : expected) {
    const size_t found = shown.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << shown;
    at = found + line.size();
  }

  const auto batch = testing_support::runProgram(QVEL_BINARY, {"C:\\", "/R", "/T", "/BDEL ^"}, options);
  ASSERT_EQ(batch.exitStatus, 0) << batch.err;
  const std::string file = testing_support::readFile(tree.path("out/QVELTEMP.BAT"));
  for (const std::string line :
       {"DEL C:\\$TMP\r\n", "DEL C:\\A!B\r\n", "DEL C:\\CAF\x90.TXT\r\n",
        "DEL C:\\\x9a"
        "BER.TXT\r\n",
        "DEL C:\\NA_VEF~1.TXT\r\n", "DEL C:\\100_~1.TXT\r\n", "DEL C:\\A_B~1.TXT\r\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line << file;
}

}  // namespace

// A listed path is resolved as it is typed: where two host directories
// differ only in case, the walk, /D and every batch line act on the one the
// user named, while the heading and the batch header show the path in upper
// case.
namespace {

TEST(AliasNames, OfCaseTwinsTheTypedDirectoryIsListed) {
  FixtureTree tree;
  tree.file("PROJ/UPPER.TXT", 1);
  tree.file("PROJ/SUB/WRONG.TXT", 100);
  tree.file("Proj/mixed.txt", 2);
  tree.file("Proj/SUB/deep.txt", 6);
  tree.file("a/x/f1.txt", 3);
  tree.file("a/x/f2.txt", 4);
  tree.dir("A/X");
  tree.dir("OUT");
  struct Case {
    std::vector<std::string> arguments;
    std::string heading;                // the first path heading
    std::vector<std::string> listed;    // names the listing shows
    std::vector<std::string> unlisted;  // names of the other directory
    std::string batchLine;              // a line of the batch file
  };
  const Case cases[] = {
      {{"C:\\Proj"}, "Path: C:\\PROJ\\*.*", {"mixed.txt"}, {"UPPER.TXT"}, "DEL C:\\PROJ~1\\MIXED.TXT\r\n"},
      {{"C:\\Proj\\"}, "Path: C:\\PROJ\\*.*", {"mixed.txt"}, {"UPPER.TXT"}, "DEL C:\\PROJ~1\\MIXED.TXT\r\n"},
      {{"C:\\Proj\\*.TXT"},
       "Path: C:\\PROJ\\*.TXT",
       {"mixed.txt"},
       {"UPPER.TXT"},
       "DEL C:\\PROJ~1\\MIXED.TXT\r\n"},
      {{"C:\\PROJ"}, "Path: C:\\PROJ\\*.*", {"UPPER.TXT"}, {"mixed.txt"}, "DEL C:\\PROJ\\UPPER.TXT\r\n"},
      // The walk below the typed directory and its sizes stay in it.
      {{"C:\\Proj", "/S", "/D"},
       "Path: C:\\PROJ\\*.*",
       {"mixed.txt", "Path: C:\\PROJ\\SUB\\*.*", "deep.txt", "(W/Dirs total: 8 bytes)"},
       {"UPPER.TXT", "WRONG.TXT"},
       "DEL C:\\PROJ~1\\SUB\\DEEP.TXT\r\n"},
      {{"c:\\a\\x"},
       "Path: C:\\A\\X\\*.*",
       {"f1.txt", "f2.txt"},
       {"No files found"},
       "DEL C:\\A~1\\X\\F1.TXT\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front() + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
    std::vector<std::string> arguments = {"/R", "/T", "/BDEL"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    testing_support::RunOptions options;
    options.environment = testing_support::baseEnvironment();
    options.environment.push_back("QVELDRIVES=C=" + tree.root());
    options.workingDirectory = tree.path("OUT");
    const auto run = testing_support::runProgram(QVEL_BINARY, arguments, options);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find(c.heading + "\n"), std::string::npos) << run.out;
    for (const std::string& name : c.listed)
      EXPECT_NE(run.out.find(name), std::string::npos) << name << run.out;
    for (const std::string& name : c.unlisted)
      EXPECT_EQ(run.out.find(name), std::string::npos) << name << run.out;
    const std::string batch = testing_support::readFile(tree.path("OUT/QVELTEMP.BAT"));
    EXPECT_NE(batch.find("REM    " + c.heading.substr(6) + "\r\n"), std::string::npos) << batch;
    EXPECT_NE(batch.find(c.batchLine), std::string::npos) << batch;
    EXPECT_EQ(batch.find("UPPER.TXT") != std::string::npos, c.batchLine.find("UPPER") != std::string::npos)
        << batch;
  }
}

}  // namespace
