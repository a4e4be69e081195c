// The customizer's menus on a pseudo-terminal, on a copy of the built
// lister: the display colours and border styles, the extension editor with
// its input rules, saving and quitting, and the terminal put back after
// Ctrl+C, termination and Ctrl+Z.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/customizer_fixture.h"

namespace {

using namespace customizer_test;
using testing_support::FixtureTree;
using testing_support::readFile;

// Keys sent, and the text that the screen then shows once more. An empty
// text: the keys are only sent. No text: they end a line read, and the
// program reads single keys again.
struct Step {
  const char* keys;
  const char* shows;
};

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

  void drive(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.keys);
      if (!step.shows) {
        run->pty().sendKeys(step.keys);
        ASSERT_TRUE(waitForKeyMode());
      } else if (!*step.shows) {
        run->pty().sendKeys(step.keys);
      } else {
        ASSERT_TRUE(run->step(step.keys, step.shows)) << run->screen();
      }
    }
  }

  FixtureTree tree;
  std::string path;
  std::unique_ptr<CustomizerRun> run;
};

// One row of the extension table as saved.
struct Row {
  int index;              // 0-49
  std::string extension;  // its four bytes
  int color;
  char extendedOnly;
};

void expectRow(const DisplaySettingsImage& saved, const Row& want) {
  SCOPED_TRACE(want.index + 1);
  const ExtensionColorEntry& row = saved.block.extensions[want.index];
  EXPECT_EQ(std::string(row.extension, 4), want.extension);
  EXPECT_EQ(static_cast<int>(row.color), want.color);
  EXPECT_EQ(row.extendedOnly, want.extendedOnly);
}

TEST_F(CustomizerMenus, TheDisplayOptionKeysAndWhatTheySave) {
  using Block = DisplaySettingsBlock;
  const auto border = [](int horizontal, int vertical, int top, int bottom) {
    return [=](const Block& b) {
      EXPECT_EQ(static_cast<int>(b.horizontalChar), horizontal);
      EXPECT_EQ(static_cast<int>(b.verticalChar), vertical);
      EXPECT_EQ(static_cast<int>(b.topJunctionChar), top);
      EXPECT_EQ(static_cast<int>(b.bottomJunctionChar), bottom);
    };
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;  // from the main menu back to it
    std::function<void(const Block&)> expect;
  } cases[] = {
      {"sixteen forward taps bring a colour back",
       {{"2", kDisplayOptions}, {"aaaaaaaaaaaaaaaa", kDisplayOptions}, {"m", kMainMenu}},
       [](const Block& b) { EXPECT_EQ(static_cast<int>(b.directoryColor), 11); }},
      {"a capital letter cycles backward",
       {{"2", kDisplayOptions}, {"A", kDisplayOptions}, {"j", kDisplayOptions}, {"m", kMainMenu}},
       [](const Block& b) {
         EXPECT_EQ(static_cast<int>(b.directoryColor), 10);
         EXPECT_EQ(static_cast<int>(b.readOnlyBackground), 2);
       }},
      // The border style starts at 1 whatever the block holds.
      {"k once stores style 2",
       {{"2", kDisplayOptions}, {"k", kDisplayOptions}, {"m", kMainMenu}},
       border(196, 179, 194, 193)},
      {"K once stores style 0",
       {{"2", kDisplayOptions}, {"K", kDisplayOptions}, {"m", kMainMenu}},
       border(205, 179, 209, 207)},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) SetUp();
    first = false;
    drive(c.steps);
    c.expect(save().block);
  }
}

TEST_F(CustomizerMenus, TheExtensionEditorAndWhatItSaves) {
  struct Case {
    const char* name;
    std::vector<Step> steps;  // from the main menu back to it
    size_t colorPicks;
    std::vector<Row> rows;
  } cases[] = {
      {"a row gets its extension, colour and flag",
       {{"1", kRowPrompt},
        {"7\r", kExtensionPrompt},
        // Lower case is stored in upper case; the colour pick follows with its sample.
        {"bak\r", "       SAMPLE.BAK"},
        {" ", "       SAMPLE.BAK"},
        {"\r", kExtendedQuestion},
        {"y", kRowPrompt},
        // Row 13 (C, extended only): Enter at the question answers N.
        {"13\r", kExtensionPrompt},
        {"cc\r", kColorPrompt},
        {"b", "       SAMPLE.CC"},
        {"\r", kExtendedQuestion},
        {"\r", kRowPrompt},
        // M is no number: the editor ends, and one more key shows the main menu.
        {"M\r", nullptr},
        {"z", kMainMenu}},
       2,
       {{6, std::string("BAK\0", 4), 13, 'Y'}, {12, std::string("CC\0\0", 4), 13, 'N'}}},
      {"three periods empty a row at once, with no colour pick",
       {{"1", kRowPrompt},
        {"7\r", kExtensionPrompt},
        {"...\r", kRowPrompt},
        {"M\r", nullptr},
        {"z", kMainMenu}},
       0,
       {{6, std::string("...\0", 4), 7, 'Y'}}},
      // "A B": A is stored; the B stays in the input and answers the
      // row-number prompt that follows, where it is no number: the editor
      // ends there.
      {"an invalid extension is asked again and a blank ends the word",
       {{"1", kRowPrompt},
        {"7\r", kExtensionPrompt},
        {"A.B\r", kExtensionPrompt},
        {"A B\r", kColorPrompt},
        {"\r", kExtendedQuestion},
        {"n", kRowPrompt},
        {"z", kMainMenu}},
       1,
       {{6, std::string("A\0\0\0", 4), 12, 'N'}}},
      // Up, F1, F5 and Esc alone, then one space: one step forward, 12 -> 13.
      {"the colour pick ignores cursor and function keys and Esc",
       {{"1", kRowPrompt},
        {"7\r", kExtensionPrompt},
        {"bak\r", "       SAMPLE.BAK"},
        {"\x1b[A\x1bOP\x1b[15~\x1b", ""},
        {" ", "       SAMPLE.BAK"},
        {"\r", kExtendedQuestion},
        {"n", kRowPrompt},
        {"0\r", nullptr},
        {"z", kMainMenu}},
       1,
       {{6, std::string("BAK\0", 4), 13, 'N'}}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) SetUp();
    first = false;
    drive(c.steps);
    EXPECT_EQ(run->pty().occurrences(kColorPrompt), c.colorPicks);
    const DisplaySettingsImage saved = save();
    for (const Row& row : c.rows) expectRow(saved, row);
  }
}

TEST_F(CustomizerMenus, LeavingWithoutAnEditOrWithoutSavingWritesNothing) {
  struct Case {
    const char* name;
    std::vector<Step> steps;  // from the main menu to the end of the run
    size_t questions;         // of a quit without saving
  } cases[] = {
      {"Q with no edits ends at once", {{"q", ""}}, 0},
      {"saving without edits",
       {{"2", kDisplayOptions}, {"?", kDisplayOptions}, {"m", kMainMenu}, {"x", kNoChanges}},
       0},
      {"Q after an edit asks, and Y quits",
       {{"2", kDisplayOptions}, {"b", kDisplayOptions}, {"m", kMainMenu}, {"q", kQuitQuestion}, {"y", ""}},
       1},
      // Ctrl+D is the end of standard input.
      {"the end of input at a prompt leaves the editor",
       {{"1", kRowPrompt},
        {"7\r", kExtensionPrompt},
        {"\x04", nullptr},
        {"z", kMainMenu},
        {"1", kRowPrompt},
        {"\x04", nullptr},
        {"z", kMainMenu},
        {"x", kNoChanges}},
       0},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) SetUp();
    first = false;
    drive(c.steps);
    EXPECT_EQ(run->finish(), 0);
    EXPECT_EQ(run->pty().occurrences(kQuitQuestion), c.questions);
    expectUnchanged();
  }
}

TEST_F(CustomizerMenus, QuitAfterAnEditAsksAndNoKeepsTheEdits) {
  drive({{"2", kDisplayOptions},
         {"b", kDisplayOptions},
         {"m", kMainMenu},
         {"Q", kQuitQuestion},
         {"?", ""},  // other keys are ignored
         {"N", kMainMenu}});
  EXPECT_EQ(static_cast<int>(save().block.borderColor), 3);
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
