// The console's output on Linux: the screen (the controlling terminal, CP437
// drawn as UTF-8 in the PC colours) and standard output and error. Output is
// buffered in fixed arrays (no allocation, so the out-of-memory report can
// still be printed) and flushed before every key wait and at exit. Owns the
// console's one state (console_state.h).
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "platform/full_screen.h"
#include "platform/posix/console_state.h"

namespace console {

using namespace detail;

namespace detail {

namespace {

// Constant-initialized: it is there before any constructor runs and while a
// signal handler reads it.
constinit ConsoleState theConsole;

}  // namespace

ConsoleState& state() { return theConsole; }

int writeAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data += n;
    length -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace detail

namespace {

void flushBuffer(OutputBuffer& buffer) {
  ConsoleState& c = state();
  if (buffer.used > 0 && buffer.fd >= 0) {
    if (&buffer != &c.standardOutput) {
      writeAll(buffer.fd, buffer.data, buffer.used);
    } else if (c.standardOutputError == 0) {
      c.standardOutputError = writeAll(buffer.fd, buffer.data, buffer.used);
    }
  }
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

void appendScreen(const char* data, size_t length) {
  append(state().screen, state().standardOutput, data, length);
}

// PC colour numbers in SGR order: the PC counts blue, green, red as bits
// 0, 1, 2; ANSI counts red, green, blue.
int sgrColor(int color, bool background) {
  static const int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int base = (color & 8) ? (background ? 100 : 90) : (background ? 40 : 30);
  return base + kAnsiOrder[color & 7];
}

void sendColors() {
  ConsoleState& c = state();
  if (!c.colorsWanted) return;
  if (c.wantedForeground == c.sentForeground && c.wantedBackground == c.sentBackground) return;
  char sequence[24];
  const int n = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dm", sgrColor(c.wantedForeground, false),
                              sgrColor(c.wantedBackground, true));
  appendScreen(sequence, static_cast<size_t>(n));
  c.sentForeground = c.wantedForeground;
  c.sentBackground = c.wantedBackground;
  c.colorsSent = 1;
}

int clampColor(int color) { return color >= 0 && color <= 15 ? color : 15; }

}  // namespace

void writeScreen(const char* text, size_t length) {
  // The text is turned into what reaches the terminal (or, without a
  // screen, the file) in a local run, which goes to the buffer in one
  // piece: no call per byte.
  const bool screen = present();
  if (screen) sendColors();
  char run[1024];
  size_t used = 0;
  const auto send = [&] {
    if (screen)
      appendScreen(run, used);
    else
      append(state().standardOutput, state().screen, run, used);
    used = 0;
  };
  for (size_t i = 0; i < length; ++i) {
    if (used > sizeof run - 3) send();
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!screen) {
      // The caller writes the plain form; keep only what a file can hold.
      if (c >= 0x20 || c == '\n' || c == '\r') run[used++] = static_cast<char>(c);
      continue;
    }
    if (c < 0x80) {
      // Control bytes other than CR and LF never reach the terminal: no
      // name can move the cursor or start an escape sequence.
      if (c >= 0x20 ? c != 0x7F : (c == '\n' || c == '\r')) run[used++] = static_cast<char>(c);
      continue;
    }
    used += cp437::highCharToUtf8(c, run + used);
  }
  if (used > 0) send();
}

void setScreenForeground(int color) { state().wantedForeground = clampColor(color); }
void setScreenBackground(int color) { state().wantedBackground = clampColor(color); }

int startForeground() { return 7; }
int startBackground() { return 0; }

void clearScreen() {
  if (!present() || !state().escapesAllowed) return;
  // DOS clears to the current colours: the background must be sent first.
  sendColors();
  static const char clear[] = "\x1b[H\x1b[2J";
  appendScreen(clear, sizeof clear - 1);
}

namespace {
bool restoreInstalled = false;

// Everything but the common case: the first write (which installs the
// restore), a full buffer, the screen's text waiting. Apart, so that the
// common case saves no registers for calls it does not make.
__attribute__((noinline)) void writeStdoutSlowly(const char* text, size_t length) {
  installRestore();
  restoreInstalled = true;
  append(theConsole.standardOutput, theConsole.screen, text, length);
}
}  // namespace

void writeStdout(const char* text, size_t length) {
  // The lister writes a few bytes at a time, millions of times a run: the
  // common case, a piece that fits with nothing of the screen's waiting,
  // is one copy.
  OutputBuffer& out = theConsole.standardOutput;
  if (restoreInstalled && theConsole.screen.used == 0 && length <= kBufferSize - out.used) {
    std::memcpy(out.data + out.used, text, length);
    out.used += length;
    return;
  }
  writeStdoutSlowly(text, length);
}

// A Linux terminal takes UTF-8: each CP437 byte above 7Fh becomes its
// character's two or three bytes.
void writeStdoutScreenText(const char* text, size_t length) {
  char piece[768];
  size_t used = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      piece[used++] = static_cast<char>(c);
    } else {
      used += cp437::highCharToUtf8(c, piece + used);
    }
    if (used > sizeof piece - 4) {
      writeStdout(piece, used);
      used = 0;
    }
  }
  writeStdout(piece, used);
}

void flush() {
  flushBuffer(state().screen);
  flushBuffer(state().standardOutput);
}

void writeStandardError(const char* text) {
  flush();
  writeAll(STDERR_FILENO, text, std::strlen(text));
}

int standardOutputError() { return state().standardOutputError; }

const char* errorDescription(int hostError) { return std::strerror(hostError); }

void moveCursor(int row, int column) {
  if (!present()) return;
  char sequence[24];
  const int n = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row, column);
  appendScreen(sequence, static_cast<size_t>(n));
}

}  // namespace console
