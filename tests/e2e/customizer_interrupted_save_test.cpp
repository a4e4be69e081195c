// A save cut short while it copies a large file to its backup: a
// termination signal leaves no temporary copy beside qvelbu.exe and the
// file as it was; only SIGKILL can leave one, and the next save removes it,
// and nothing else of a similar name. The program is stopped the moment its
// temporary copy appears, so the signal always lands in the copy.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <string>

#include "tests/e2e/customizer_fixture.h"

namespace {

using namespace customizer_test;
using testing_support::FixtureTree;
using testing_support::readFile;

// Large enough that the copy is still running when the program is stopped.
constexpr off_t kLargeSize = off_t{128} << 20;
constexpr char kTemporaryPrefix[] = "qvelbu.exe.";

std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  DIR* dir = opendir(directory.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') names.insert(entry->d_name);
  closedir(dir);
  return names;
}

std::string temporaryIn(const std::string& directory) {
  for (const std::string& name : namesIn(directory))
    if (name.rfind(kTemporaryPrefix, 0) == 0) return name;
  return "";
}

// A copy of the lister made large past its end, so that its block is
// found at once and its copy takes a while.
std::string largeLister(FixtureTree& tree) {
  const std::string d = copyLister(tree, "d");
  EXPECT_EQ(truncate(d.c_str(), kLargeSize), 0);
  return d;
}

// The block region of the file at `path`, and its size.
std::string blockRegion(const std::string& path) {
  const std::string image = listerImage();
  const size_t at = image.find(markerText());
  std::string region(kDisplaySettingsWindowSize, '\0');
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return "";
  const ssize_t n = pread(fd, region.data(), region.size(), static_cast<off_t>(at));
  struct stat info;
  fstat(fd, &info);
  close(fd);
  return n == static_cast<ssize_t>(region.size()) ? region + std::to_string(info.st_size) : "";
}

// Edits a colour and saves; stops the program as soon as its temporary copy
// appears in `directory` and answers that copy's name ("" when none showed).
std::string saveUntilTheCopyStarts(CustomizerRun& run, const std::string& directory) {
  EXPECT_TRUE(run.waitFor(kMainMenu)) << run.screen();
  EXPECT_TRUE(run.step("2", kDisplayOptions));
  EXPECT_TRUE(run.step("a", kDisplayOptions));
  EXPECT_TRUE(run.step("m", kMainMenu));
  const int watch = inotify_init1(IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  EXPECT_GE(inotify_add_watch(watch, directory.c_str(), IN_CREATE), 0);
  run.pty().sendKeys("x");
  std::string created;
  alignas(inotify_event) char events[4096];
  while (created.empty()) {
    // The same safety net as every wait of the pseudo-terminal's.
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, 1, testing_support::PtySession::kDefaultTimeoutMs) != 1) break;
    const ssize_t n = read(watch, events, sizeof events);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0 && std::string(event->name).rfind(kTemporaryPrefix, 0) == 0) created = event->name;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  kill(run.pty().pid(), SIGSTOP);
  close(watch);
  return created;
}

TEST(CustomizerInterruptedSave, ATerminationSignalLeavesNoTemporaryCopy) {
  for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signalNumber));
    FixtureTree tree;
    const std::string d = largeLister(tree);
    const std::string before = blockRegion(d);
    CustomizerRun run({"d"}, terminalIn(tree.root()));
    const std::string temporary = saveUntilTheCopyStarts(run, tree.root());
    ASSERT_FALSE(temporary.empty());
    ASSERT_EQ(temporaryIn(tree.root()), temporary) << "the copy is still being written";
    kill(run.pty().pid(), signalNumber);
    kill(run.pty().pid(), SIGCONT);
    EXPECT_EQ(run.finish(), -1);
    EXPECT_EQ(run.pty().terminatingSignal(), signalNumber);
    EXPECT_EQ(namesIn(tree.root()), std::set<std::string>{"d"});
    EXPECT_EQ(blockRegion(d), before);
  }
}

TEST(CustomizerInterruptedSave, TheNextSaveRemovesWhatAKilledOneLeft) {
  FixtureTree tree;
  const std::string d = largeLister(tree);
  std::string left;
  {
    CustomizerRun run({"d"}, terminalIn(tree.root()));
    left = saveUntilTheCopyStarts(run, tree.root());
    ASSERT_FALSE(left.empty());
    kill(run.pty().pid(), SIGKILL);
    EXPECT_EQ(run.finish(), -1);
  }
  ASSERT_EQ(temporaryIn(tree.root()), left) << "SIGKILL leaves it";
  // Names that only look like a copy's temporary file, and one that a live
  // copy holds, are kept.
  const std::set<std::string> keptNames = {"qvelbu.exe.Ab3dE", "qvelbu.exe.Ab3dE9x", "qvelbu.exe.Ab-dE9",
                                           "QVELBU.EXE.Ab3dE9", "qvelbu.exe.held01"};
  for (const std::string& name : keptNames) tree.fileWithContent(name, "not a stale copy");
  tree.symlink("qvelbu.exe.link01", "d");
  tree.dir("qvelbu.exe.dir001");
  const int held = open(tree.path("qvelbu.exe.held01").c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);

  CustomizerRun run({"d"}, terminalIn(tree.root()));
  ASSERT_TRUE(run.waitFor(kMainMenu)) << run.screen();
  ASSERT_TRUE(run.step("2", kDisplayOptions));
  ASSERT_TRUE(run.step("a", kDisplayOptions));
  ASSERT_TRUE(run.step("m", kMainMenu));
  ASSERT_TRUE(run.step("x", kUpdated)) << run.screen();
  EXPECT_EQ(run.finish(), 0);
  close(held);
  std::set<std::string> expected = keptNames;
  expected.insert({"d", "qvelbu.exe", "qvelbu.exe.link01", "qvelbu.exe.dir001"});
  EXPECT_EQ(namesIn(tree.root()), expected);
  for (const std::string& name : keptNames) EXPECT_EQ(readFile(tree.path(name)), "not a stale copy") << name;
}

}  // namespace
