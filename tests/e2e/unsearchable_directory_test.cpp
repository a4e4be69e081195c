// A directory whose names can be read but whose entries cannot be looked up
// (read permission without search permission) holds nothing the user can
// see: it is reported like any other unreadable directory, with no entry of
// its own, "." included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

// qvel's standard output, run as uid 65534 when the test runs as root, so
// that the permissions apply.
std::string runAsUser(const FixtureTree& tree, const std::vector<std::string>& arguments, int* status) {
  int out[2];
  if (pipe(out) != 0) return "";
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    if (chdir(tree.root().c_str()) != 0) _exit(126);
    dup2(out[1], 1);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(devNull, 2);
    close(out[0]);
    std::vector<std::string> env = testing_support::baseEnvironment();
    env.push_back("QVELDRIVES=C=" + tree.root());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {QVEL_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execve(QVEL_BINARY, argv.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return text;
}

// ".." and every other entry of a directory need search permission; "."
// must need it too, or a directory without it lists "." alone, counted as
// one file, where one without read permission reports no files.
TEST(UnsearchableDirectory, IsReportedLikeAnUnreadableOne) {
  const struct {
    const char* what;
    mode_t mode;
  } cases[] = {
      {"neither read nor search", 0},
      {"search without read", 0311},
      {"read without search", 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureTree tree;
    tree.file("A.TXT", 1);
    tree.file("SHUT/SECRET.TXT", 2);
    tree.dir("SHUT/INNER");
    tree.setMode("", 0755);
    tree.setMode("SHUT", c.mode);
    int status = -1;
    const std::string out = runAsUser(tree, {"/R", "/T", "/SA", "/4"}, &status);
    tree.setMode("SHUT", 0755);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("Path: C:\\SHUT\\*.*\n   *** No files found matching search criteria ***\n"),
              std::string::npos)
        << out;
    // A.TXT and SHUT in the drive's root; nothing of SHUT itself.
    EXPECT_NE(out.find("        2 file(s) consuming 1 bytes out of 2 directories scanned\n"),
              std::string::npos)
        << out;
  }
}

}  // namespace
