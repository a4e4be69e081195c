// Pseudo-terminal driver for end-to-end tests.
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tests/support/ordinary_user.h"

namespace testing_support {
namespace {

// Starts a program on a new pseudo-terminal and drives it from the master end, with deadlines
// taken from the monotonic clock so that a change of the system time cannot shift them. Output
// enters only through readAvailable, which appends to the screen text; waitFor and waitForExit
// call it in short slices and look for the child's end with waitpid in between. Once the child is
// reaped, exited_ is set and status_ holds its result, so the pid is neither waited for nor killed
// again.
long long nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

// A failed pipe or forkpty leaves pid_ at -1, which started() reports. The child exits with 126
// when a checked step before the exec fails, and with 127 when execve does.
PtySession::PtySession(const std::string& program, const std::vector<std::string>& arguments,
                       const PtyOptions& options) {
  winsize size{};
  size.ws_row = options.rows;
  size.ws_col = options.cols;
  // Built before the fork: the child only calls async-signal-safe functions.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : options.environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  // The child reports the terminal's mode as it found it, before the exec.
  int modePipe[2];
  if (pipe(modePipe) != 0) return;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    close(modePipe[0]);
    close(modePipe[1]);
    return;
  }
  if (pid == 0) {
    close(modePipe[0]);
    termios start{};
    tcgetattr(STDIN_FILENO, &start);
    if (write(modePipe[1], &start, sizeof start) != static_cast<ssize_t>(sizeof start)) _exit(126);
    close(modePipe[1]);
    // Entered before the drop to the ordinary user, so this step needs only the test's own rights.
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
    if (options.asOrdinaryUser && !becomeOrdinaryUser()) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // The parent's write end has to go before the read: otherwise the read would never see the end
  // of the pipe if the child died without reporting.
  close(modePipe[1]);
  if (read(modePipe[0], &modeAtStart_, sizeof modeAtStart_) != static_cast<ssize_t>(sizeof modeAtStart_))
    modeAtStart_ = termios{};
  close(modePipe[0]);
  pid_ = pid;
  master_ = master;
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // O_NOCTTY keeps this terminal from becoming the test's own controlling terminal.
  if (const char* name = ptsname(master_)) slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
}

PtySession::~PtySession() {
  // A child not yet reaped is killed and waited for, so that no zombie outlives the object.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

void PtySession::readAvailable(int timeoutMs) {
  if (master_ < 0) return;
  pollfd p{master_, POLLIN, 0};
  // One call makes at most one read of up to 4096 bytes; without input in time the screen stays as
  // it was.
  if (poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) return;
  char buffer[4096];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) screen_.append(buffer, static_cast<size_t>(n));
}

size_t PtySession::occurrences(const std::string& text) const {
  size_t count = 0;
  // The search goes on behind each match, so overlaps do not count: "aa" occurs once in "aaa".
  for (size_t at = screen_.find(text); at != std::string::npos; at = screen_.find(text, at + text.size()))
    ++count;
  return count;
}

bool PtySession::waitFor(const std::string& text, size_t count, int timeoutMs) {
  const long long end = nowMs() + timeoutMs;
  for (;;) {
    if (occurrences(text) >= count) return true;
    const long long left = end - nowMs();
    if (left <= 0) return false;
    if (exited_) {
      // Whatever is still in the terminal's buffer after the exit.
      readAvailable(0);
      return occurrences(text) >= count;
    }
    // Slices of at most 50 ms let the exit be noticed while the program is silent: with 120 ms
    // left the waits are 50, 50 and about 20.
    readAvailable(static_cast<int>(left < 50 ? left : 50));
    if (!exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  }
}

void PtySession::sendKeys(const std::string& keys) {
  size_t done = 0;
  while (done < keys.size()) {
    const ssize_t n = write(master_, keys.data() + done, keys.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // The terminal may take only part of the keys; the next write starts behind that part.
    done += static_cast<size_t>(n);
  }
}

void PtySession::resize(unsigned short rows, unsigned short cols) {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = cols;
  // The terminal sends SIGWINCH to its foreground process group.
  ioctl(master_, TIOCSWINSZ, &size);
}

bool PtySession::waitForExit(int timeoutMs) {
  const long long end = nowMs() + timeoutMs;
  while (!exited_) {
    // Reading keeps a program that writes much from blocking on a full terminal.
    readAvailable(50);
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      exited_ = true;
      break;
    }
    // Checked after waitpid, so a program that ended during the last slice still counts as ended
    // in time.
    if (nowMs() >= end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      exited_ = true;
      return false;
    }
  }
  // Drains what the program left behind until a read adds nothing. The bound of 100 reads, at most
  // 409600 bytes, keeps a descendant that goes on writing from holding the test here.
  for (int i = 0; i < 100; ++i) {
    const size_t before = screen_.size();
    readAvailable(0);
    if (screen_.size() == before) break;
  }
  return true;
}

int PtySession::exitStatus() const { return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
int PtySession::terminatingSignal() const { return exited_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

termios PtySession::mode() const {
  termios t{};
  tcgetattr(slave_ >= 0 ? slave_ : master_, &t);
  return t;
}

}  // namespace testing_support
