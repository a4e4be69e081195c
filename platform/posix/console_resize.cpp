// The console's answer to a change of the terminal's size (SIGWINCH): the
// signal only notes it and wakes the wait for input, which calls the
// screen's handler, as after a continue from Ctrl+Z.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/full_screen.h"
#include "platform/posix/console_state.h"

namespace console {

using namespace detail;

namespace {

// Async-signal-safe.
void noteResize(int) {
  const int savedErrno = errno;
  state().resized = 1;
  wakeWaitForInput();
  errno = savedErrno;
}

}  // namespace

namespace detail {

bool makeWakePipe() {
  ConsoleState& c = state();
  if (c.resumeWakeRead >= 0) return true;
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  c.resumeWakeRead = wake[0];
  c.resumeWakeWrite = wake[1];
  return true;
}

void wakeWaitForInput() {
  const int wakeWrite = state().resumeWakeWrite;
  if (wakeWrite < 0) return;
  const char wake = 0;
  if (::write(wakeWrite, &wake, 1) < 0) {
    // Full: a wake is waiting already.
  }
}

void serviceResize() {
  ConsoleState& c = state();
  if (!c.resized) return;
  c.resized = 0;
  if (c.redrawAfterResize) c.redrawAfterResize();
  flush();
}

}  // namespace detail

void onResize(void (*resized)()) {
  state().redrawAfterResize = resized;
  makeWakePipe();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = noteResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a line read that it interrupts serves it
  sigaction(SIGWINCH, &action, nullptr);
}

}  // namespace console
