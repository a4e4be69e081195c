// The screen form on terminals that must not get colours or escape
// sequences: NO_COLOR (set and not empty) takes the colours away and leaves
// everything else as it was, an explicit /N still colours, and a terminal
// whose TERM is dumb gets no escape byte at all while the paging prompt
// still works.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;
using testing_support::PtyOptions;
using testing_support::PtySession;

const char kPrompt[] = "[Enter] scrolls 1 line; [SPACE] scrolls 1 page; [P] ends pausing; [Q] quits";
const time_t kStamp = testing_support::utcTime(2024, 3, 5, 14, 7, 9);

PtyOptions terminal(const FixtureTree& tree, const std::string& term, const std::vector<std::string>& extra,
                    unsigned short rows = 25) {
  PtyOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + tree.root());
  options.environment.push_back("TERM=" + term);
  options.environment.insert(options.environment.end(), extra.begin(), extra.end());
  options.workingDirectory = tree.root();
  options.rows = rows;
  return options;
}

// The length of the select-graphic-rendition sequence (a colour or an
// attribute) that starts at `at`, or 0 when there is none.
size_t sgrLength(const std::string& text, size_t at) {
  if (text.compare(at, 2, "\x1b[") != 0) return 0;
  size_t end = at + 2;
  while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
  return end < text.size() && text[end] == 'm' ? end + 1 - at : 0;
}

bool hasSgr(const std::string& text) {
  for (size_t at = text.find('\x1b'); at != std::string::npos; at = text.find('\x1b', at + 1))
    if (sgrLength(text, at)) return true;
  return false;
}

// The text without its colour sequences, and with the drive's free space,
// which moves while others write to the disk, as N.
std::string withoutColours(const std::string& text) {
  std::string plain;
  for (size_t at = 0; at < text.size();) {
    const size_t n = sgrLength(text, at);
    if (n) {
      at += n;
    } else {
      plain += text[at++];
    }
  }
  const size_t free = plain.find(" free out of ");
  if (free == std::string::npos) return plain;
  const size_t start = plain.rfind('\n', free) + 1;
  return plain.substr(0, start) + "N" + plain.substr(free);
}

void listingFixture(FixtureTree& tree) {
  tree.dir("DOCS", kStamp);
  tree.file("README.TXT", 100, kStamp);
  tree.file("RO.EXE", 5, kStamp, 0444);
  tree.file("BIG.DAT", 999999, kStamp);
  tree.setTime("", kStamp);
}

std::string runToEnd(const FixtureTree& tree, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& extra) {
  PtySession session(QVEL_BINARY, arguments, terminal(tree, "xterm", extra));
  EXPECT_TRUE(session.waitForExit()) << session.screen();
  EXPECT_EQ(session.exitStatus(), 0);
  return session.screen();
}

TEST(TerminalKinds, NoColorTakesOnlyTheColoursAwayAndSlashNKeepsThem) {
  FixtureTree tree;
  listingFixture(tree);
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    bool coloured;
  } cases[] = {
      {"no NO_COLOR", {"/T"}, {}, true},
      {"NO_COLOR=1", {"/T"}, {"NO_COLOR=1"}, false},
      {"NO_COLOR empty", {"/T"}, {"NO_COLOR="}, true},
      {"NO_COLOR=1, /C still clears", {"/T", "/C"}, {"NO_COLOR=1"}, false},
      {"NO_COLOR=1 /N", {"/T", "/N"}, {"NO_COLOR=1"}, true},
      {"NO_COLOR=1, /N preset", {"/T"}, {"NO_COLOR=1", "QVELCMD=/N"}, true},
      {"NO_COLOR=1, /N turned off again", {"/T", "/N", "/NO"}, {"NO_COLOR=1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string screen = runToEnd(tree, c.arguments, c.environment);
    EXPECT_NE(screen.find("README.TXT"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\u2550\u2564\u2550"), std::string::npos) << screen;
    EXPECT_EQ(hasSgr(screen), c.coloured) << screen;
    const bool clears = c.arguments.back() == std::string("/C");
    EXPECT_EQ(screen.find("\x1b[2J") != std::string::npos, clears) << screen;
  }
}

TEST(TerminalKinds, NoColorScreenIsTheColouredOneWithoutItsColours) {
  FixtureTree tree;
  listingFixture(tree);
  for (const char* columns : {"/0", "/1", "/2"}) {
    SCOPED_TRACE(columns);
    const std::string coloured = runToEnd(tree, {"/T", columns}, {});
    const std::string plain = runToEnd(tree, {"/T", columns}, {"NO_COLOR=1"});
    ASSERT_TRUE(hasSgr(coloured));
    EXPECT_EQ(withoutColours(plain), withoutColours(coloured));
  }
}

TEST(TerminalKinds, DumbTerminalGetsNoEscapeByteAndStillPages) {
  FixtureTree tree;
  for (int i = 1; i <= 30; ++i) {
    char name[16];
    snprintf(name, sizeof name, "F%02d.TXT", i);
    tree.file(name, static_cast<uint64_t>(i), kStamp);
  }
  tree.setTime("", kStamp);
  // /C would clear the screen and /Z pauses at the end: neither may send an
  // escape sequence either.
  PtySession session(QVEL_BINARY, {"/1", "/C", "/Z"}, terminal(tree, "dumb", {}, 10));
  ASSERT_TRUE(session.waitFor(kPrompt)) << session.screen();
  EXPECT_NE(session.screen().find("F01      TXT"), std::string::npos) << session.screen();
  EXPECT_EQ(session.screen().find("F20      TXT"), std::string::npos) << session.screen();

  // A page, then the rest without stops.
  session.sendKeys(" ");
  ASSERT_TRUE(session.waitFor(kPrompt, 2)) << session.screen();
  EXPECT_EQ(session.screen().find("F30      TXT"), std::string::npos) << session.screen();
  session.sendKeys("p");
  ASSERT_TRUE(session.waitFor("[Tap any key to quit.]")) << session.screen();
  session.sendKeys("x");
  ASSERT_TRUE(session.waitForExit()) << session.screen();
  EXPECT_EQ(session.exitStatus(), 0);
  const std::string& screen = session.screen();
  EXPECT_NE(screen.find("F30      TXT"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Drive C:"), std::string::npos) << screen;
  EXPECT_EQ(screen.find('\x1b'), std::string::npos) << screen;
}

}  // namespace
