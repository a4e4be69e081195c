// The console's answer to a change of the terminal's size (SIGWINCH): the
// signal only notes it and wakes the wait for input, which calls the
// screen's handler, as after a continue from Ctrl+Z.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/console.h"
#include "platform/posix/console_state.h"

namespace console {

using namespace detail;

namespace {

volatile sig_atomic_t sizeChanged = 0;
void (*resizedHandler)() = nullptr;

// Async-signal-safe.
void noteResize(int) {
  const int savedErrno = errno;
  sizeChanged = 1;
  if (resumeWakeWrite >= 0) {
    const char wake = 0;
    if (::write(resumeWakeWrite, &wake, 1) < 0) {
      // Full: a wake is waiting already.
    }
  }
  errno = savedErrno;
}

}  // namespace

namespace detail {

bool makeWakePipe() {
  if (resumeWakeRead >= 0) return true;
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  resumeWakeRead = wake[0];
  resumeWakeWrite = wake[1];
  return true;
}

void serviceResize() {
  if (!sizeChanged) return;
  sizeChanged = 0;
  if (resizedHandler) resizedHandler();
  flush();
}

}  // namespace detail

void onResize(void (*resized)()) {
  resizedHandler = resized;
  makeWakePipe();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = noteResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a line read that it interrupts serves it
  sigaction(SIGWINCH, &action, nullptr);
}

}  // namespace console
