// The console over a Unix terminal: the controlling terminal stands for the
// PC screen and keyboard, standard output for DOS's standard output. Output
// is buffered in fixed arrays (no allocation, so the out-of-memory report can
// still be printed) and flushed before every key wait and at exit.
#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"

namespace console {
namespace {

constexpr size_t kBufferSize = 8192;

struct OutputBuffer {
  int fd;
  size_t used = 0;
  char data[kBufferSize];
};

OutputBuffer screenBuffer{-1, 0, {}};
OutputBuffer stdoutBuffer{STDOUT_FILENO, 0, {}};

bool probed = false;
int ttyFd = -1;
bool modeChanged = false;
termios savedMode;
// Colours sent to the terminal; -1 until the first text in colour, so that a
// run that never changes colour leaves the terminal untouched.
int wantedForeground = 7;
int wantedBackground = 0;
int sentForeground = -1;
int sentBackground = -1;
bool colorsSent = false;
// What the terminal is given, decided when it is opened: NO_COLOR (set and
// not empty) asks for text without colour; a dumb terminal can neither
// colour nor move the cursor, so it gets no escape sequence at all.
bool colorsWanted = true;
bool escapesAllowed = true;
// The second code of a two-code key (DOS gives 0 and a scan code for the
// function and cursor keys); -1 when none is waiting.
int pendingKey = -1;
// The customizer's additions: standard input as the console where there is
// no controlling terminal, the line mode of a read of standard input, and the
// redraw after the program was stopped with Ctrl+Z and continued.
bool standardInputAccepted = false;
volatile sig_atomic_t lineModeActive = 0;
termios lineModeSettings;
volatile sig_atomic_t resumed = 0;
void (*redrawAfterResume)() = nullptr;

void writeAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // write errors are not reported, as under DOS
    data += n;
    length -= static_cast<size_t>(n);
  }
}

void flushBuffer(OutputBuffer& buffer) {
  if (buffer.used > 0 && buffer.fd >= 0) writeAll(buffer.fd, buffer.data, buffer.used);
  buffer.used = 0;
}

// The screen and standard output may be the same terminal: whatever was
// written to the one goes out before anything written to the other.
void append(OutputBuffer& buffer, OutputBuffer& other, const char* data, size_t length) {
  flushBuffer(other);
  while (length > 0) {
    if (buffer.used == kBufferSize) flushBuffer(buffer);
    const size_t room = kBufferSize - buffer.used;
    const size_t n = length < room ? length : room;
    std::memcpy(buffer.data + buffer.used, data, n);
    buffer.used += n;
    data += n;
    length -= n;
  }
}

void appendScreen(const char* data, size_t length) { append(screenBuffer, stdoutBuffer, data, length); }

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
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
  errno = savedErrno;
}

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

// PC colour numbers in SGR order: the PC counts blue, green, red as bits
// 0, 1, 2; ANSI counts red, green, blue.
int sgrColor(int color, bool background) {
  static const int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int base = (color & 8) ? (background ? 100 : 90) : (background ? 40 : 30);
  return base + kAnsiOrder[color & 7];
}

void sendColors() {
  if (!colorsWanted) return;
  if (wantedForeground == sentForeground && wantedBackground == sentBackground) return;
  char sequence[24];
  const int n = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dm", sgrColor(wantedForeground, false),
                              sgrColor(wantedBackground, true));
  appendScreen(sequence, static_cast<size_t>(n));
  sentForeground = wantedForeground;
  sentBackground = wantedBackground;
  colorsSent = true;
}

int clampColor(int color) { return color >= 0 && color <= 15 ? color : 15; }

// After Ctrl+Z and a continue, the screen shows whatever the shell left on
// it; the wait that was interrupted has it drawn again.
void serviceResume() {
  if (!resumed) return;
  resumed = 0;
  if (redrawAfterResume) redrawAfterResume();
  flush();
}

int readByte() {
  unsigned char byte;
  for (;;) {
    const ssize_t n = ::read(ttyFd, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) {
      serviceResume();
      continue;
    }
    return -1;
  }
}

bool byteWaiting() {
  pollfd p{ttyFd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

// The DOS scan code of a terminal key sequence (the final byte of ESC [ ...
// or ESC O ..., with the first number of the parameters).
int scanCode(char final, int number) {
  switch (final) {
    case 'A':
      return 0x48;  // up
    case 'B':
      return 0x50;  // down
    case 'C':
      return 0x4D;  // right
    case 'D':
      return 0x4B;  // left
    case 'H':
      return 0x47;  // home
    case 'F':
      return 0x4F;  // end
    case 'P':
      return 0x3B;  // F1
    case 'Q':
      return 0x3C;  // F2
    case 'R':
      return 0x3D;  // F3
    case 'S':
      return 0x3E;  // F4
    case '~':
      switch (number) {
        case 1:
        case 7:
          return 0x47;
        case 2:
          return 0x52;
        case 3:
          return 0x53;
        case 4:
        case 8:
          return 0x4F;
        case 5:
          return 0x49;
        case 6:
          return 0x51;
        case 15:
          return 0x3F;
        case 17:
          return 0x40;
        case 18:
          return 0x41;
        case 19:
          return 0x42;
        case 20:
          return 0x43;
        case 21:
          return 0x44;
        case 23:
          return 0x85;
        case 24:
          return 0x86;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// A terminal sends a function or cursor key as an escape sequence that
// arrives in one piece. DOS delivers such a key as two codes, 0 and its scan
// code; reading the sequence whole keeps its letters (the P of F1, the Q of
// F2) from being taken as answers of their own.
int readEscapeKey() {
  if (!byteWaiting()) return 27;  // the Esc key alone
  const int introducer = readByte();
  if (introducer != '[' && introducer != 'O') {
    if (introducer >= 0) pendingKey = introducer;  // Alt+key: ESC, then the key
    return 27;
  }
  int number = 0;
  int final = 0;
  while (byteWaiting()) {
    const int b = readByte();
    if (b < 0) break;
    if (b >= '0' && b <= '9') {
      if (number < 1000) number = number * 10 + (b - '0');
      continue;
    }
    if (b >= 0x20 && b <= 0x3F) continue;  // parameters and intermediates
    final = b;
    break;
  }
  pendingKey = scanCode(static_cast<char>(final), number);
  return 0;
}

}  // namespace

bool present() {
  open();
  return ttyFd >= 0;
}

int rows() {
  if (!present()) return 25;
  winsize size;
  if (ioctl(ttyFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return 25;
  return size.ws_row;
}

void writeScreen(const char* text, size_t length) {
  if (!present()) {
    // No screen: the caller writes the plain form; keep only what a file can hold.
    for (size_t i = 0; i < length; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x20 || c == '\n' || c == '\r') append(stdoutBuffer, screenBuffer, text + i, 1);
    }
    return;
  }
  sendColors();
  char utf8[4];
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      // Control bytes other than CR and LF never reach the terminal: no
      // name can move the cursor or start an escape sequence.
      if (c >= 0x20 ? c != 0x7F : (c == '\n' || c == '\r')) appendScreen(text + i, 1);
      continue;
    }
    const uint32_t cp = cp437::highCharToUnicode(c);
    size_t n;
    if (cp < 0x800) {
      utf8[0] = static_cast<char>(0xC0 | (cp >> 6));
      utf8[1] = static_cast<char>(0x80 | (cp & 0x3F));
      n = 2;
    } else {
      utf8[0] = static_cast<char>(0xE0 | (cp >> 12));
      utf8[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      utf8[2] = static_cast<char>(0x80 | (cp & 0x3F));
      n = 3;
    }
    appendScreen(utf8, n);
  }
}

void setScreenForeground(int color) { wantedForeground = clampColor(color); }
void setScreenBackground(int color) { wantedBackground = clampColor(color); }

int startForeground() { return 7; }
int startBackground() { return 0; }

void clearScreen() {
  if (!present() || !escapesAllowed) return;
  // DOS clears to the current colours: the background must be sent first.
  sendColors();
  static const char clear[] = "\x1b[H\x1b[2J";
  appendScreen(clear, sizeof clear - 1);
}

int readKey() {
  flush();
  if (pendingKey >= 0) {
    const int key = pendingKey;
    pendingKey = -1;
    return key;
  }
  if (!present()) return -1;
  const int key = readByte();
  if (key == 27) return readEscapeKey();
  return key;
}

void discardWaitingKeys() {
  pendingKey = -1;
  if (present()) tcflush(ttyFd, TCIFLUSH);
}

void writeStdout(const char* text, size_t length) {
  installRestore();
  append(stdoutBuffer, screenBuffer, text, length);
}

void flush() {
  flushBuffer(screenBuffer);
  flushBuffer(stdoutBuffer);
}

void restore() {
  flush();
  restoreTerminal();
}

void acceptStandardInputAsConsole() { standardInputAccepted = true; }

int columns() {
  if (!present()) return 80;
  winsize size;
  if (ioctl(ttyFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

void moveCursor(int row, int column) {
  if (!present()) return;
  char sequence[24];
  const int n = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row, column);
  appendScreen(sequence, static_cast<size_t>(n));
}

long readStandardInput(char* buffer, size_t size) {
  open();
  // The line mode is set before the prompt is flushed: keys typed as soon as
  // the prompt shows are then already read as a line, with echo.
  termios keyMode;
  bool switched = false;
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &keyMode) == 0) {
    lineModeSettings = keyMode;
    lineModeSettings.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG;
    lineModeSettings.c_iflag |= ICRNL;
    lineModeSettings.c_iflag &= static_cast<tcflag_t>(~(INLCR | IGNCR));
    switched = tcsetattr(STDIN_FILENO, TCSANOW, &lineModeSettings) == 0;
    lineModeActive = switched;
  }
  flush();
  ssize_t n;
  for (;;) {
    n = ::read(STDIN_FILENO, buffer, size);
    if (n < 0 && errno == EINTR) {
      serviceResume();
      continue;
    }
    break;
  }
  if (switched) {
    lineModeActive = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &keyMode);
  }
  return static_cast<long>(n);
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
  errno = savedErrno;
}

}  // namespace

void restoreOnSuspend(void (*redraw)()) {
  redrawAfterResume = redraw;
  struct sigaction current;
  if (sigaction(SIGTSTP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  installSuspendHandler();
}

}  // namespace console
