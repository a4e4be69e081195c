// The console's terminal on Linux: opening the controlling terminal (or
// standard input, for the customizer), its key mode, its size, and putting
// it back in its own mode and colours.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/full_screen.h"
#include "platform/posix/console_state.h"

namespace console {

using namespace detail;

namespace detail {

// Puts the terminal back: async-signal-safe, so the signal path can use it.
void restoreTerminal() {
  ConsoleState& c = state();
  if (c.ttyFd < 0) return;
  if (c.colorsSent) {
    static const char reset[] = "\x1b[0m";
    writeAll(c.ttyFd, reset, sizeof reset - 1);
    c.colorsSent = 0;
    c.sentForeground = -1;
    c.sentBackground = -1;
  }
  if (c.modeChanged) {
    tcsetattr(c.ttyFd, TCSANOW, &c.savedMode);
    c.modeChanged = 0;
  }
}

// Key mode: one byte at a time, no echo, CR kept as 13 (Enter), but ISIG
// kept so that Ctrl+C still ends the program. Output processing stays on, so
// a line feed still starts the next line at its first column.
void enterKeyMode() {
  ConsoleState& c = state();
  termios mode;
  if (tcgetattr(c.ttyFd, &mode) != 0) return;
  c.savedMode = mode;
  mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
  mode.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON));
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  if (tcsetattr(c.ttyFd, TCSANOW, &mode) == 0) c.modeChanged = 1;
}

namespace {

// Whether fd is the terminal opened as ttyFd: the controlling one, which
// /dev/tty reaches under a device number of its own, or the same device.
bool isTheTerminal(int fd, int ttyFd) {
  if (!isatty(fd)) return false;
  pid_t session = 0;
  if (ioctl(fd, TIOCGSID, &session) == 0 && session == getsid(0)) return true;
  struct stat output, terminal;
  return fstat(fd, &output) == 0 && fstat(ttyFd, &terminal) == 0 && output.st_rdev == terminal.st_rdev;
}

}  // namespace

void open() {
  ConsoleState& c = state();
  if (c.probed) return;
  c.probed = true;
  installRestore();
  c.ttyFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (c.ttyFd >= 0 && !isatty(c.ttyFd)) {
    ::close(c.ttyFd);
    c.ttyFd = -1;
  }
  if (c.ttyFd < 0 && c.standardInputAccepted && isatty(STDIN_FILENO))
    c.ttyFd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (c.ttyFd < 0) return;
  c.screen.fd = c.ttyFd;
  const char* terminalType = std::getenv("TERM");
  const char* noColor = std::getenv("NO_COLOR");
  c.escapesAllowed = !(terminalType && std::strcmp(terminalType, "dumb") == 0);
  c.colorsWanted = c.escapesAllowed && !(noColor && *noColor);
  c.standardOutputIsTerminal = isTheTerminal(STDOUT_FILENO, c.ttyFd);
  // With its output elsewhere (a pipe into less, say) the run leaves the
  // terminal's mode alone until it waits for a key: a pager that starts at
  // the same time must not save the key mode and give it back as its own.
  if (c.standardOutputIsTerminal) enterKeyMode();
}

void enterKeyModeForWait() {
  if (state().ttyFd >= 0 && !state().modeChanged) enterKeyMode();
}

}  // namespace detail

namespace {

// The terminal's size, or `unknown` where it reports none.
int terminalSize(unsigned short winsize::*field, int unknown) {
  if (!present()) return unknown;
  winsize size;
  if (ioctl(state().ttyFd, TIOCGWINSZ, &size) != 0 || size.*field == 0) return unknown;
  return size.*field;
}

}  // namespace

bool present() {
  open();
  return state().ttyFd >= 0;
}

bool standardOutputIsScreen() { return present() && state().standardOutputIsTerminal; }

bool positionsCursor() { return present() && state().escapesAllowed; }

int rows() { return terminalSize(&winsize::ws_row, 25); }

int columns() { return terminalSize(&winsize::ws_col, 80); }

void restore() {
  flush();
  restoreTerminal();
}

void acceptStandardInputAsConsole() { state().standardInputAccepted = true; }

bool standardInputEchoes() { return isatty(STDIN_FILENO) == 1; }

}  // namespace console
