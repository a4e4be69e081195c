// The batch file of /B as the built lister writes it, over fixture trees
// mapped as drive C: the lines of each template, the walk of /S, a run that
// lists nothing, the filters section, the header and trailer byte for byte,
// a '%' in the listed path, and a QVELBATCH that cannot be created.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/support/batch_text.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;
using testing_support::ProgramRun;
using testing_support::readFile;
using testing_support::RunOptions;

bool exists(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0;
}

using testing_support::generationTime;

// The command lines of a batch file: what stands between the header's last
// line and the trailer. Lines are given without their CR LF; a line that
// lacks the CR is marked, so that a wrong line end shows in the comparison.
std::vector<std::string> commandLines(const std::string& file) {
  const std::string headerEnd = "BREAK ON\r\n@ECHO ON\r\n";
  const size_t begin = file.find(headerEnd);
  const size_t end = file.rfind("@ECHO OFF\r\n\r\nECHO ");
  if (begin == std::string::npos || end == std::string::npos || end < begin + headerEnd.size())
    return {"(no header or no trailer)"};
  std::vector<std::string> lines;
  size_t at = begin + headerEnd.size();
  while (at < end) {
    size_t lf = file.find('\n', at);
    if (lf == std::string::npos || lf > end) lf = end;
    std::string line = file.substr(at, lf - at);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    else
      line += "(no CR)";
    lines.push_back(line);
    at = lf + 1;
  }
  return lines;
}

// Drive C: holds DOCS with A.TXT and B.TXT, TREE (a small tree for /S),
// 100% (a directory whose name needs "%%" in a batch file), LONG (a long
// name) and OUT, where the lister runs and QVELTEMP.BAT is written.
class BatchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const time_t when = testing_support::utcTime(2020, 6, 1, 12, 0, 0);
    tree.file("DOCS/A.TXT", 10, when);
    tree.file("DOCS/B.TXT", 20, when);
    tree.file("TREE/A.TXT", 1, when);
    tree.dir("TREE/EMPTY", when);
    tree.file("TREE/SUB/C.TXT", 3, when);
    tree.file("TREE/SUB/DEEP/D.TXT", 4, when);
    tree.file("100%/A.TXT", 1, when);
    tree.file("100%/SUB/B.TXT", 2, when);
    tree.file("LONG/a very long file name.txt", 5, when);
    tree.dir("OUT", when);
  }

  ProgramRun run(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& extraEnvironment = {},
                 const std::string& workingDirectory = "OUT") {
    RunOptions options;
    options.workingDirectory = tree.path(workingDirectory);
    options.environment = testing_support::baseEnvironment();
    options.environment.push_back("QVELDRIVES=C=" + tree.root());
    for (const std::string& variable : extraEnvironment) options.environment.push_back(variable);
    return testing_support::runProgram(QVEL_BINARY, arguments, options);
  }

  std::string batchFile() const { return tree.path("OUT/QVELTEMP.BAT"); }

  FixtureTree tree;
};

TEST_F(BatchRun, OneLinePerListedEntry) {
  const struct {
    const char* label;
    std::vector<std::string> arguments;
    std::vector<std::string> lines;
  } cases[] = {
      {"template with a mark",
       {"C:\\DOCS\\", "/BCOPY ^ A:"},
       {"COPY C:\\DOCS\\A.TXT A:", "COPY C:\\DOCS\\B.TXT A:"}},
      {"template without a mark", {"C:\\DOCS\\", "/BDEL"}, {"DEL C:\\DOCS\\A.TXT", "DEL C:\\DOCS\\B.TXT"}},
      {"empty template", {"C:\\DOCS\\", "/B"}, {" C:\\DOCS\\A.TXT", " C:\\DOCS\\B.TXT"}},
      {"two marks",
       {"C:\\DOCS\\", "/BREN ^ ^.OLD"},
       {"REN C:\\DOCS\\A.TXT ^.OLD", "REN C:\\DOCS\\B.TXT ^.OLD"}},
      {"pattern and a typed path in lower case", {"c:\\docs\\b.*", "/bdel"}, {"DEL C:\\DOCS\\B.TXT"}},
      {"long name under its 8.3 name", {"C:\\LONG\\", "/BDEL"}, {"DEL C:\\LONG\\AVERYL~1.TXT"}},
      // Every directory's lines in the order of its report, with its own
      // path; subdirectories get lines of their own, "." and ".." never.
      {"whole tree",
       {"C:\\TREE\\", "/S", "/BDEL"},
       {"DEL C:\\TREE\\A.TXT", "DEL C:\\TREE\\EMPTY", "DEL C:\\TREE\\SUB", "DEL C:\\TREE\\SUB\\C.TXT",
        "DEL C:\\TREE\\SUB\\DEEP", "DEL C:\\TREE\\SUB\\DEEP\\D.TXT"}},
      // The listed directory's name has a '%': COMMAND.COM must see "%%".
      {"percent in the path",
       {"C:\\100%\\", "/S", "/BDEL"},
       {"DEL C:\\100%%\\A.TXT", "DEL C:\\100%%\\SUB", "DEL C:\\100%%\\SUB\\B.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ProgramRun result = run(c.arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_EQ(commandLines(readFile(batchFile())), c.lines) << result.out;
    std::remove(batchFile().c_str());
  }
}

// The REM line of a file that records the listed path.
std::string pathLine(const std::string& file) {
  const std::string lead = "REM Path:\r\nREM    ";
  const size_t at = file.find(lead);
  if (at == std::string::npos) return "(no path line)";
  const size_t begin = at + lead.size();
  return file.substr(begin, file.find("\r\n", begin) - begin);
}

// A directory name with a blank or one of & | < > ^ " , ; = would make
// COMMAND.COM split the command, and the batch would act on other files than
// those listed. Such a component is written as its 8.3 alias; the header
// still records the path as given.
TEST_F(BatchRun, ComponentsThatWouldSplitACommandAreWrittenAsAliases) {
  tree.file("A&B/X.TXT", 1);
  tree.file("A&B/SUB DIR/Y.TXT", 1);
  tree.file("A&B/KEEP/Z.TXT", 1);
  tree.file("My Docs/A.TXT", 1);
  tree.file("My Docs/NOTE.DOC", 1);
  tree.file("100% done/A.TXT", 1);
  for (const char* name : {"a,b;c=d", "x|y", "in<out>", "up^hat", "say\"hi\""})
    tree.file(std::string(name) + "/F.TXT", 1);
  const struct {
    const char* label;
    std::vector<std::string> arguments;
    std::string recordedPath;
    std::vector<std::string> lines;
  } cases[] = {
      {"ampersand, with the walk below it",
       {"C:\\A&B\\", "/S", "/BDEL"},
       "C:\\A&B\\*.*",
       {"DEL C:\\A_B~1\\KEEP", "DEL C:\\A_B~1\\SUBDIR~1", "DEL C:\\A_B~1\\X.TXT",
        "DEL C:\\A_B~1\\KEEP\\Z.TXT", "DEL C:\\A_B~1\\SUBDIR~1\\Y.TXT"}},
      {"blank, typed in lower case, with a pattern",
       {"c:\\my docs\\*.txt", "/BCOPY ^ A:"},
       "C:\\MY DOCS\\*.TXT",
       {"COPY C:\\MYDOCS~1\\A.TXT A:"}},
      {"two such components",
       {"C:\\A&B\\SUB DIR\\", "/BDEL"},
       "C:\\A&B\\SUB DIR\\*.*",
       {"DEL C:\\A_B~1\\SUBDIR~1\\Y.TXT"}},
      {"a safe component after one stays",
       {"C:\\A&B\\KEEP\\", "/BDEL"},
       "C:\\A&B\\KEEP\\*.*",
       {"DEL C:\\A_B~1\\KEEP\\Z.TXT"}},
      {"separators", {"C:\\a,b;c=d\\", "/BDEL"}, "C:\\A,B;C=D\\*.*", {"DEL C:\\A_B_C_~1\\F.TXT"}},
      {"pipe", {"C:\\x|y\\", "/BDEL"}, "C:\\X|Y\\*.*", {"DEL C:\\X_Y~1\\F.TXT"}},
      {"redirections", {"C:\\in<out>\\", "/BDEL"}, "C:\\IN<OUT>\\*.*", {"DEL C:\\IN_OUT~1\\F.TXT"}},
      {"escape", {"C:\\up^hat\\", "/BDEL"}, "C:\\UP^HAT\\*.*", {"DEL C:\\UP_HAT~1\\F.TXT"}},
      {"quotes", {"C:\\say\"hi\"\\", "/BDEL"}, "C:\\SAY\"HI\"\\*.*", {"DEL C:\\SAY_HI~1\\F.TXT"}},
      // The alias carries no '%', so nothing is left to double.
      {"blank and percent", {"C:\\100% done\\", "/BDEL"}, "C:\\100% DONE\\*.*", {"DEL C:\\100_DO~1\\A.TXT"}},
      // Classic searches match short names only; the alias is still found.
      {"classic searches",
       {"C:\\My Docs\\", "/WD", "/BDEL"},
       "C:\\MY DOCS\\*.*",
       {"DEL C:\\MYDOCS~1\\A.TXT", "DEL C:\\MYDOCS~1\\NOTE.DOC"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ProgramRun result = run(c.arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    const std::string file = readFile(batchFile());
    EXPECT_EQ(commandLines(file), c.lines) << result.out;
    EXPECT_EQ(pathLine(file), c.recordedPath);
    std::remove(batchFile().c_str());
  }
}

// A drive without long names gives the DOS searches no way to tell which
// alias stands for "A&B": the lines keep the path as given, quoted so that
// it stays one word, rather than being dropped.
TEST_F(BatchRun, WithoutAnAliasToBeFoundEveryLineIsStillWritten) {
  tree.file("A&B/X.TXT", 1);
  tree.file("A&B/SUB/Y.TXT", 1);
  RunOptions options;
  options.workingDirectory = tree.path("OUT");
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + tree.root() + ",nolfn");
  const ProgramRun result = testing_support::runProgram(QVEL_BINARY, {"C:\\A&B\\", "/S", "/BDEL"}, options);
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_EQ(commandLines(readFile(batchFile())),
            (std::vector<std::string>{"DEL \"C:\\A&B\\SUB\"", "DEL \"C:\\A&B\\X.TXT\"",
                                      "DEL \"C:\\A&B\\SUB\\Y.TXT\""}));

  // A quote in the path cannot be quoted: such lines are remarks.
  std::remove(batchFile().c_str());
  tree.file("Q\"&B/Z.TXT", 1);
  const ProgramRun quoted = testing_support::runProgram(QVEL_BINARY, {"C:\\Q\"&B\\", "/BDEL"}, options);
  EXPECT_EQ(quoted.exitStatus, 0) << quoted.out << quoted.err;
  const std::string file = readFile(batchFile());
  EXPECT_NE(file.find("\r\nREM DEL C:\\Q\"&B\\Z.TXT\r\n"), std::string::npos) << file;
}

// Paths of any depth are written whole, also past the 256 characters of a
// DOS path buffer.
TEST_F(BatchRun, DeepPathsAreWrittenWhole) {
  std::string relative = "TREE/SUB/DEEP";
  std::string dosPath = "C:\\TREE\\SUB\\DEEP\\";
  for (int level = 1; level <= 40; ++level) {
    const std::string name = "LEVEL" + std::to_string(100 + level).substr(1);
    relative += "/" + name;
    dosPath += name + "\\";
  }
  ASSERT_GT(dosPath.size(), 300u);
  tree.file(relative + "/Z.TXT", 1);
  const ProgramRun result = run({"C:\\TREE\\SUB\\DEEP\\Z.TXT", "/S", "/BCOPY ^ A:"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(commandLines(readFile(batchFile())), (std::vector<std::string>{"COPY " + dosPath + "Z.TXT A:"}));
}

TEST_F(BatchRun, ListingNothingLeavesNoFile) {
  const std::vector<std::string> cases[] = {
      {"C:\\DOCS\\*.XYZ", "/BDEL"},
      {"C:\\TREE\\*.XYZ", "/S", "/BDEL"},
      {"C:\\DOCS\\", "/SGT1000", "/BDEL"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(arguments[0] + " " + arguments[1]);
    const ProgramRun result = run(arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_FALSE(exists(batchFile())) << readFile(batchFile());
    std::remove(batchFile().c_str());
  }
}

TEST_F(BatchRun, HeaderAndTrailerAreExactWithDosLineEnds) {
  const ProgramRun result = run({"C:\\DOCS\\", "/BCOPY ^ A:"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string file = readFile(batchFile());

  // The product name and version, and the time of generation, are taken
  // from the file itself; the same product text must stand in all three
  // places.
  const std::string lead =
      "@ECHO OFF\r\nREM *************************************************************\r\nREM        ";
  const size_t nameEnd = file.find(" Generated Batch File Template");
  ASSERT_EQ(file.compare(0, lead.size(), lead), 0) << file;
  ASSERT_NE(nameEnd, std::string::npos) << file;
  const std::string name = file.substr(lead.size(), nameEnd - lead.size());
  // The version carries its trailing blank: two blanks before the next word.
  EXPECT_EQ(name, "Quivel Pro 2.1 ");
  const std::string when = generationTime(file);
  EXPECT_EQ(file, testing_support::goldenBatchHeader(
                      {name, "C:\\DOCS\\*.*", false, "REM Filters:\r\nREM    None\r\n", "COPY ^ A:", when}) +
                      "COPY C:\\DOCS\\A.TXT A:\r\n"
                      "COPY C:\\DOCS\\B.TXT A:\r\n" +
                      testing_support::goldenBatchTrailer(name));
}

TEST_F(BatchRun, FiltersSectionRecordsTheSelection) {
  const struct {
    const char* label;
    std::vector<std::string> arguments;
    std::string section;
  } cases[] = {
      {"no selection", {"C:\\DOCS\\", "/BDEL"}, "REM Filters:\r\nREM    None\r\nREM Template Line:"},
      {"every filter",
       {"C:\\DOCS\\", "/AA", "/D010195,123130", "/SGE1", "/!*.BAK", "/WC", "/WS", "/BDEL"},
       "REM    Subdirectories NOT searched.\r\n"
       "REM Filters:\r\n"
       "REM    Attr[A]\r\n"
       "REM    Date[01-01-95,12-31-30]\r\n"
       "REM    Size[GE1]\r\n"
       "REM    Excluded[*.BAK]\r\n"
       "REM    Case[On]\r\n"
       "REM    Names[8.3 Only]\r\n"
       "REM Template Line:"},
      {"date operator and long names",
       {"C:\\DOCS\\", "/DGE010195", "/WL", "/BDEL"},
       "REM Filters:\r\nREM    Date[GE 01-01-95]\r\nREM    Names[Long Only]\r\nREM Template Line:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ProgramRun result = run(c.arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const std::string file = readFile(batchFile());
    EXPECT_NE(file.find(c.section), std::string::npos) << file;
    EXPECT_EQ(commandLines(file), (std::vector<std::string>{"DEL C:\\DOCS\\A.TXT", "DEL C:\\DOCS\\B.TXT"}));
    std::remove(batchFile().c_str());
  }
}

TEST_F(BatchRun, UnusableFileNameIsReportedAndTheListingGoesOn) {
  tree.fileWithContent("OUT/KEEP.BAT", "precious\r\n");
  tree.setMode("OUT/KEEP.BAT", 0444);
  tree.dir("OUT/QVELTEMP.BAT");
  ASSERT_EQ(mkfifo(tree.path("OUT/PIPE.BAT").c_str(), 0644), 0);
  const std::string hint = "Verify QVELBATCH environment variable refers to valid file name.\n";
  const struct {
    const char* label;
    std::vector<std::string> environment;
    std::string workingDirectory;
    std::string report;
  } cases[] = {
      {"missing directory",
       {"QVELBATCH=C:\\NODIR\\X.BAT"},
       "OUT",
       "*** File Error ***\nUnable to open \"C:\\NODIR\\X.BAT\" for output.\n" + hint + "\n"},
      {"read-only file",
       {"QVELBATCH=C:\\OUT\\KEEP.BAT"},
       "OUT",
       "*** File Error ***\nUnable to open \"C:\\OUT\\KEEP.BAT\" for output.\n" + hint + "\n"},
      {"directory",
       {"QVELBATCH=C:\\OUT"},
       "OUT",
       "*** File Error ***\nUnable to open \"C:\\OUT\" for output.\n" + hint + "\n"},
      // A named pipe that nobody reads would hold the run forever.
      {"named pipe without a reader",
       {"QVELBATCH=C:\\OUT\\PIPE.BAT"},
       "OUT",
       "*** File Error ***\nUnable to open \"C:\\OUT\\PIPE.BAT\" for output.\n" + hint + "\n"},
      // The default name needs no hint about QVELBATCH.
      {"default name is a directory",
       {},
       "OUT",
       "*** File Error ***\nUnable to open \"QVELTEMP.BAT\" for output.\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ProgramRun result = run({"C:\\TREE\\", "/S", "/R", "/BDEL"}, c.environment, c.workingDirectory);
    // The report stands in the listing, and the run fails: no file was made.
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    const size_t report = result.out.find(c.report);
    EXPECT_NE(report, std::string::npos) << result.out;
    // On standard error too, once, naming the file as the listing does.
    const size_t quote = c.report.find('"');
    const std::string name = c.report.substr(quote + 1, c.report.find('"', quote + 1) - quote - 1);
    EXPECT_EQ(result.err, "qvel: cannot open the batch file " + name + "\n");
    // Reported once, before the first directory's report; the whole tree
    // is still listed.
    EXPECT_EQ(result.out.find("*** File Error ***"), result.out.rfind("*** File Error ***"));
    EXPECT_NE(result.out.find("D.TXT", report), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("C.TXT", report), std::string::npos) << result.out;
  }
  EXPECT_FALSE(exists(tree.path("NODIR")));
  EXPECT_EQ(readFile(tree.path("OUT/KEEP.BAT")), "precious\r\n");
}

// What the command lines name, where a wrong name makes the command act on
// other files when the batch runs:
// - COPY reads a '+' as joining two files (COPY C:\A+B\F.TXT A: would join
//   C:\A and B\F.TXT), so a directory with one is named by its alias;
// - COMMAND.COM splits a path at its blanks (DEL C:\SUB FOLDER\A.TXT would
//   delete in C:\SUB), so a typed long path reaches the lines without them;
// - with /S the batch file, made in the current directory at the first
//   report, is found again by the walk: a line for it would have the batch
//   act on itself while it runs; another file of that name is listed.
TEST_F(BatchRun, EachLineNamesItsFileAsTheCommandReadsIt) {
  tree.file("a+b/F.TXT", 1);
  tree.file("Sub Folder/A.TXT", 1);
  tree.file("SUB/KEEP.TXT", 1);
  tree.file("SUB/A.TXT", 1);
  tree.file("OTHER/QVELTEMP.BAT", 1);
  const struct {
    const char* label;
    std::vector<std::string> arguments;
    std::string workingDirectory;
    std::vector<std::string> present;  // whole lines
    std::vector<std::string> absent;   // texts found on no line
  } cases[] = {
      {"a '+' in a directory",
       {"/R", "/T", "/BCOPY ^ A:", "C:\\a+b"},
       "OUT",
       {"COPY C:\\A_B~1\\F.TXT A:"},
       {"+"}},
      {"blanks in the typed path",
       {"/R", "/T", "C:\\Sub Folder", "/BDEL"},
       "OUT",
       {"DEL C:\\SUBFOL~1\\A.TXT"},
       {"Sub Folder", "SUB FOLDER"}},
      {"the batch file itself",
       {"/R", "/T", "/S", "/BDEL", "C:\\"},
       "SUB",
       {"DEL C:\\SUB\\A.TXT", "DEL C:\\OTHER\\QVELTEMP.BAT"},
       {"C:\\SUB\\QVELTEMP.BAT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ProgramRun result = run(c.arguments, {}, c.workingDirectory);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::string path = tree.path(c.workingDirectory + "/QVELTEMP.BAT");
    const std::vector<std::string> lines = commandLines(readFile(path));
    for (const std::string& line : c.present)
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    for (const std::string& line : lines)
      for (const std::string& text : c.absent) EXPECT_EQ(line.find(text), std::string::npos) << line;
    std::remove(path.c_str());
  }
}

// A file that DOS keeps read-only (the bit in user.DOSATTRIB, on a drive
// that keeps DOS attributes there) is never replaced, though its host mode
// would allow it; on a drive that does not read user.DOSATTRIB it is.
TEST_F(BatchRun, ATargetReadOnlyByItsStoredDosAttributesIsNeverReplaced) {
  tree.fileWithContent("OUT/KEEP.BAT", "precious\r\n");
  const char readOnly[] = "0x21";
  if (setxattr(tree.path("OUT/KEEP.BAT").c_str(), "user.DOSATTRIB", readOnly, sizeof readOnly, 0) != 0)
    GTEST_SKIP() << "the test file system has no user extended attributes";
  RunOptions options;
  options.workingDirectory = tree.path("OUT");
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + tree.root() + ",dosattrib");
  options.environment.push_back("QVELBATCH=C:\\OUT\\KEEP.BAT");
  const ProgramRun refused = testing_support::runProgram(QVEL_BINARY, {"C:\\DOCS\\", "/R", "/BDEL"}, options);
  EXPECT_EQ(refused.exitStatus, 1) << refused.err;
  EXPECT_NE(refused.out.find("Unable to open \"C:\\OUT\\KEEP.BAT\" for output."), std::string::npos)
      << refused.out;
  EXPECT_EQ(readFile(tree.path("OUT/KEEP.BAT")), "precious\r\n");

  options.environment[options.environment.size() - 2] = "QVELDRIVES=C=" + tree.root();
  const ProgramRun replaced =
      testing_support::runProgram(QVEL_BINARY, {"C:\\DOCS\\", "/R", "/BDEL"}, options);
  EXPECT_EQ(replaced.exitStatus, 0) << replaced.err;
  EXPECT_EQ(commandLines(readFile(tree.path("OUT/KEEP.BAT"))),
            (std::vector<std::string>{"DEL C:\\DOCS\\A.TXT", "DEL C:\\DOCS\\B.TXT"}));
}

// A name that is not a regular file of its own: the batch file is never
// written through a link planted under its name (to a file, to where a file
// would be made, to a directory), nor to a device; each is refused with the
// report of a name that cannot be opened, the listing goes on, and the run
// fails.
TEST_F(BatchRun, ALinkOrDeviceUnderTheNameIsRefusedAndNothingIsWritten) {
  tree.fileWithContent("VICTIM.TXT", "precious\r\n");
  tree.dir("ELSEWHERE");
  const std::string hint = "Verify QVELBATCH environment variable refers to valid file name.\n";
  const struct {
    const char* label;
    std::string target;  // of the link QVELTEMP.BAT planted in OUT; empty for none
    std::vector<std::string> environment;
    std::string report;
  } cases[] = {
      {"link to a file", tree.path("VICTIM.TXT"), {}, "Unable to open \"QVELTEMP.BAT\" for output.\n\n"},
      {"link to where a file would be made",
       tree.path("ELSEWHERE/NEW.BAT"),
       {},
       "Unable to open \"QVELTEMP.BAT\" for output.\n\n"},
      {"link to a directory", tree.path("ELSEWHERE"), {}, "Unable to open \"QVELTEMP.BAT\" for output.\n\n"},
      {"device",
       "",
       {"QVELBATCH=Z:\\DEV\\NULL"},
       "Unable to open \"Z:\\DEV\\NULL\" for output.\n" + hint + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (!c.target.empty()) tree.symlink("OUT/QVELTEMP.BAT", c.target);
    const ProgramRun result = run({"C:\\TREE\\", "/S", "/R", "/BDEL"}, c.environment);
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    const size_t report = result.out.find("*** File Error ***\n" + c.report);
    EXPECT_NE(report, std::string::npos) << result.out;
    EXPECT_NE(result.out.find("D.TXT", report), std::string::npos) << result.out;
    EXPECT_EQ(readFile(tree.path("VICTIM.TXT")), "precious\r\n");
    EXPECT_FALSE(exists(tree.path("ELSEWHERE/NEW.BAT")));
    // Nothing was made beside the name either.
    if (!c.target.empty()) {
      struct stat link;
      ASSERT_EQ(lstat(tree.path("OUT/QVELTEMP.BAT").c_str(), &link), 0);
      EXPECT_TRUE(S_ISLNK(link.st_mode));
      std::remove(tree.path("OUT/QVELTEMP.BAT").c_str());
    }
    EXPECT_EQ(rmdir(tree.path("OUT").c_str()), 0) << "OUT holds more than the planted link";
    tree.dir("OUT");
  }
}

}  // namespace
