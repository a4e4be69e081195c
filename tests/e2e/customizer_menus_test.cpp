// The customizer's menus on a pseudo-terminal, on a copy of the built
// lister: the display colours and border styles, the extension editor with
// its input rules, saving and quitting, and the terminal put back after
// Ctrl+C, termination and Ctrl+Z.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/e2e/customizer_fixture.h"

namespace {

using namespace customizer_test;
using testing_support::FixtureTree;
using testing_support::readFile;

// A copy of the lister as d in a fresh tree, and the customizer on it,
// showing its main menu.
struct CustomizerMenus : ::testing::Test {
  void SetUp() override {
    path = copyLister(tree, "d");
    run = std::make_unique<CustomizerRun>(std::vector<std::string>{"d"}, terminalIn(tree.root()));
    ASSERT_TRUE(run->waitFor(kMainMenu)) << run->screen();
  }

  // Saves with X and answers the block as written.
  DisplaySettingsImage save() {
    EXPECT_TRUE(run->step("x", kUpdated)) << run->screen();
    EXPECT_EQ(run->finish(), 0);
    const std::string written = readFile(path);
    const std::string original = listerImage();
    EXPECT_EQ(written.size(), original.size());
    EXPECT_EQ(readFile(tree.path("qvelbu.exe")), original);
    // Only the block's bytes differ; the 14 bytes after it are as they were.
    const size_t at = original.find(markerText());
    EXPECT_EQ(written.substr(0, at), original.substr(0, at));
    EXPECT_EQ(written.substr(at + kDisplaySettingsBlockSize),
              original.substr(at + kDisplaySettingsBlockSize));
    const DisplaySettingsImage block = blockIn(written);
    EXPECT_EQ(static_cast<int>(block.block.customizedMark), int{kCustomizedMarkValue});
    return block;
  }

  void expectUnchanged() {
    EXPECT_EQ(readFile(path), listerImage());
    EXPECT_NE(access(tree.path("qvelbu.exe").c_str(), F_OK), 0) << "no backup made";
  }

  bool waitForKeyMode() { return run->waitForKeyMode(); }

  FixtureTree tree;
  std::string path;
  std::unique_ptr<CustomizerRun> run;
};

TEST_F(CustomizerMenus, SixteenForwardTapsBringAColourBack) {
  ASSERT_TRUE(run->step("2", kDisplayOptions));
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(run->step("a", kDisplayOptions)) << i;
  ASSERT_TRUE(run->step("m", kMainMenu));
  EXPECT_EQ(static_cast<int>(save().block.directoryColor), 11);
}

TEST_F(CustomizerMenus, ShiftedLetterCyclesBackward) {
  ASSERT_TRUE(run->step("2", kDisplayOptions));
  ASSERT_TRUE(run->step("A", kDisplayOptions));
  ASSERT_TRUE(run->step("j", kDisplayOptions));
  ASSERT_TRUE(run->step("m", kMainMenu));
  const DisplaySettingsImage saved = save();
  EXPECT_EQ(static_cast<int>(saved.block.directoryColor), 10);
  EXPECT_EQ(static_cast<int>(saved.block.readOnlyBackground), 2);
}

TEST_F(CustomizerMenus, BorderStyleStartsAtOneWhateverTheBlockHolds) {
  struct Case {
    const char* key;
    int horizontal, vertical, top, bottom;
  } cases[] = {{"k", 196, 179, 194, 193}, {"K", 205, 179, 209, 207}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    if (std::strcmp(c.key, "k") != 0) SetUp();
    ASSERT_TRUE(run->step("2", kDisplayOptions));
    ASSERT_TRUE(run->step(c.key, kDisplayOptions));
    ASSERT_TRUE(run->step("m", kMainMenu));
    const DisplaySettingsImage saved = save();
    EXPECT_EQ(static_cast<int>(saved.block.horizontalChar), c.horizontal);
    EXPECT_EQ(static_cast<int>(saved.block.verticalChar), c.vertical);
    EXPECT_EQ(static_cast<int>(saved.block.topJunctionChar), c.top);
    EXPECT_EQ(static_cast<int>(saved.block.bottomJunctionChar), c.bottom);
  }
}

TEST_F(CustomizerMenus, ARowGetsItsExtensionColourAndFlag) {
  ASSERT_TRUE(run->step("1", kRowPrompt));
  ASSERT_TRUE(run->step("7\r", kExtensionPrompt));
  // Lower case is stored in upper case; the colour pick follows with its sample.
  ASSERT_TRUE(run->step("bak\r", kColorPrompt));
  ASSERT_TRUE(run->waitFor("       SAMPLE.BAK"));
  ASSERT_TRUE(run->step(" ", "       SAMPLE.BAK"));
  ASSERT_TRUE(run->step("\r", kExtendedQuestion));
  ASSERT_TRUE(run->step("y", kRowPrompt));
  // Row 13 (C, extended only): Enter at the question answers N.
  ASSERT_TRUE(run->step("13\r", kExtensionPrompt));
  ASSERT_TRUE(run->step("cc\r", kColorPrompt));
  ASSERT_TRUE(run->step("b", "       SAMPLE.CC"));
  ASSERT_TRUE(run->step("\r", kExtendedQuestion));
  ASSERT_TRUE(run->step("\r", kRowPrompt));
  // M is no number: the editor ends, and one more key shows the main menu.
  run->pty().sendKeys("M\r");
  ASSERT_TRUE(waitForKeyMode());
  ASSERT_TRUE(run->step("z", kMainMenu));
  const DisplaySettingsImage saved = save();
  const ExtensionColorEntry& bak = saved.block.extensions[6];
  EXPECT_EQ(std::string(bak.extension, 4), std::string("BAK\0", 4));
  EXPECT_EQ(static_cast<int>(bak.color), 13);
  EXPECT_EQ(bak.extendedOnly, 'Y');
  const ExtensionColorEntry& cc = saved.block.extensions[12];
  EXPECT_EQ(std::string(cc.extension, 4), std::string("CC\0\0", 4));
  EXPECT_EQ(static_cast<int>(cc.color), 13);
  EXPECT_EQ(cc.extendedOnly, 'N');
}

TEST_F(CustomizerMenus, ThreePeriodsEmptyARowAtOnce) {
  ASSERT_TRUE(run->step("1", kRowPrompt));
  ASSERT_TRUE(run->step("7\r", kExtensionPrompt));
  ASSERT_TRUE(run->step("...\r", kRowPrompt));
  EXPECT_EQ(run->pty().occurrences(kColorPrompt), 0u) << "no colour pick";
  run->pty().sendKeys("M\r");
  ASSERT_TRUE(waitForKeyMode());
  ASSERT_TRUE(run->step("z", kMainMenu));
  const ExtensionColorEntry& row = save().block.extensions[6];
  EXPECT_EQ(std::string(row.extension, 4), std::string("...\0", 4));
  EXPECT_EQ(static_cast<int>(row.color), 7);
  EXPECT_EQ(row.extendedOnly, 'Y');
}

TEST_F(CustomizerMenus, AnInvalidExtensionIsAskedAgainAndABlankEndsTheWord) {
  ASSERT_TRUE(run->step("1", kRowPrompt));
  ASSERT_TRUE(run->step("7\r", kExtensionPrompt));
  ASSERT_TRUE(run->step("A.B\r", kExtensionPrompt));
  EXPECT_EQ(run->pty().occurrences(kColorPrompt), 0u);
  // "A B": A is stored; the B stays in the input and answers the row-number
  // prompt that follows, where it is no number: the editor ends there.
  ASSERT_TRUE(run->step("A B\r", kColorPrompt));
  ASSERT_TRUE(run->step("\r", kExtendedQuestion));
  ASSERT_TRUE(run->step("n", kRowPrompt));
  ASSERT_TRUE(run->step("z", kMainMenu));
  const ExtensionColorEntry& row = save().block.extensions[6];
  EXPECT_EQ(std::string(row.extension, 4), std::string("A\0\0\0", 4));
  EXPECT_EQ(static_cast<int>(row.color), 12);
  EXPECT_EQ(row.extendedOnly, 'N');
}

TEST_F(CustomizerMenus, EndOfInputAtAPromptLeavesTheEditor) {
  ASSERT_TRUE(run->step("1", kRowPrompt));
  ASSERT_TRUE(run->step("7\r", kExtensionPrompt));
  run->pty().sendKeys("\x04");  // Ctrl+D: the end of standard input
  ASSERT_TRUE(waitForKeyMode());
  ASSERT_TRUE(run->step("z", kMainMenu));
  ASSERT_TRUE(run->step("1", kRowPrompt));
  run->pty().sendKeys("\x04");
  ASSERT_TRUE(waitForKeyMode());
  ASSERT_TRUE(run->step("z", kMainMenu));
  ASSERT_TRUE(run->step("x", kNoChanges));
  EXPECT_EQ(run->finish(), 0);
  expectUnchanged();
}

TEST_F(CustomizerMenus, SavingWithoutEditsWritesNothing) {
  ASSERT_TRUE(run->step("2", kDisplayOptions));
  ASSERT_TRUE(run->step("?", kDisplayOptions)) << "an unused key redraws";
  ASSERT_TRUE(run->step("m", kMainMenu));
  ASSERT_TRUE(run->step("x", kNoChanges));
  EXPECT_EQ(run->finish(), 0);
  expectUnchanged();
}

TEST_F(CustomizerMenus, QuittingAsksOnlyAfterEdits) {
  run->pty().sendKeys("q");
  EXPECT_EQ(run->finish(), 0);
  EXPECT_EQ(run->pty().occurrences(kQuitQuestion), 0u);
  expectUnchanged();
}

TEST_F(CustomizerMenus, QuitAfterAnEditAsksAndNoKeepsTheEdits) {
  ASSERT_TRUE(run->step("2", kDisplayOptions));
  ASSERT_TRUE(run->step("b", kDisplayOptions));
  ASSERT_TRUE(run->step("m", kMainMenu));
  ASSERT_TRUE(run->step("Q", kQuitQuestion));
  run->pty().sendKeys("?");  // other keys are ignored
  ASSERT_TRUE(run->step("N", kMainMenu));
  EXPECT_EQ(static_cast<int>(save().block.borderColor), 3);
}

TEST_F(CustomizerMenus, QuitAfterAnEditAndYesWritesNothing) {
  ASSERT_TRUE(run->step("2", kDisplayOptions));
  ASSERT_TRUE(run->step("b", kDisplayOptions));
  ASSERT_TRUE(run->step("m", kMainMenu));
  ASSERT_TRUE(run->step("q", kQuitQuestion));
  run->pty().sendKeys("y");
  EXPECT_EQ(run->finish(), 0);
  expectUnchanged();
}

TEST_F(CustomizerMenus, TheColourPickIgnoresCursorAndFunctionKeysAndEsc) {
  ASSERT_TRUE(run->step("1", kRowPrompt));
  ASSERT_TRUE(run->step("7\r", kExtensionPrompt));
  ASSERT_TRUE(run->step("bak\r", kColorPrompt));
  ASSERT_TRUE(run->waitFor("       SAMPLE.BAK"));
  // Up, F1, F5 and Esc alone, then one space: one step forward, 12 -> 13.
  run->pty().sendKeys("\x1b[A\x1bOP\x1b[15~\x1b");
  ASSERT_TRUE(run->step(" ", "       SAMPLE.BAK"));
  ASSERT_TRUE(run->step("\r", kExtendedQuestion));
  ASSERT_TRUE(run->step("n", kRowPrompt));
  run->pty().sendKeys("0\r");
  ASSERT_TRUE(waitForKeyMode());
  ASSERT_TRUE(run->step("z", kMainMenu));
  EXPECT_EQ(static_cast<int>(save().block.extensions[6].color), 13);
}

TEST_F(CustomizerMenus, ATerminalMadeTooSmallShowsANoticeUntilItIsLargeAgain) {
  constexpr char kNotice[] = "Make the terminal at least 80 by 25: it has 60 by 20.";
  run->pty().resize(20, 60);
  ASSERT_TRUE(run->waitFor(kNotice)) << run->screen();
  // Keys typed meanwhile answer nothing: the menu they would act on is not
  // to be seen.
  const size_t menus = run->pty().occurrences(kMainMenu);
  run->pty().sendKeys("2");
  run->pty().resize(30, 100);
  ASSERT_TRUE(run->pty().waitFor(kMainMenu, menus + 1)) << run->screen();
  ASSERT_TRUE(run->step("2", kDisplayOptions));
  EXPECT_EQ(run->pty().occurrences(kDisplayOptions), 1u);
  // Smaller in one direction only is too small as well.
  run->pty().resize(25, 79);
  ASSERT_TRUE(run->waitFor("Make the terminal at least 80 by 25: it has 79 by 25.")) << run->screen();
  run->pty().resize(25, 80);
  ASSERT_TRUE(run->pty().waitFor(kDisplayOptions, 2)) << run->screen();
  ASSERT_TRUE(run->step("a", kDisplayOptions));
  ASSERT_TRUE(run->step("m", kMainMenu));
  EXPECT_EQ(static_cast<int>(save().block.directoryColor), 12);
}

TEST_F(CustomizerMenus, TheTerminalIsPutBackOnEveryWayOut) {
  const termios start = run->pty().modeAtStart();
  const auto expectStartMode = [&](const char* how) {
    SCOPED_TRACE(how);
    const termios end = run->pty().mode();
    EXPECT_EQ(end.c_iflag, start.c_iflag);
    EXPECT_EQ(end.c_oflag, start.c_oflag);
    EXPECT_EQ(end.c_lflag, start.c_lflag);
    EXPECT_EQ(std::memcmp(end.c_cc, start.c_cc, sizeof end.c_cc), 0);
    // The last thing sent is the reset to the terminal's own colours.
    const std::string& screen = run->screen();
    EXPECT_EQ(screen.rfind("\x1b[0m"), screen.rfind("\x1b["));
  };
  ASSERT_TRUE(start.c_lflag & ECHO);
  ASSERT_TRUE(run->step("2", kDisplayOptions));
  EXPECT_FALSE(run->pty().mode().c_lflag & (ECHO | ICANON)) << "keys are read raw";
  run->pty().sendKeys("\x03");  // Ctrl+C
  ASSERT_TRUE(run->pty().waitForExit());
  EXPECT_EQ(run->pty().terminatingSignal(), SIGINT);
  expectStartMode("Ctrl+C");
  expectUnchanged();

  SetUp();
  ASSERT_TRUE(run->step("1", kRowPrompt));
  kill(run->pty().pid(), SIGTERM);
  ASSERT_TRUE(run->pty().waitForExit());
  EXPECT_EQ(run->pty().terminatingSignal(), SIGTERM);
  expectStartMode("termination at a line prompt");
}

TEST_F(CustomizerMenus, CtrlZGivesTheTerminalBackAndTheScreenIsRedrawn) {
  ASSERT_TRUE(run->step("2", kDisplayOptions));
  ASSERT_TRUE(run->step("b", kDisplayOptions));
  ASSERT_TRUE(run->step("m", kMainMenu));
  ASSERT_TRUE(run->step("q", kQuitQuestion));
  // The question ignores other keys, so only the redraw after the continue
  // shows the menu once more. Under the test the process group is orphaned
  // and the system skips the stop itself; the restore, the raw mode again
  // and the redraw still happen.
  ASSERT_TRUE(run->step("\x1a", kMainMenu)) << run->screen();
  EXPECT_EQ(run->pty().occurrences(kQuitQuestion), 2u) << "the question is part of the screen drawn again";
  EXPECT_FALSE(run->pty().mode().c_lflag & (ECHO | ICANON));
  ASSERT_TRUE(run->step("n", kMainMenu));
  EXPECT_EQ(static_cast<int>(save().block.borderColor), 3);
}

}  // namespace
