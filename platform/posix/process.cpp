// How the program ends and stops on Linux: every way out (exit, Ctrl+C,
// termination signals) puts the terminal back in its own mode and colours,
// and a stop with Ctrl+Z does too, with the program's mode and screen back
// after the continue.
#include "platform/process.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/line_screen.h"
#include "platform/posix/console_state.h"

namespace console {

using namespace detail;

namespace {

void restoreAtExit() { restore(); }

// Ctrl+C ends a DOS program; here it raises SIGINT, which must not leave the
// terminal without echo. SIGPIPE too: a listing piped into a pager that quits
// early ends the program while the terminal is in key mode.
void restoreOnSignal(int signalNumber) {
  const int savedErrno = errno;
  restoreTerminal();
  if (state().cleanupOnSignal) state().cleanupOnSignal();
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
  errno = savedErrno;
}

}  // namespace

namespace detail {

void installRestore() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(restoreAtExit);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    if (sigaction(signalNumber, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    action.sa_handler = restoreOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signalNumber, &action, nullptr);
  }
}

}  // namespace detail

namespace {

void suspendOnSignal(int signalNumber);

void installSuspendHandler() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = suspendOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: the interrupted wait redraws the screen
  sigaction(SIGTSTP, &action, nullptr);
}

// Async-signal-safe: the terminal goes back to its own mode and colours, the
// default action stops the process, and after the continue the program's
// mode returns.
void suspendOnSignal(int signalNumber) {
  const int savedErrno = errno;
  ConsoleState& c = state();
  const bool hadKeyMode = c.modeChanged;
  restoreTerminal();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signalNumber);
  // Continued.
  installSuspendHandler();
  if (hadKeyMode) enterKeyMode();
  if (c.lineModeActive) tcsetattr(STDIN_FILENO, TCSANOW, &c.lineModeSettings);
  c.resumed = 1;
  wakeWaitForInput();
  errno = savedErrno;
}

}  // namespace

// On a terminal the screen is lost when the program is stopped (Ctrl+Z): the
// shell writes over it until the continue.
void redrawWhenLost(void (*redraw)()) {
  ConsoleState& c = state();
  c.redrawAfterResume = redraw;
  struct sigaction current;
  if (sigaction(SIGTSTP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  makeWakePipe();
  installSuspendHandler();
}

}  // namespace console

namespace process {

void removeOnAbruptEnd(void (*cleanup)()) {
  console::detail::state().cleanupOnSignal = cleanup;
  console::detail::installRestore();
}

}  // namespace process
