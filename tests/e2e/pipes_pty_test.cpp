// A run at a terminal whose standard output goes elsewhere: into a pipe,
// into a file, into a pipe that closes early. The listing goes there in
// the plain form, and nothing is painted on the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/fixture_tree.h"
#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;
using testing_support::PtyOptions;
using testing_support::PtySession;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Digits masked: the run's clock in the path heading and the free space of
// the drive change from one run to the next.
std::string withoutDigits(std::string text) {
  for (char& c : text)
    if (c >= '0' && c <= '9') c = '#';
  return text;
}

std::string firstLines(const std::string& text, int count) {
  size_t end = 0;
  for (int i = 0; i < count && end != std::string::npos; ++i) {
    end = text.find('\n', end);
    if (end != std::string::npos) ++end;
  }
  return end == std::string::npos ? text : text.substr(0, end);
}

struct Fixture {
  FixtureTree tree;
  std::vector<std::string> environment;
  Fixture() {
    tree.file("ALPHA.TXT", 10);
    tree.file("beta.txt", 2000);
    tree.dir("SUB");
    environment = testing_support::baseEnvironment();
    environment.push_back("QVELDRIVES=C=" + tree.root());
    environment.push_back("TERM=xterm");
  }
  // The command through the shell on a terminal; its output files are
  // made outside the listed folder.
  std::string runOnTerminal(const std::string& command, const std::string& output) {
    PtyOptions options;
    options.environment = environment;
    options.workingDirectory = tree.root();
    const std::string line = "'" + std::string(QVEL_BINARY) + "' " + command + " > '" + output + "'";
    PtySession session("/bin/sh", {"-c", line}, options);
    EXPECT_TRUE(session.started());
    EXPECT_TRUE(session.waitForExit()) << session.screen();
    EXPECT_EQ(session.exitStatus(), 0) << session.screen();
    return session.screen();
  }
  // The same switches with no terminal at all.
  std::string runWithoutTerminal(const std::vector<std::string>& arguments) {
    testing_support::RunOptions options;
    options.environment = environment;
    options.workingDirectory = tree.root();
    const auto run = testing_support::runProgram(QVEL_BINARY, arguments, options);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return run.out;
  }
};

TEST(PipesPty, StandardOutputElsewhereGetsThePlainFormAndTheTerminalNothing) {
  Fixture fixture;
  FixtureTree outputs;
  const std::string plain = fixture.runWithoutTerminal({});
  const std::string redirect = fixture.runWithoutTerminal({"/R", "/T"});
  ASSERT_NE(plain.find("ALPHA.TXT"), std::string::npos) << plain;
  ASSERT_GT(std::count(plain.begin(), plain.end(), '\n'), 3);

  struct Case {
    const char* name;
    std::string command;
    std::string expected;
  } cases[] = {
      {"a pipe", "| cat", plain},
      {"a file", "", plain},
      // head takes its lines and leaves: the run has written them all by then.
      {"a pipe that closes early", "| head -3", firstLines(plain, 3)},
      // The plain form is that of /R, but for the run's time, which /R puts
      // at the top: with /T neither has it.
      {"a pipe with /T", "/T | cat", redirect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string output = outputs.path("out.txt");
    const std::string terminal = fixture.runOnTerminal(c.command, output);
    const std::string written = readFile(output);
    EXPECT_EQ(withoutDigits(written), withoutDigits(c.expected));
    // Nothing at all on the terminal: no escape sequence, no colour, no
    // line of the listing.
    EXPECT_EQ(terminal, "");
  }
}

TEST(PipesPty, SwitchesOfTheOutputKeepTheirMeaningIntoAPipe) {
  Fixture fixture;
  FixtureTree outputs;
  const std::string output = outputs.path("out.txt");
  // /N: the colours as ANSI sequences on standard output, the terminal
  // untouched by the listing.
  const std::string terminal = fixture.runOnTerminal("/N | cat", output);
  const std::string ansi = readFile(output);
  EXPECT_NE(ansi.find("\x1b[0;"), std::string::npos) << ansi;
  EXPECT_NE(ansi.find("ALPHA.TXT"), std::string::npos) << ansi;
  EXPECT_EQ(terminal.find("ALPHA"), std::string::npos) << terminal;
  // /R: its own form, with the time of the run at the top.
  fixture.runOnTerminal("/R | cat", output);
  EXPECT_EQ(withoutDigits(readFile(output)), withoutDigits(fixture.runWithoutTerminal({"/R"})));
}

}  // namespace
