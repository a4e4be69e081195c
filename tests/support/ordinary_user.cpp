// Dropping root for tests, and programs copied where the dropped user can
// run them.
#include "tests/support/ordinary_user.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace testing_support {

bool becomeOrdinaryUser() {
  if (getuid() != 0) return true;
  return setgid(kOrdinaryUid) == 0 && setuid(kOrdinaryUid) == 0;
}

int runAsOrdinaryUser(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (!becomeOrdinaryUser()) _exit(126);
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 126 ? -1 : WEXITSTATUS(status);
}

namespace {

bool copyFile(const std::string& from, const std::string& to, mode_t mode) {
  const int in = open(from.c_str(), O_RDONLY);
  if (in < 0) return false;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0700);
  bool ok = out >= 0;
  char buffer[65536];
  for (ssize_t n; ok && (n = read(in, buffer, sizeof buffer)) != 0;)
    ok = n > 0 && write(out, buffer, static_cast<size_t>(n)) == n;
  close(in);
  if (out >= 0) ok = close(out) == 0 && ok;
  return ok && chmod(to.c_str(), mode) == 0;
}

}  // namespace

ReachableProgram::ReachableProgram(const std::string& program) : path_(program) {
  if (program.empty() || getuid() != 0) return;
  std::string pattern = "/tmp/qvel-program-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  directory_ = pattern;
  const size_t slash = program.rfind('/');
  const std::string copy =
      directory_ + "/" + (slash == std::string::npos ? program : program.substr(slash + 1));
  if (chmod(directory_.c_str(), 0755) != 0 || !copyFile(program, copy, 0755)) std::abort();
  path_ = copy;
}

ReachableProgram::~ReachableProgram() {
  if (directory_.empty()) return;
  unlink(path_.c_str());
  rmdir(directory_.c_str());
}

}  // namespace testing_support
