// The console's terminal: opening the controlling terminal, its key mode,
// and putting it back in its own mode and colours on every way out (exit,
// Ctrl+C, termination signals) and around a stop with Ctrl+Z.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/console.h"
#include "platform/posix/console_state.h"

namespace console {

using namespace detail;

namespace detail {

int ttyFd = -1;
bool modeChanged = false;
termios savedMode;

// Puts the terminal back: async-signal-safe, so the signal path can use it.
void restoreTerminal() {
  if (ttyFd < 0) return;
  if (colorsSent) {
    static const char reset[] = "\x1b[0m";
    writeAll(ttyFd, reset, sizeof reset - 1);
    colorsSent = false;
    sentForeground = sentBackground = -1;
  }
  if (modeChanged) {
    tcsetattr(ttyFd, TCSANOW, &savedMode);
    modeChanged = false;
  }
}

}  // namespace detail

namespace {

bool probed = false;
// The customizer's addition: standard input as the console where there is
// no controlling terminal.
bool standardInputAccepted = false;
void (*cleanupOnSignal)() = nullptr;

void restoreAtExit() {
  flush();
  restoreTerminal();
}

// Ctrl+C ends a DOS program; here it raises SIGINT, which must not leave the
// terminal without echo. SIGPIPE too: a listing piped into a pager that quits
// early ends the program while the terminal is in key mode.
void restoreOnSignal(int signalNumber) {
  const int savedErrno = errno;
  restoreTerminal();
  if (cleanupOnSignal) cleanupOnSignal();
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

// Key mode: one byte at a time, no echo, CR kept as 13 (Enter), but ISIG
// kept so that Ctrl+C still ends the program. Output processing stays on, so
// a line feed still starts the next line at its first column.
void enterKeyMode() {
  termios mode;
  if (tcgetattr(ttyFd, &mode) != 0) return;
  savedMode = mode;
  mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
  mode.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON));
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  if (tcsetattr(ttyFd, TCSANOW, &mode) == 0) modeChanged = true;
}

void open() {
  if (probed) return;
  probed = true;
  installRestore();
  ttyFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (ttyFd >= 0 && !isatty(ttyFd)) {
    ::close(ttyFd);
    ttyFd = -1;
  }
  if (ttyFd < 0 && standardInputAccepted && isatty(STDIN_FILENO))
    ttyFd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (ttyFd < 0) return;
  screenBuffer.fd = ttyFd;
  const char* terminalType = std::getenv("TERM");
  const char* noColor = std::getenv("NO_COLOR");
  escapesAllowed = !(terminalType && std::strcmp(terminalType, "dumb") == 0);
  colorsWanted = escapesAllowed && !(noColor && *noColor);
  enterKeyMode();
}

}  // namespace detail

bool present() {
  open();
  return ttyFd >= 0;
}

bool positionsCursor() { return present() && escapesAllowed; }

int rows() {
  if (!present()) return 25;
  winsize size;
  if (ioctl(ttyFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return 25;
  return size.ws_row;
}

void restore() {
  flush();
  restoreTerminal();
}

void removeOnSignal(void (*cleanup)()) {
  cleanupOnSignal = cleanup;
  installRestore();
}

void acceptStandardInputAsConsole() { standardInputAccepted = true; }

bool standardInputEchoes() { return isatty(STDIN_FILENO) == 1; }

int columns() {
  if (!present()) return 80;
  winsize size;
  if (ioctl(ttyFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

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
  const bool hadKeyMode = modeChanged;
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
  if (lineModeActive) tcsetattr(STDIN_FILENO, TCSANOW, &lineModeSettings);
  resumed = 1;
  if (resumeWakeWrite >= 0) {
    const char wake = 0;
    if (::write(resumeWakeWrite, &wake, 1) < 0) {
      // Full: a wake is waiting already.
    }
  }
  errno = savedErrno;
}

}  // namespace

void restoreOnSuspend(void (*redraw)()) {
  redrawAfterResume = redraw;
  struct sigaction current;
  if (sigaction(SIGTSTP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  makeWakePipe();
  installSuspendHandler();
}

}  // namespace console
