// The built qvel without a terminal: argument errors and their status,
// QVELCMD presets, the screens in plain and ANSI form, the block read from
// the executable file, and the path argument over the DOS file view.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;
using testing_support::ProgramRun;
using testing_support::runProgram;

// The extra variables are appended after the base environment, so a test can add QVELCMD and keep
// the rest. The working directory stays at the RunOptions default; tests that need another one
// fill in their own options. The program parameter lets PatchedCopy start its altered copy with
// the same set-up.
ProgramRun runQvel(const std::vector<std::string>& arguments, std::vector<std::string> extraEnvironment = {},
                   const std::string& program = QVEL_BINARY) {
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  for (const std::string& e : extraEnvironment) options.environment.push_back(e);
  return runProgram(program, arguments, options);
}

// Builds the expected error text around the offending argument, with the blank line before it. The
// blank character written at exit is not included: callers that compare the whole output append "
// " where the run ends after the report, while the warning tests go straight on with the QVELCMD
// lines.
std::string report(const std::string& offending, const std::string& message) {
  return "\n\"" + offending + "\" is invalid.\n" + message + "\nUse the /H option for help.\n";
}

const char kHelpFirstLine[] = " Quivel Pro is a powerful replacement for the DOS DIR command.";
const char kFileListFirstLine[] = "The following files come with this version of Quivel Pro:";
// Has to run on past the version number: the banner also starts with "Quivel Pro 2.1 ", so a
// shorter marker would be found on the help and file list screens too.
const char kInfoFirstLine[] = "Quivel Pro 2.1 is a color directory lister";
const char kPrompt[] = "[Enter] scrolls 1 line";

TEST(OptionsRun, BadArgumentPrintsOnlyItsReportAndEndsWithStatusOne) {
  // The values sit just past their limits: 4294967296 is one more than the largest size, 133196
  // has month 13, and the /B template is 41 characters against a limit of 40. For /S, /D and /B
  // the report quotes the text after the switch letter, otherwise the whole argument. The last
  // case shows that an error wins over /H even when /H follows it.
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"/R", "/Q"}, report("/Q", "Unrecognized parameter.")},
      {{"/R", "/"}, report("/", "Unrecognized parameter.")},
      {{"/R", "/SGT4294967296"}, report("GT4294967296", "Size too big.  Maximum size is 4,294,967,295.")},
      {{"/R", "/D1331,96"},
       report("1331,96", "Date filter format is XXMMDDYY (XX=GT,GE,LT,LE,EQ) or MMDDYY,MMDDYY for ranges.")},
      {{"/R", "/DGT133196"}, report("GT133196", "Date must be MMDDYY format.")},
      {{"/R", "/BCOPY ^ A:\\A_VERY_LONG_FOLDER_NAME\\ANOTHER"},
       report("COPY ^ A:\\A_VERY_LONG_FOLDER_NAME\\ANOTHER",
              "Batch file template information too long.  Limit is 40 characters.")},
      {{"/R", "Z:\\", "Z:\\TMP"}, report("Z:\\TMP", "Only one directory path may be passed in at a time.")},
      {{"/R", "/5", "/H"}, report("/5", "Only 0, 1, 2, 3, 4, and 6 column displays are supported.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const ProgramRun run = runQvel(c.arguments);
    // The same status 1 is expected whatever kind of argument was refused; the text alone tells
    // the cases apart.
    EXPECT_EQ(run.exitStatus, 1);
    // The exit path's closing blank follows the report.
    EXPECT_EQ(run.out, c.out + " ");
  }
}

TEST(OptionsRun, BadPresetIsAWarningAndTheRunGoesOn) {
  const ProgramRun run = runQvel({"/H"}, {"QVELCMD=/R /Q"});
  EXPECT_EQ(run.exitStatus, 0);
  const std::string expected = report("/Q", "Unrecognized parameter.") +
                               "\n*** Environment variable QVELCMD has INVALID default options.  ***"
                               "\n*** QVELCMD var takes same params as QVEL.EXE use /H for help. ***"
                               "\n*** WARNING: Some or all default options ignored.              ***\n\n";
  // rfind with start position 0 can match at the very beginning and nowhere else, so a result of 0
  // means "starts with". The tests here use it wherever more output follows the part they check.
  EXPECT_EQ(run.out.rfind(expected, 0), 0u) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  // /R stayed in force and the command line was still read.
  EXPECT_NE(run.out.find(kHelpFirstLine), std::string::npos);
}

TEST(OptionsRun, BadPresetBeforeAListingLeavesRedirectInForce) {
  FixtureTree tree;
  tree.file("A.TXT", 3);
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + tree.root());
  options.environment.push_back("QVELCMD=/R /Q /S");
  options.workingDirectory = tree.root();
  const ProgramRun run = runProgram(QVEL_BINARY, {"/T", "/4"}, options);
  EXPECT_EQ(run.exitStatus, 0);
  // The warning, then the listing in plain form: /S after the bad token was
  // ignored, so there are no grand totals.
  const std::string expected = report("/Q", "Unrecognized parameter.") +
                               "\n*** Environment variable QVELCMD has INVALID default options.  ***"
                               "\n*** QVELCMD var takes same params as QVEL.EXE use /H for help. ***"
                               "\n*** WARNING: Some or all default options ignored.              ***\n\n"
                               "\nQuivel Pro 2.1 ";
  EXPECT_EQ(run.out.rfind(expected, 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\nPath: C:\\*.*\n"), std::string::npos) << run.out;
  // One file of 3 bytes, as created at the top: the listing itself is complete although the
  // presets were cut short.
  EXPECT_NE(run.out.find("        1 files totaling 3 bytes"), std::string::npos);
  EXPECT_EQ(run.out.find("Total files listed:"), std::string::npos);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
}

// The order of the switches does not decide which screen wins: /? comes last in the second case
// and still beats /J and /I. /HO takes back an earlier /H, so in the last case the file list is
// left as the one request standing.
TEST(OptionsRun, HelpWinsOverInformationWhichWinsOverTheFileList) {
  struct Case {
    std::vector<std::string> arguments;
    const char* shown;
    std::vector<const char*> notShown;
  } cases[] = {
      {{"/R", "/H", "/I", "/J"}, kHelpFirstLine, {kInfoFirstLine, kFileListFirstLine}},
      {{"/J", "/I", "/?"}, kHelpFirstLine, {kInfoFirstLine, kFileListFirstLine}},
      {{"/R", "/J", "/I"}, kInfoFirstLine, {kHelpFirstLine, kFileListFirstLine}},
      {{"/R", "/J"}, kFileListFirstLine, {kHelpFirstLine, kInfoFirstLine}},
      {{"/R", "/H", "/HO", "/J"}, kFileListFirstLine, {kHelpFirstLine, kInfoFirstLine}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const ProgramRun run = runQvel(c.arguments);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
    for (const char* other : c.notShown) EXPECT_EQ(run.out.find(other), std::string::npos);
    // The banner comes first whichever screen is chosen.
    EXPECT_EQ(run.out.rfind("\nQuivel Pro 2.1 ", 0), 0u);
  }
}

// --help and --version beside the DOS switches. Each sets its request where
// it stands, as /H does: an error anywhere still ends the run with its
// report, the output form comes from the switches around it, help wins over
// the version line, and the version line over /I and /J. The version line is
// plain text on standard output in every form, with nothing after it.
TEST(OptionsRun, GnuEntryPointsActAsTheirDosSwitchWouldInTheSamePlace) {
  // The expected screens are taken from the program itself, so the cases below prove that both
  // spellings give identical output, not that the text is right; the other tests look for its
  // contents. Without a terminal /H and /R /H print the same, which is why one copy of the help
  // text serves both.
  const std::string help = runQvel({"/H"}).out;
  const std::string ansiHelp = runQvel({"/N", "/H"}).out;
  const std::string fileList = runQvel({"/J"}).out;
  const std::string version = "Quivel Pro 2.1\n";
  // The closing blank is added here because the cases compare the whole output. The version string
  // has none, so a stray blank after the version line would fail the test.
  const std::string unrecognized = report("/Q", "Unrecognized parameter.") + " ";
  const std::string onePath = report("Z:\\TMP", "Only one directory path may be passed in at a time.") + " ";
  struct Case {
    // /HO cancels --help but leaves --version standing, and /Z still adds its pause line after the
    // version. An empty argument list with QVELCMD=--version checks that the request is also taken
    // from the presets.
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int status;
    std::string out;
  } cases[] = {
      {{"--help"}, {}, 0, help},
      {{"/R", "--help"}, {}, 0, help},
      {{"--help", "/N"}, {}, 0, ansiHelp},
      {{"--help", "/HO", "/J"}, {}, 0, fileList},
      {{"--help", "/Q"}, {}, 1, unrecognized},
      {{"/Q", "--help"}, {}, 1, unrecognized},
      {{"--version"}, {}, 0, version},
      {{"/N", "--version"}, {}, 0, version},
      {{"--version", "/R", "/I", "/J"}, {}, 0, version},
      {{"Z:\\", "--version"}, {}, 0, version},
      {{"--version", "/HO"}, {}, 0, version},
      {{"--version", "/Z"}, {}, 0, version + "\n[Tap any key to quit.] "},
      {{"--version", "--help"}, {}, 0, help},
      {{"/H", "--version"}, {}, 0, help},
      {{"--version", "/Q"}, {}, 1, unrecognized},
      {{"Z:\\", "--version", "Z:\\TMP"}, {}, 1, onePath},
      {{}, {"QVELCMD=--version"}, 0, version},
      {{"--help"}, {"QVELCMD=/N"}, 0, ansiHelp},
  };
  for (const Case& c : cases) {
    // Built from both lists because the arguments may be empty, and calling back() on an empty
    // vector is undefined.
    std::string trace;
    for (const std::string& a : c.arguments) trace += a + " ";
    for (const std::string& e : c.environment) trace += e + " ";
    SCOPED_TRACE(trace);
    const ProgramRun run = runQvel(c.arguments, c.environment);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.out, c.out);
  }
}

// Anything but the whole argument in lower case keeps its DOS meaning: a path.
TEST(OptionsRun, GnuEntryPointsCountOnlyAsTheWholeArgument) {
  for (const char* argument : {"--HELP", "--Version", "--hel", "--help=1", "-h", "--versions", "---help"}) {
    SCOPED_TRACE(argument);
    // A new, empty tree for each argument, so that the name taken as a path can match nothing and
    // the listing must report that no files were found.
    FixtureTree tree;
    const ProgramRun run = testing_support::runOnDriveC(QVEL_BINARY, tree.root(), {"/R", "/T", argument});
    EXPECT_EQ(run.exitStatus, 0);
    std::string heading = "Path: C:\\";
    // The heading shows the name in upper case: "--hel" is expected as "Path: C:\--HEL". The cast
    // to unsigned char is needed because toupper is undefined for negative char values other than
    // EOF.
    for (const char* c = argument; *c; ++c)
      heading += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    // The newline is part of the search, so a heading with anything after the argument does not
    // pass.
    EXPECT_NE(run.out.find(heading + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("No files found"), std::string::npos) << run.out;
  }
}

TEST(OptionsRun, RedirectIsPlainAndAnsiCarriesTheColours) {
  const ProgramRun plain = runQvel({"/R", "/H"});
  EXPECT_EQ(plain.exitStatus, 0);
  EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(plain.out.find(kPrompt), std::string::npos);

  // /R wins although /N stands before it; the output must equal the plain run byte for byte.
  const ProgramRun both = runQvel({"/N", "/R", "/H"});
  EXPECT_EQ(both.out, plain.out);

  const ProgramRun ansi = runQvel({"/N", "/H"});
  EXPECT_EQ(ansi.exitStatus, 0);
  // The banner in titleColor (15), then ~G and ~C of the help lines.
  EXPECT_EQ(ansi.out.rfind("\n\x1b[0;40;1;37mQuivel Pro 2.1 ", 0), 0u) << ansi.out.substr(0, 40);
  EXPECT_NE(ansi.out.find("\x1b[0;40;1;32m Quivel Pro is a powerful"), std::string::npos);
  EXPECT_NE(ansi.out.find("\x1b[0;40;1;36m QVEL [drive:]"), std::string::npos);
}

// Copies of the built lister with one word of the display-settings block
// changed in the file: the lister reads the block from its own image.
class PatchedCopy : public testing::Test {
 protected:
  // Finds the block by the first occurrence of its opening mark and counts offset from the "[" of
  // that mark. The word is stored low byte first: 13 becomes the bytes 0D 00. Two bytes are
  // overwritten in place, so the image keeps its length and everything else its position. The
  // built program is left untouched; the changed image goes into the fixture tree.
  std::string copyWithWord(size_t offset, uint16_t value) {
    std::string image = testing_support::readFile(QVEL_BINARY);
    const size_t block = image.find("[Quivel User BEGIN]");
    EXPECT_NE(block, std::string::npos);
    image[block + offset] = static_cast<char>(value & 0xFF);
    image[block + offset + 1] = static_cast<char>(value >> 8);
    const std::string path = tree_.path("qvel");
    tree_.fileWithContent("qvel", image);
    // The copy must carry execute permission, or it could not be started as a program.
    chmod(path.c_str(), 0755);
    return path;
  }
  // A member, so that it lasts as long as the test: the path returned by copyWithWord points into
  // it.
  FixtureTree tree_;
};

TEST_F(PatchedCopy, CustomizedMarkShowsCustomInTheBanner) {
  const ProgramRun run = runQvel({"/R", "/J"}, {}, copyWithWord(415, 15));
  EXPECT_EQ(run.exitStatus, 0);
  // Takes the first line without the newline that precedes it. The search starts at 1 to pass over
  // that newline; if the next one is at position 80, the length is 80 - 1 = 79.
  const std::string banner = run.out.substr(1, run.out.find('\n', 1) - 1);
  EXPECT_EQ(banner.rfind("Quivel Pro 2.1  (Custom) ", 0), 0u) << banner;
  // The mark must not make the line longer: the banner stays 79 characters wide with "(Custom)" in
  // it.
  EXPECT_EQ(banner.size(), 79u);

  // The unpatched program as a counter-check, to show that the mark comes from the changed word.
  const ProgramRun builtIn = runQvel({"/R", "/J"});
  EXPECT_EQ(builtIn.out.find("(Custom)"), std::string::npos);
}

TEST_F(PatchedCopy, VersionLineCarriesTheCustomMark) {
  const ProgramRun run = runQvel({"--version"}, {}, copyWithWord(415, 15));
  EXPECT_EQ(run.exitStatus, 0);
  // One blank before the mark here, two in the banner. Comparing the whole output also shows that
  // nothing follows the line.
  EXPECT_EQ(run.out, "Quivel Pro 2.1 (Custom)\n");
}

TEST_F(PatchedCopy, TitleColourComesFromTheFile) {
  // Colour 13 is 8 + 4 + 1, bright plus red plus blue. ANSI numbers red as 1 and blue as 4, which
  // gives 30 + 5 = 35 with the 1 for bright in front.
  const ProgramRun run = runQvel({"/N", "/J"}, {}, copyWithWord(39, 13));
  EXPECT_EQ(run.out.rfind("\n\x1b[0;40;1;35mQuivel Pro 2.1 ", 0), 0u) << run.out.substr(0, 40);
}

// The path argument over the DOS file view: drive C is a fixture tree.
class PathArgument : public testing::Test {
 protected:
  // The mixed case and the blank in "Sub Folder" are on purpose: the expected paths are in upper
  // case, and the name is not a valid classic 8.3 name. "plain" also serves as the root of drive
  // D.
  void SetUp() override {
    tree_.dir("DOCS");
    tree_.file("DOCS/README.TXT", 10);
    tree_.dir("DOCS/Sub Folder");
    tree_.dir("plain");
  }
  // Runs a separate probe program, which prints directory, file pattern, drive and a Y or N,
  // parted by bars, instead of a listing. cwd is relative to the tree, and empty means its root.
  ProgramRun probe(const std::vector<std::string>& arguments, const std::string& cwd = "",
                   const std::string& drives = "") {
    testing_support::RunOptions options;
    options.environment = testing_support::baseEnvironment();
    // The nolfn mark belongs to the entry for D alone. The last field of the output follows it: Y
    // on C:, N on D:, until /0 or /4 on the command line says otherwise.
    options.environment.push_back("QVELDRIVES=C=" + tree_.root() + ";D=" + tree_.path("plain") + ",nolfn" +
                                  drives);
    options.workingDirectory = cwd.empty() ? tree_.root() : tree_.path(cwd);
    return runProgram(std::string(QVEL_TEST_PROGRAM_DIR) + "/options_path_probe", arguments, options);
  }
  FixtureTree tree_;
};

TEST_F(PathArgument, DirectoriesPatternsAndDrives) {
  struct Case {
    std::vector<std::string> arguments;
    std::string cwd;
    std::string out;
  } cases[] = {
      {{}, "DOCS", "C:\\DOCS\\|*.*|C:|Y"},
      {{"c:"}, "DOCS", "C:\\DOCS\\|*.*|C:|Y"},
      {{"C:\\"}, "DOCS", "C:\\|*.*|C:|Y"},
      {{"C:\\DOCS"}, "", "C:\\DOCS\\|*.*|C:|Y"},
      {{"C:\\DOCS\\"}, "", "C:\\DOCS\\|*.*|C:|Y"},
      {{"docs"}, "", "C:\\DOCS\\|*.*|C:|Y"},
      {{"..\\docs\\"}, "DOCS", "C:\\DOCS\\|*.*|C:|Y"},
      {{"C:\\DOCS\\Sub Folder"}, "", "C:\\DOCS\\SUB FOLDER\\|*.*|C:|Y"},
      // The searches are those chosen where the path stood: a classic search
      // after it would not find a name with a blank.
      {{"C:\\DOCS\\Sub Folder", "/WD"}, "", "C:\\DOCS\\SUB FOLDER\\|*.*|C:|Y"},
      {{"C:\\DOCS\\*.cpp,*.h"}, "", "C:\\DOCS\\|*.CPP,*.H|C:|Y"},
      {{"/WC", "C:\\DOCS\\*.cpp,*.h"}, "", "C:\\DOCS\\|*.cpp,*.h|C:|Y"},
      {{"docs\\readme.txt"}, "", "C:\\DOCS\\|README.TXT|C:|Y"},
      {{"C:\\DOCS\\NOSUCH"}, "", "C:\\DOCS\\|NOSUCH|C:|Y"},
      {{"q:\\foo"}, "", "Q:\\|FOO|Q:|N"},
      {{"D:"}, "", "D:\\|*.*|D:|N"},
      {{"/4", "C:\\DOCS"}, "", "C:\\DOCS\\|*.*|C:|N"},
      {{"D:", "/0"}, "", "D:\\|*.*|D:|Y"},
  };
  for (const Case& c : cases) {
    // The first case has no arguments, and back() must not be called on an empty vector.
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.back());
    const ProgramRun run = probe(c.arguments, c.cwd);
    EXPECT_EQ(run.exitStatus, 0) << run.out;
    EXPECT_EQ(run.out, c.out + "\n");
  }
}

TEST_F(PathArgument, PresetPathCountsAsTheOnePath) {
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + tree_.root());
  options.environment.push_back("QVELCMD=/R C:\\DOCS");
  options.workingDirectory = tree_.root();
  // The directory "plain" exists, so the refusal can come only from the count. The error lies on
  // the command line, not in the presets, so the run ends with status 1 instead of a warning.
  const ProgramRun run = runProgram(QVEL_BINARY, {"plain"}, options);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, report("plain", "Only one directory path may be passed in at a time.") + " ");
}

// A deep directory: the absolute path is longer than DOS's 256-byte buffer,
// its 8.3 form is used where that fits, and it is refused, not cut, where
// even that does not fit.
TEST_F(PathArgument, LongAbsolutePathsAreShortenedOrRefusedNeverCut) {
  std::string fits = "DOCS";
  for (int i = 0; i < 12; ++i) fits += "/long directory name " + std::to_string(i);
  tree_.dir(fits);
  std::string tooDeep = fits;
  // "deeper0" to "deeper29" have at most 8 characters, so a short name saves nothing. These levels
  // add 10 * 8 + 20 * 9 = 260 characters, which is over the limit even before the shortened part
  // is counted.
  for (int i = 0; i < 30; ++i) tooDeep += "/deeper" + std::to_string(i);
  tree_.dir(tooDeep);

  const ProgramRun shortened = probe({}, fits);
  EXPECT_EQ(shortened.exitStatus, 0);
  const std::string dirPath = shortened.out.substr(0, shortened.out.find('|'));
  EXPECT_LT(dirPath.size(), 257u);
  // The number after the tilde is left open; what matters is that the long names were replaced.
  EXPECT_EQ(dirPath.rfind("C:\\DOCS\\LONGDI~", 0), 0u) << dirPath;
  // A path cut to fit would most likely have lost its closing backslash.
  EXPECT_EQ(dirPath.back(), '\\');

  const ProgramRun refused = probe({}, tooDeep);
  EXPECT_EQ(refused.exitStatus, 1);
  // No path was given, so the report names the current directory as ".". The probe does not write
  // the closing blank that the lister does, hence no " " here or below.
  EXPECT_EQ(refused.out, report(".", "Path too long.  Limit is 255 characters, also in 8.3 form."));

  // 303 characters in all, and the report must quote them in full.
  const std::string longArgument = "C:\\" + std::string(300, 'A');
  const ProgramRun longPath = probe({"/R", longArgument});
  EXPECT_EQ(longPath.exitStatus, 1);
  EXPECT_EQ(longPath.out, report(longArgument, "Path too long.  Limit is 255 characters, also in 8.3 form."));

  // Among the presets the path is refused as a bad preset is: the rest of
  // the variable is ignored, and the command line may still give a path.
  testing_support::RunOptions options;
  // Set up by hand because probe() has no way to pass QVELCMD.
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + tree_.root());
  options.environment.push_back("QVELCMD=/R " + longArgument + " /WC");
  options.workingDirectory = tree_.root();
  const ProgramRun preset =
      runProgram(std::string(QVEL_TEST_PROGRAM_DIR) + "/options_path_probe", {"C:\\DOCS\\"}, options);
  EXPECT_EQ(preset.exitStatus, 0);
  EXPECT_EQ(preset.out, report(longArgument, "Path too long.  Limit is 255 characters, also in 8.3 form.") +
                            "\n*** Environment variable QVELCMD has INVALID default options.  ***"
                            "\n*** QVELCMD var takes same params as QVEL.EXE use /H for help. ***"
                            "\n*** WARNING: Some or all default options ignored.              ***\n\n"
                            "C:\\DOCS\\|*.*|C:|Y\n");
}

}  // namespace
