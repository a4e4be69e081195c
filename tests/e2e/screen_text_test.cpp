// The text of the screen form on a real terminal and without one: a long
// text written in one piece reaches the output exactly as written a byte
// at a time, control bytes dropped and CP437 drawn as UTF-8 on the
// terminal, and kept as bytes in the plain form.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"

namespace {

const std::string kProbe = std::string(QVEL_TEST_PROGRAM_DIR) + "/screen_text_probe";
const std::string kMarker = "~~~~";

// The two copies: after the colours, which are sent once before the
// first, and between the markers. false when the output lacks any of them.
bool halves(const std::string& output, std::string& whole, std::string& byByte) {
  const size_t colours = output.find("\x1b[");
  const size_t start = output.find('m', colours) + 1;
  const size_t first = output.find(kMarker, start);
  const size_t second = output.find(kMarker, first + kMarker.size());
  if (colours == std::string::npos || first == std::string::npos || second == std::string::npos) return false;
  whole = output.substr(start, first - start);
  byByte = output.substr(first + kMarker.size(), second - first - kMarker.size());
  return true;
}

TEST(ScreenText, OnePieceGivesWhatByteByByteGivesOnTheTerminal) {
  testing_support::PtyOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("TERM=xterm");
  testing_support::PtySession session(kProbe, {}, options);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor(kMarker, 2)) << session.screen();
  session.sendKeys("x");
  ASSERT_TRUE(session.waitForExit());
  std::string whole, byByte;
  ASSERT_TRUE(halves(session.screen(), whole, byByte));
  EXPECT_EQ(whole, byByte);
  EXPECT_EQ(whole.find('\x1b'), std::string::npos) << "no escape byte of the text reaches the terminal";
  EXPECT_NE(whole.find("\xe2\x94\x80"), std::string::npos) << "CP437 0xC4 as U+2500";
  EXPECT_GT(whole.size(), 4000u);
}

TEST(ScreenText, OnePieceGivesWhatByteByByteGivesWithoutATerminal) {
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  const testing_support::ProgramRun run = testing_support::runProgram(kProbe, {}, options);
  ASSERT_EQ(run.exitStatus, 0);
  const size_t first = run.out.find(kMarker);
  ASSERT_NE(first, std::string::npos);
  const std::string whole = run.out.substr(0, first);
  const std::string byByte = run.out.substr(first + kMarker.size(), whole.size());
  EXPECT_EQ(whole, byByte);
  EXPECT_EQ(whole.find('\x1b'), std::string::npos);
  EXPECT_NE(whole.find('\xc4'), std::string::npos) << "the plain form keeps the byte";
}

}  // namespace
