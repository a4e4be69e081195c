// The customizer's argument, file, block and version errors, and its
// refusal to run its menus without a proper console: each message, the
// status 254, and the file left as it was. Run without a terminal, the
// messages reach standard output in plain form.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/customizer_fixture.h"

namespace {

using customizer_test::CustomizerRun;
using customizer_test::listerImage;
using testing_support::FixtureTree;
using testing_support::ProgramRun;
using testing_support::readFile;

constexpr char kUsage[] =
    "\nQuivel Pro Customizer\n\n"
    "The purpose of Quivel Pro Customizer is to customize\n"
    "your QVEL.EXE to support new file extensions and/or\n"
    "use different display colors.  While this program\n"
    "CAN modify your original version of QVEL.EXE, it is\n"
    "recommended that you first make a copy of QVEL.EXE (such\n"
    "as D.EXE) and customize the copy.\n"
    "\n"
    "Syntax  :   QVELCUST filename.exe\n"
    "Example :   QVELCUST D.EXE\n";

constexpr char kOpenAdvice[] =
    "Please make sure the file name specified is correct.  If the\n"
    "file name IS correct, please make sure that the program is\n"
    "not marked read only or is currently being run.\n";

constexpr char kNotValid[] =
    "\nSorry, The file specified in not a valid Quivel Pro executable.\n"
    "Unable to continue.\n";

constexpr char kNeedsTerminal[] = "QVELCUST needs a terminal";

std::string unableToOpen(const std::string& shown) {
  return "\nUNABLE TO OPEN " + shown + "\n\n" + kOpenAdvice;
}

ProgramRun customize(const FixtureTree& tree, const std::vector<std::string>& arguments,
                     bool asOrdinaryUser = false) {
  testing_support::RunOptions options;
  options.workingDirectory = tree.root();
  options.environment = testing_support::baseEnvironment();
  options.asOrdinaryUser = asOrdinaryUser;
  return testing_support::runProgram(QVELCUST_BINARY, arguments, options);
}

std::string window() {
  return std::string(reinterpret_cast<const char*>(&displaySettingsImage), kDisplaySettingsWindowSize);
}

std::string filler(size_t n) { return std::string(n, 'z'); }

TEST(CustomizerErrors, WrongArgumentCountShowsTheUsage) {
  FixtureTree tree;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"d", "e"}}) {
    SCOPED_TRACE(arguments.size());
    const ProgramRun run = customize(tree, arguments);
    EXPECT_EQ(run.exitStatus, 254);
    EXPECT_EQ(run.out, kUsage);
  }
}

TEST(CustomizerErrors, FilesThatCannotBeOpenedForUpdate) {
  FixtureTree tree;
  tree.setMode("", 0755);
  tree.dir("DIR");
  tree.fileWithContent("RO.EXE", listerImage());
  tree.setMode("RO.EXE", 0555);  // marked read only
  ASSERT_EQ(mkfifo(tree.path("PIPE").c_str(), 0666), 0);
  const std::string longDirectory = std::string(120, 'a') + "/" + std::string(120, 'b');
  struct Case {
    std::string argument;
    std::string shown;
    bool asOrdinaryUser;
  } cases[] = {
      {"missing.exe", "missing.exe", false},
      {"./DIR", "./DIR", false},
      {"PIPE", "PIPE", false},
      {"RO.EXE", "RO.EXE", false},
      // A "~" is a colour code, even in a file name.
      {"D~1.EXE", "D.EXE", false},
      // Far past the 131 characters of one colour-coded text: shown in full.
      {"./" + longDirectory + "/missing.exe", "./" + longDirectory + "/missing.exe", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const ProgramRun run = customize(tree, {c.argument}, c.asOrdinaryUser);
    EXPECT_EQ(run.exitStatus, 254);
    EXPECT_EQ(run.out, unableToOpen(c.shown));
  }
  EXPECT_EQ(readFile(tree.path("RO.EXE")), listerImage());
}

TEST(CustomizerErrors, AnotherUsersFileCannotBeOpenedForUpdate) {
  // Only root can make a file that belongs to someone else and then run the
  // customizer as that someone else.
  if (getuid() != 0) GTEST_SKIP() << "needs root: a file of another user cannot be made otherwise";
  FixtureTree tree;
  tree.setMode("", 0755);
  tree.fileWithContent("ROOTS.EXE", listerImage());
  tree.setMode("ROOTS.EXE", 0644);
  const ProgramRun run = customize(tree, {"ROOTS.EXE"}, true);
  EXPECT_EQ(run.exitStatus, 254);
  EXPECT_EQ(run.out, unableToOpen("ROOTS.EXE"));
  EXPECT_EQ(readFile(tree.path("ROOTS.EXE")), listerImage());
}

TEST(CustomizerErrors, ARunningProgramCannotBeOpened) {
  FixtureTree tree;
  const std::string running = customizer_test::copyLister(tree, "RUNNING.EXE");
  // The lister's help stops at its first full screen and waits for a key.
  testing_support::PtySession lister(running, {"/H"}, customizer_test::terminalIn(tree.root()));
  ASSERT_TRUE(lister.waitFor("[Q] quits")) << lister.screen();
  const ProgramRun run = customize(tree, {running});
  EXPECT_EQ(run.exitStatus, 254);
  EXPECT_EQ(run.out, unableToOpen(running));
  lister.sendKeys("q");
  EXPECT_TRUE(lister.waitForExit());
  EXPECT_EQ(readFile(running), listerImage());
}

TEST(CustomizerErrors, BlocksThatAreMissingShortOrOfAnotherVersion) {
  const std::string partial = customizer_test::markerText().substr(0, 10);
  std::string version001 = window();
  version001[20 + 2] = '1';
  struct Case {
    const char* name;
    std::string content;
    std::string out;
  } cases[] = {
      {"no marker", filler(5000), kNotValid},
      {"empty", "", kNotValid},
      {"marker closer than 439 bytes to the end", filler(100) + window().substr(0, 438), kNotValid},
      {"marker directly after a partial copy of itself", filler(100) + partial + window() + filler(20),
       kNotValid},
      {"version 001", filler(3000) + version001 + filler(20),
       "\nSorry, Quivel Pro Customizer does not know how to update the\n"
       "version of Quivel Pro you specified.  \n"
       "\nDiagnostic info:  Version found was [001]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureTree tree;
    tree.fileWithContent("D.EXE", c.content);
    const ProgramRun run = customize(tree, {"D.EXE"});
    EXPECT_EQ(run.exitStatus, 254);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(readFile(tree.path("D.EXE")), c.content);
  }
}

TEST(CustomizerErrors, WithoutAConsoleTheMenusAreNotRun) {
  // A valid block (here across the first 2048-byte boundary, and in a real
  // lister) gets as far as the console check.
  for (const bool lister : {false, true}) {
    SCOPED_TRACE(lister ? "a copy of the lister" : "a block split across 2048 bytes");
    FixtureTree tree;
    const std::string content = lister ? listerImage() : filler(2040) + window() + filler(30);
    tree.fileWithContent("D.EXE", content);
    const ProgramRun run = customize(tree, {"D.EXE"});
    EXPECT_EQ(run.exitStatus, 254);
    EXPECT_NE(run.out.find(kNeedsTerminal), std::string::npos) << run.out;
    EXPECT_EQ(readFile(tree.path("D.EXE")), content);
    EXPECT_NE(access(tree.path("qvelbu.exe").c_str(), F_OK), 0);
  }
}

TEST(CustomizerErrors, ATerminalSmallerThan80By25IsRefused) {
  for (const auto& [rows, cols] : {std::pair<unsigned short, unsigned short>{24, 80}, {25, 79}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    FixtureTree tree;
    const std::string d = customizer_test::copyLister(tree, "d");
    CustomizerRun run({"d"}, customizer_test::terminalIn(tree.root(), rows, cols));
    EXPECT_EQ(run.finish(), 254);
    const std::string message = "QVELCUST needs at least 80 columns by 25 rows; this terminal has " +
                                std::to_string(cols) + " by " + std::to_string(rows) + ".";
    EXPECT_NE(run.screen().find(message), std::string::npos) << run.screen();
    EXPECT_LE(message.size(), 80u);
    EXPECT_EQ(readFile(d), listerImage());
  }
}

TEST(CustomizerErrors, ADumbTerminalIsRefused) {
  // Its menus are placed with cursor positioning, which a dumb terminal has not.
  FixtureTree tree;
  const std::string d = customizer_test::copyLister(tree, "d");
  testing_support::PtyOptions terminal = customizer_test::terminalIn(tree.root());
  for (std::string& variable : terminal.environment)
    if (variable.rfind("TERM=", 0) == 0) variable = "TERM=dumb";
  CustomizerRun run({"d"}, terminal);
  EXPECT_EQ(run.finish(), 254);
  const std::string message = "QVELCUST needs a terminal that can place its cursor; this one is dumb.";
  EXPECT_NE(run.screen().find(message), std::string::npos) << run.screen();
  EXPECT_LE(message.size(), 80u);
  EXPECT_EQ(run.screen().find('\x1b'), std::string::npos) << run.screen();
  EXPECT_EQ(readFile(d), listerImage());
}

}  // namespace
