// File names made to attack a terminal: escape and control sequences,
// invalid UTF-8, an 8-bit CSI, a 255-character name; and the same in the
// arguments and variables that messages echo. Whatever the mode
// (/R, /N, the screen through a pseudo-terminal) and the layout, nothing of
// them may reach the terminal as a control character: the only control
// bytes are the line ends and the lister's own colour sequences.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

void hostileFixture(FixtureTree& tree) {
  tree.file("esc\x1b[31mred.txt", 1);
  tree.file("bell\a\x08\x7f.c", 2);
  tree.file("bad\xff\xfe\xc3.txt", 3);
  tree.file(
      "csi\xc2\x9b"
      "2J.txt",
      4);  // U+009B, the 8-bit CSI, in UTF-8
  tree.file(std::string(245, 'n') + "\x1b]0;t\x07.txt", 5);
  tree.dir("dir\x1b]0;title\x07");
  tree.file("dir\x1b]0;title\x07/in\x1b[2Jside.txt", 6);
}

// The escape sequences that the lister itself sends: none in plain text,
// its colour pairs ("ESC[0;" then two "[1;]3x"/"[1;]4x" codes, then "m") in
// ANSI mode, and on the screen any "ESC[" numbers "m", "J" or "H".
enum class OwnSequences { none, colourPairs, console };

// The length of the lister's own sequence at text[i], or 0.
size_t ownSequenceAt(const std::string& text, size_t i, OwnSequences own) {
  if (own == OwnSequences::none || text.compare(i, 2, "\x1b[") != 0) return 0;
  size_t at = i + 2;
  if (own == OwnSequences::console) {
    while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == ';')) ++at;
    return at < text.size() && std::strchr("mJH", text[at]) ? at + 1 - i : 0;
  }
  if (text.compare(at, 2, "0;") != 0) return 0;
  at += 2;
  for (int code = 0; code < 2; ++code) {
    if (text.compare(at, 2, "1;") == 0) at += 2;
    if (at + 2 > text.size() || (text[at] != '3' && text[at] != '4') || text[at + 1] < '0' ||
        text[at + 1] > '7')
      return 0;
    at += 2;
    if (at >= text.size() || text[at] != (code == 0 ? ';' : 'm')) return 0;
    ++at;
  }
  return at - i;
}

// What is left to explain once the lister's own sequences are taken out;
// empty when every byte is text or a line end.
std::string strayControls(const std::string& out, OwnSequences own, bool asciiOnly) {
  std::string found;
  for (size_t i = 0; i < out.size(); ++i) {
    if (const size_t length = ownSequenceAt(out, i, own)) {
      i += length - 1;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == '\n' || c == '\r') continue;
    // C0 controls and DEL; in UTF-8 the C1 controls are U+0080 to U+009F.
    const bool control = c < 0x20 || c == 0x7f ||
                         (c == 0xc2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xa0);
    if (control || (asciiOnly && c >= 0x80))
      found += "byte " + std::to_string(c) + " at " + std::to_string(i) + "; ";
  }
  return found;
}

const std::vector<std::string> kLayouts = {"/0", "/1", "/2", "/4", "/6"};

// The long name of the entry in the subdirectory, as the layouts that show
// long names print it; the others show its alias.
bool showsLongNames(const std::string& layout) { return layout == "/0" || layout == "/1"; }
const char kShownLongName[] = "in_[2Jside.txt";

TEST(HostileNames, StandardOutputCarriesNoControlCharacters) {
  FixtureTree tree;
  hostileFixture(tree);
  const struct {
    const char* mode;
    OwnSequences ownSequences;
    bool asciiOnly;
  } modes[] = {
      {"/R", OwnSequences::none, true},  // nothing of the lister's own either
      {"/N", OwnSequences::colourPairs, false},
  };
  for (const auto& m : modes) {
    for (const std::string& layout : kLayouts) {
      SCOPED_TRACE(std::string(m.mode) + " " + layout);
      const auto result =
          testing_support::runOnDriveC(QVEL_BINARY, tree.root(), {m.mode, layout, "/S", "/WA", "/P"});
      EXPECT_EQ(result.exitStatus, 0);
      if (showsLongNames(layout)) {
        EXPECT_NE(result.out.find(kShownLongName), std::string::npos) << result.out;
      }
      EXPECT_EQ(strayControls(result.out, m.ownSequences, m.asciiOnly), "") << result.out;
    }
  }
}

// Texts that the lister echoes in its messages: a bad switch, a second
// path, a bad preset and an unusable batch file name.
TEST(HostileNames, EchoedArgumentsCarryNoControlCharacters) {
  FixtureTree tree;
  tree.file("A.TXT", 1);
  const OwnSequences ownSequences = OwnSequences::colourPairs;
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    const char* shown;
  } cases[] = {
      {"bad switch", {"/N", "/Q\x1b]0;x\x07\xc2\x9b"}, {}, "\"/Q_]0;X__\" is invalid."},
      {"second path", {"/N", "C:\\", "C:\\\x1b[2J"}, {}, "\"C:\\_[2J\" is invalid."},
      {"bad preset", {"/N", "/T"}, {"QVELCMD=/\x1b[2J"}, "\"/_[2J\" is invalid."},
      {"batch file name",
       {"/N", "/T", "/B"},
       {"QVELBATCH=C:\\NO\x1b[2J\\X.BAT"},
       "open \"C:\\NO_[2J\\X.BAT\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = testing_support::runOnDriveC(QVEL_BINARY, tree.root(), c.arguments, c.environment);
    EXPECT_NE(result.out.find(c.shown), std::string::npos) << result.out;
    EXPECT_EQ(strayControls(result.out, ownSequences, false), "") << result.out;
  }
}

TEST(HostileNames, TheScreenCarriesNoControlCharacters) {
  FixtureTree tree;
  hostileFixture(tree);
  // The console's colour sequences, and its clear and reset.
  const OwnSequences ownSequences = OwnSequences::console;
  for (const std::string& layout : kLayouts) {
    SCOPED_TRACE(layout);
    testing_support::PtyOptions options;
    options.environment = testing_support::baseEnvironment();
    options.environment.push_back("TERM=xterm");
    options.environment.push_back("QVELDRIVES=C=" + tree.root());
    options.workingDirectory = tree.root();
    testing_support::PtySession session(QVEL_BINARY, {layout, "/S", "/WA", "/P"}, options);
    ASSERT_TRUE(session.waitForExit()) << session.screen();
    EXPECT_EQ(session.exitStatus(), 0);
    if (showsLongNames(layout)) {
      EXPECT_NE(session.screen().find(kShownLongName), std::string::npos) << session.screen();
    }
    EXPECT_EQ(strayControls(session.screen(), ownSequences, false), "") << session.screen();
  }
}

}  // namespace
