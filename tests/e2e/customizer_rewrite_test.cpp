// The rewrite seen from both sides: a copy customized by qvelcust runs and
// shows its new settings (the two programs meet only through the file), and
// a backup that cannot be made, or would be the file itself, leaves the
// executable untouched with a non-zero status.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/customizer_fixture.h"

namespace {

using namespace customizer_test;
using testing_support::FixtureTree;
using testing_support::ProgramRun;
using testing_support::readFile;

constexpr char kBackupFailed[] = "UNABLE TO BACK UP ";
constexpr char kBackupIsTarget[] = " would be the very file being customized.";

// Changes one colour and saves; answers the run's exit status.
int editAndSave(CustomizerRun& run, const std::string& expected) {
  EXPECT_TRUE(run.waitFor(kMainMenu)) << run.screen();
  EXPECT_TRUE(run.step("2", kDisplayOptions));
  EXPECT_TRUE(run.step("a", kDisplayOptions));
  EXPECT_TRUE(run.step("m", kMainMenu));
  EXPECT_TRUE(run.step("x", expected)) << run.screen();
  return run.finish();
}

TEST(CustomizerRewrite, TheCustomizedCopyShowsItsNewSettings) {
  FixtureTree tree;
  const std::string d = copyLister(tree, "BIN/D");
  tree.file("LIST/A.BAK", 10);
  tree.dir("LIST/SUB");
  {
    CustomizerRun run({"./BIN/D"}, terminalIn(tree.root()));
    ASSERT_TRUE(run.waitFor(kMainMenu));
    ASSERT_TRUE(run.step("2", kDisplayOptions));
    ASSERT_TRUE(run.step("a", kDisplayOptions));   // directories 11 -> 12
    ASSERT_TRUE(run.step("kk", kDisplayOptions));  // style 3: 196, 32, 196, 196
    ASSERT_TRUE(run.step("m", kMainMenu));
    ASSERT_TRUE(run.step("1", kRowPrompt));
    ASSERT_TRUE(run.step("7\r", kExtensionPrompt));
    ASSERT_TRUE(run.step("bak\r", kColorPrompt));
    ASSERT_TRUE(run.step(" ", "SAMPLE.BAK"));  // 12 -> 13
    ASSERT_TRUE(run.step("\r", kExtendedQuestion));
    ASSERT_TRUE(run.step("n", kRowPrompt));
    run.pty().sendKeys("0\r");  // no row: the editor ends
    ASSERT_TRUE(run.waitForKeyMode());
    ASSERT_TRUE(run.step("z", kMainMenu));
    ASSERT_TRUE(run.step("x", kUpdated));
    ASSERT_EQ(run.finish(), 0);
  }
  const std::string list = tree.path("LIST");
  const auto runLister = [&](const std::string& program, const char* mode) {
    return testing_support::runOnDriveC(program, tree.root(), {mode, "C:\\LIST"}).out;
  };
  const std::string plainBefore = runLister(QVEL_BINARY, "/R");
  const std::string plainAfter = runLister(d, "/R");
  EXPECT_EQ(plainBefore.find(" (Custom)"), std::string::npos);
  EXPECT_NE(plainAfter.find(" (Custom)"), std::string::npos) << plainAfter;
  // The separators are blanks now, and the junctions horizontal lines.
  EXPECT_NE(plainBefore.find('|'), std::string::npos);
  EXPECT_NE(plainBefore.find('+'), std::string::npos);
  EXPECT_EQ(plainAfter.find('|'), std::string::npos) << plainAfter;
  EXPECT_EQ(plainAfter.find('+'), std::string::npos) << plainAfter;

  const std::string ansiBefore = runLister(QVEL_BINARY, "/N");
  const std::string ansiAfter = runLister(d, "/N");
  EXPECT_NE(ansiAfter.find(" (Custom)"), std::string::npos);
  EXPECT_NE(ansiBefore.find("\u2550"), std::string::npos);  // the built-in double line
  EXPECT_EQ(ansiAfter.find("\u2550"), std::string::npos);
  EXPECT_NE(ansiAfter.find("\u2500"), std::string::npos) << ansiAfter;  // the single line of style 3
  EXPECT_EQ(ansiAfter.find("\u2502"), std::string::npos);
  // Light magenta (13) for the extension BAK, light red (12) for directories.
  EXPECT_NE(ansiBefore.find("\x1b[0;40;37mA.BAK"), std::string::npos) << ansiBefore;
  EXPECT_NE(ansiAfter.find("\x1b[0;40;1;35mA.BAK"), std::string::npos) << ansiAfter;
  EXPECT_NE(ansiBefore.find("\x1b[0;40;1;36mSUB"), std::string::npos) << ansiBefore;
  EXPECT_NE(ansiAfter.find("\x1b[0;40;1;31mSUB"), std::string::npos) << ansiAfter;
}

TEST(CustomizerRewrite, TheBackupLandsInTheCurrentDirectoryAndReplacesAnOldOne) {
  FixtureTree tree;
  const std::string d = copyLister(tree, "BIN/D");
  tree.dir("WORK");
  tree.fileWithContent("WORK/qvelbu.exe", "an old backup");
  // The absolute host path as typed.
  CustomizerRun run({d}, terminalIn(tree.path("WORK")));
  EXPECT_EQ(editAndSave(run, kUpdated), 0);
  // The messages name the backup as it stands on the disk.
  EXPECT_NE(run.screen().find("qvelbu.exe"), std::string::npos) << run.screen();
  EXPECT_EQ(run.screen().find("QVELBU.EXE"), std::string::npos) << run.screen();
  EXPECT_EQ(readFile(tree.path("WORK/qvelbu.exe")), listerImage());
  EXPECT_EQ(static_cast<int>(blockIn(readFile(d)).block.directoryColor), 12);
  EXPECT_NE(access(tree.path("BIN/qvelbu.exe").c_str(), F_OK), 0);
}

TEST(CustomizerRewrite, ABackupThatCannotBeWrittenLeavesTheFileUntouched) {
  FixtureTree tree;
  tree.setMode("", 0755);
  const std::string d = copyLister(tree, "BIN/D");
  tree.setMode("BIN/D", 0666);
  tree.setMode("BIN", 0777);
  tree.dir("RO", 0, 0555);
  tree.dir("FULL");
  tree.dir("FULL/qvelbu.exe");  // an existing name that a file cannot replace
  struct Case {
    const char* directory;
    bool asOrdinaryUser;
  } cases[] = {{"RO", true}, {"FULL", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    testing_support::PtyOptions options = terminalIn(tree.path(c.directory));
    options.asOrdinaryUser = c.asOrdinaryUser;
    CustomizerRun run({"../BIN/D"}, options);
    EXPECT_EQ(editAndSave(run, kBackupFailed), 1);
    EXPECT_NE(run.screen().find("The file was not changed."), std::string::npos) << run.screen();
    EXPECT_EQ(run.pty().occurrences(kUpdated), 0u);
    EXPECT_EQ(readFile(d), listerImage());
  }
  EXPECT_NE(access(tree.path("RO/qvelbu.exe").c_str(), F_OK), 0);
}

TEST(CustomizerRewrite, ABackupThatWouldBeTheFileItselfIsRefused) {
  FixtureTree tree;
  copyLister(tree, "qvelbu.exe");
  tree.symlink("D", "qvelbu.exe");
  tree.dir("OTHER");
  tree.symlink("OTHER/qvelbu.exe", "../qvelbu.exe");
  struct Case {
    const char* directory;
    const char* argument;
  } cases[] = {{"", "qvelbu.exe"}, {"", "./D"}, {"OTHER", "../qvelbu.exe"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    CustomizerRun run({c.argument}, terminalIn(tree.path(c.directory)));
    EXPECT_EQ(editAndSave(run, kBackupIsTarget), 1);
    EXPECT_EQ(readFile(tree.path("qvelbu.exe")), listerImage());
  }
}

}  // namespace
