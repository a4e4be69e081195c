// Arguments that are switches by the DOS syntax and host paths as well: the
// run reads them as switches, as always, and says so on standard error with
// the DOS path to type instead.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

bool hostPathExists(const std::string& path) {
  struct stat found;
  return stat(path.c_str(), &found) == 0;
}

// The heading's line ends in the time of the run ("12/26/26 00:26:40");
// two runs a second apart are still the same listing.
std::string withoutRunTime(std::string out) {
  constexpr size_t kStamp = sizeof "MM/DD/YY hh:mm:ss" - 1;
  const size_t end = out.find('\n');
  if (end != std::string::npos && end >= kStamp) out.replace(end - kStamp, kStamp, kStamp, '#');
  return out;
}

struct Listing {
  FixtureTree tree;
  FixtureTree other;
  std::vector<std::string> environment;
  Listing() {
    tree.file("HERE.TXT");
    other.dir("SUB/DEEPER");
    environment = testing_support::baseEnvironment();
    // C: the folder listed; D: a folder that holds host paths more closely
    // than Z: does.
    environment.push_back("QVELDRIVES=C=" + tree.root() + ";D=" + other.root());
  }
  testing_support::ProgramRun run(const std::vector<std::string>& arguments,
                                  const std::vector<std::string>& extra = {}) {
    testing_support::RunOptions options;
    options.environment = environment;
    options.environment.insert(options.environment.end(), extra.begin(), extra.end());
    options.workingDirectory = tree.root();
    return testing_support::runProgram(QVEL_BINARY, arguments, options);
  }
};

TEST(HostPathHints, ASwitchThatIsAHostPathSaysHowItWasReadAndWhatToType) {
  Listing listing;
  const std::string sub = listing.other.path("SUB/DEEPER");
  // A path under /tmp is read as /T: the fixture's own folder, on D:.
  ASSERT_EQ(sub.rfind("/tmp/", 0), 0u) << sub;
  struct Case {
    std::string argument;
    std::string readAs;  // the switch it stands for, "" when it is refused
    std::string hint;
  } cases[] = {
      {"/etc", "/E", "qvel: /etc was read as the switch /E; to list the folder, type Z:\\etc\n"},
      {"/tmp", "/T", "qvel: /tmp was read as the switch /T; to list the folder, type Z:\\tmp\n"},
      {"/home", "/HO", "qvel: /home was read as the switch /HO; to list the folder, type Z:\\home\n"},
      {"/root", "/RO", "qvel: /root was read as the switch /RO; to list the folder, type Z:\\root\n"},
      {"/usr/share/doc", "",
       "qvel: /usr/share/doc was read as a switch; to list the folder, type Z:\\usr\\share\\doc\n"},
      {sub, "/T", "qvel: " + sub + " was read as the switch /T; to list the folder, type D:\\SUB\\DEEPER\n"},
      {listing.tree.path("HERE.TXT"), "/T",
       "qvel: " + listing.tree.path("HERE.TXT") +
           " was read as the switch /T; to list the file, type C:\\HERE.TXT\n"},
      // Not a host path: a switch and nothing more.
      {"/E", "/E", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    if (c.hint.empty() ? hostPathExists(c.argument) : !hostPathExists(c.argument)) {
      std::printf("skipped %s: the host %s it\n", c.argument.c_str(), c.hint.empty() ? "has" : "has not");
      continue;
    }
    const auto run = listing.run({"/M", c.argument});
    EXPECT_EQ(run.err, c.hint);
    if (c.readAs.empty()) {
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_NE(run.out.find("Unrecognized parameter."), std::string::npos) << run.out;
      continue;
    }
    // The listing is that of the switch it was read as.
    EXPECT_EQ(run.exitStatus, 0);
    const auto asSwitch = listing.run({"/M", c.readAs});
    EXPECT_EQ(withoutRunTime(run.out), withoutRunTime(asSwitch.out));
    EXPECT_EQ(asSwitch.err, "");
  }
}

TEST(HostPathHints, OnlyTheCommandLineGetsThem) {
  Listing listing;
  ASSERT_TRUE(hostPathExists("/etc"));
  // A preset is written once, as a switch: it is never questioned.
  const auto preset = listing.run({"/M"}, {"QVELCMD=/etc"});
  EXPECT_EQ(preset.exitStatus, 0);
  EXPECT_EQ(preset.err, "");
  // An argument after a refused one is never read, so never hinted at.
  const auto afterRefusal = listing.run({"/M", "/Q", "/etc"});
  EXPECT_EQ(afterRefusal.exitStatus, 1);
  EXPECT_EQ(afterRefusal.err, "");
}

}  // namespace
