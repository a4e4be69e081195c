// The console's keyboard on Linux: keys read one at a time in key mode, a
// terminal's escape sequences decoded into DOS's two-code keys, and standard
// input read as a line where the customizer asks for it.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/full_screen.h"
#include "platform/posix/console_state.h"

namespace console {

using namespace detail;

namespace detail {

// After Ctrl+Z and a continue, the screen shows whatever the shell left on
// it; the wait that was interrupted has it drawn again.
void serviceResume() {
  ConsoleState& c = state();
  if (!c.resumed) return;
  c.resumed = 0;
  if (c.redrawAfterResume) c.redrawAfterResume();
  flush();
}

}  // namespace detail

namespace {

// Waits until the terminal has a byte. A continue after Ctrl+Z wakes the
// wait too, also one that came before the wait began (before the read, the
// signal interrupts nothing), and the screen is drawn again.
void awaitTerminal() {
  const ConsoleState& c = state();
  if (c.resumeWakeRead < 0) return;
  for (;;) {
    pollfd waits[2] = {{c.ttyFd, POLLIN, 0}, {c.resumeWakeRead, POLLIN, 0}};
    const int ready = poll(waits, 2, -1);
    if (ready < 0 && errno != EINTR) return;
    if (ready > 0 && (waits[1].revents & POLLIN)) {
      char wakes[16];
      while (::read(c.resumeWakeRead, wakes, sizeof wakes) > 0) {
      }
    }
    serviceResume();
    serviceResize();
    if (ready > 0 && waits[0].revents) return;
  }
}

int readByte() {
  unsigned char byte;
  for (;;) {
    awaitTerminal();
    const ssize_t n = ::read(state().ttyFd, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) {
      serviceResume();
      serviceResize();
      continue;
    }
    return -1;
  }
}

bool byteWaiting() {
  pollfd p{state().ttyFd, POLLIN, 0};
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
    if (introducer >= 0) state().pendingKey = introducer;  // Alt+key: ESC, then the key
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
  state().pendingKey = scanCode(static_cast<char>(final), number);
  return 0;
}

}  // namespace

int readKey() {
  flush();
  ConsoleState& c = state();
  if (c.pendingKey >= 0) {
    const int key = c.pendingKey;
    c.pendingKey = -1;
    return key;
  }
  if (!present()) return -1;
  enterKeyModeForWait();
  const int key = readByte();
  if (key == 27) return readEscapeKey();
  return key;
}

void discardWaitingKeys() {
  state().pendingKey = -1;
  if (present()) tcflush(state().ttyFd, TCIFLUSH);
}

long readStandardInput(char* buffer, size_t size) {
  open();
  ConsoleState& c = state();
  // The line mode is set before the prompt is flushed: keys typed as soon as
  // the prompt shows are then already read as a line, with echo.
  termios keyMode;
  bool switched = false;
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &keyMode) == 0) {
    c.lineModeSettings = keyMode;
    c.lineModeSettings.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG;
    c.lineModeSettings.c_iflag |= ICRNL;
    c.lineModeSettings.c_iflag &= static_cast<tcflag_t>(~(INLCR | IGNCR));
    switched = tcsetattr(STDIN_FILENO, TCSANOW, &c.lineModeSettings) == 0;
    c.lineModeActive = switched;
  }
  flush();
  ssize_t n;
  for (;;) {
    n = ::read(STDIN_FILENO, buffer, size);
    if (n < 0 && errno == EINTR) {
      serviceResume();
      serviceResize();
      continue;
    }
    break;
  }
  if (switched) {
    c.lineModeActive = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &keyMode);
  }
  return static_cast<long>(n);
}

}  // namespace console
