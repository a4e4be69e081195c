// The console under DOS, for both the line screen and the full screen: the
// PC text screen written directly (B800h, or B000h in monochrome mode) with
// the BIOS cursor (INT 10h), keys from the BIOS (INT 16h), and standard
// output through DOS (handle 1), buffered in the data segment's first 64 KB.
#include <string.h>

#include "dos/runtime/dos_calls.h"
#include "platform/full_screen.h"
#include "platform/msdos/errors.h"

namespace console {
namespace {

using dos_calls::near;

char stdoutBuffer[512];
size_t stdoutUsed = 0;
int presentState = -1;
int foreground = 7;
int background = 0;
int pendingKey = -1;
// The cursor while the screen is written; re-read from the BIOS whenever
// DOS may have moved it (after standard output reached the console).
bool cursorKnown = false;
int cursorRow = 0;
int cursorColumn = 0;
// After the last column the cursor stays on it until the next character,
// as a terminal's automatic margin does, so that a line of the screen's
// full width and its line end take one row, as on Linux, not two.
bool wrapPending = false;

uint16_t videoSegment() { return dos_calls::peek8(0x40, 0x49) == 7 ? 0xB000 : 0xB800; }

int stdoutError = 0;

void settleWrap(char next = 0);

// After the first failure nothing more is written to standard output.
void flushStdout() {
  if (stdoutUsed == 0) return;
  settleWrap(stdoutBuffer[0]);
  if (stdoutError == 0) stdoutError = dos::writeHandle(1, stdoutBuffer, stdoutUsed);
  stdoutUsed = 0;
  cursorKnown = false;
}

void readCursor() {
  if (cursorKnown) return;
  DosRegisters r;
  r.eax = 0x0300;
  dos_int10(&r);
  cursorRow = r.dx() >> 8;
  cursorColumn = r.dx() & 0xFF;
  cursorKnown = true;
  wrapPending = false;
}

void placeCursor() {
  if (!cursorKnown) return;
  DosRegisters r;
  r.eax = 0x0200;
  r.edx = static_cast<uint32_t>(cursorRow << 8 | cursorColumn);
  dos_int10(&r);
}

uint8_t attribute() { return static_cast<uint8_t>(background << 4 | foreground); }

void scrollUp() {
  DosRegisters r;
  r.eax = 0x0601;
  r.ebx = uint32_t{attribute()} << 8;
  r.ecx = 0;
  r.edx = static_cast<uint32_t>((rows() - 1) << 8 | (columns() - 1));
  dos_int10(&r);
}

void newLine() {
  cursorColumn = 0;
  wrapPending = false;
  if (cursorRow + 1 < rows())
    ++cursorRow;
  else
    scrollUp();
}

// DOS writes at the BIOS cursor, which knows nothing of a wrap still to
// come: it is made before DOS writes or echoes anything. Text that starts
// with a line end takes the place of the wrap, as on a terminal, where a
// CR or LF after the last column moves no further than without it.
void settleWrap(char next) {
  if (!wrapPending) return;
  wrapPending = false;
  if (next == '\r' || next == '\n') return;
  newLine();
  placeCursor();
}

int clampColor(int color) { return color >= 0 && color <= 15 ? color : 15; }

}  // namespace

// Standard output at the console device (IOCTL 4400h: a character device
// that is the console's output): the screen is there. Redirected to a file
// or a device other than the console, the listing goes there in plain form.
bool present() {
  if (presentState < 0) {
    DosRegisters r;
    r.eax = 0x4400;
    r.ebx = 1;
    dos_int21(&r);
    presentState = !r.carry() && (r.dx() & 0x82) == 0x82;
  }
  return presentState == 1;
}

// The console is found only at standard output.
bool standardOutputIsScreen() { return present(); }

// The screen is written directly: the cursor goes wherever it is put.
bool positionsCursor() { return present(); }

int rows() {
  const int lastRow = dos_calls::peek8(0x40, 0x84);
  return lastRow >= 24 ? lastRow + 1 : 25;
}

int columns() {
  const int n = dos_calls::peek16(0x40, 0x4A);
  return n >= 40 ? n : 80;
}

void writeScreen(const char* text, size_t length) {
  if (!present()) {
    for (size_t i = 0; i < length; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x20 || c == '\n' || c == '\r') writeStdout(text + i, 1);
    }
    return;
  }
  flushStdout();
  readCursor();
  const uint16_t segment = videoSegment();
  const int width = columns();
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      cursorColumn = 0;
      wrapPending = false;
    } else if (c == '\n') {
      newLine();
    } else if (c >= 0x20 && c != 0x7F) {
      // Control bytes never reach the screen, as no name may place one there.
      if (wrapPending) newLine();
      const uint16_t cell = static_cast<uint16_t>(attribute() << 8 | c);
      dos_calls::poke16(segment, static_cast<uint16_t>((cursorRow * width + cursorColumn) * 2), cell);
      if (cursorColumn + 1 == width)
        wrapPending = true;
      else
        ++cursorColumn;
    }
  }
  placeCursor();
}

void setScreenForeground(int color) { foreground = clampColor(color); }
void setScreenBackground(int color) { background = clampColor(color); }

// The colours of the cell under the cursor: what DOS's prompt left there.
int startForeground() {
  if (!present()) return 7;
  readCursor();
  const uint8_t a =
      dos_calls::peek8(videoSegment(), static_cast<uint16_t>((cursorRow * columns() + cursorColumn) * 2 + 1));
  return a & 0x0F;
}

int startBackground() {
  if (!present()) return 0;
  readCursor();
  const uint8_t a =
      dos_calls::peek8(videoSegment(), static_cast<uint16_t>((cursorRow * columns() + cursorColumn) * 2 + 1));
  return a >> 4 & 0x07;
}

void clearScreen() {
  if (!present()) return;
  flushStdout();
  DosRegisters r;
  r.eax = 0x0600;
  r.ebx = uint32_t{attribute()} << 8;
  r.ecx = 0;
  r.edx = static_cast<uint32_t>((rows() - 1) << 8 | (columns() - 1));
  dos_int10(&r);
  cursorRow = 0;
  cursorColumn = 0;
  cursorKnown = true;
  wrapPending = false;
  placeCursor();
}

// A function or cursor key comes from the BIOS as 0 (or E0h) with its scan
// code; it is answered as 0 and the scan code at the next call, as DOS does.
int readKey() {
  flush();
  if (pendingKey >= 0) {
    const int key = pendingKey;
    pendingKey = -1;
    return key;
  }
  DosRegisters r;
  r.eax = 0x1000;
  dos_int16(&r);
  const uint8_t ascii = r.al();
  const uint8_t scan = r.ah();
  if ((ascii == 0 || ascii == 0xE0) && scan != 0) {
    pendingKey = scan;
    return 0;
  }
  return ascii;
}

void discardWaitingKeys() {
  pendingKey = -1;
  for (;;) {
    DosRegisters r;
    r.eax = 0x1100;
    dos_int16(&r);
    if (r.zero()) return;
    r = DosRegisters();
    r.eax = 0x1000;
    dos_int16(&r);
  }
}

void writeStdout(const char* text, size_t length) {
  while (length > 0) {
    if (stdoutUsed == sizeof stdoutBuffer) flushStdout();
    const size_t room = sizeof stdoutBuffer - stdoutUsed;
    const size_t n = length < room ? length : room;
    memcpy(stdoutBuffer + stdoutUsed, text, n);
    stdoutUsed += n;
    text += n;
    length -= n;
  }
}

// The DOS console shows CP437: the bytes go as they are.
void writeStdoutScreenText(const char* text, size_t length) { writeStdout(text, length); }

void flush() { flushStdout(); }

int standardOutputError() { return stdoutError; }

// Sent in pieces through a buffer of the first 64 KB, where DOS reaches it.
void writeStandardError(const char* text) {
  flush();
  settleWrap(text[0]);
  static char piece[128];
  for (size_t length = strlen(text); length > 0;) {
    const size_t n = length < sizeof piece ? length : sizeof piece;
    memcpy(piece, text, n);
    if (dos::writeHandle(2, piece, n) != 0) break;
    text += n;
    length -= n;
  }
  cursorKnown = false;
}

const char* errorDescription(int hostError) { return dos::errorText(hostError); }

// The runtime's exit and Ctrl+Break paths call it (platform/msdos/process.cpp).
void restore() {
  flush();
  settleWrap();
}

// The console is CON, always there: standard input is never needed in its
// place.
void acceptStandardInputAsConsole() {}

void moveCursor(int row, int column) {
  if (!present()) return;
  flushStdout();
  cursorRow = row - 1;
  cursorColumn = column - 1;
  cursorKnown = true;
  wrapPending = false;
  placeCursor();
}

long readStandardInput(char* buffer, size_t size) {
  flush();
  settleWrap();
  static char piece[256];
  DosRegisters r;
  r.eax = 0x3F00;
  r.ebx = 0;
  r.ecx = static_cast<uint32_t>(size < sizeof piece ? size : sizeof piece);
  r.edx = near(piece);
  dos_int21(&r);
  // DOS may have echoed, even where the read failed.
  cursorKnown = false;
  if (r.carry()) return -1;
  memcpy(buffer, piece, r.ax());
  return r.ax();
}

// Standard input is the keyboard when it is the console's input device.
bool standardInputEchoes() {
  DosRegisters r;
  r.eax = 0x4400;
  r.ebx = 0;
  dos_int21(&r);
  return !r.carry() && (r.dx() & 0x81) == 0x81;
}

// DOS runs one program at a time and stops none: nothing else writes over
// the screen while this one waits, so it is never lost.
void redrawWhenLost(void (*)()) {}

// The PC screen keeps its size while a program runs.
void onResize(void (*)()) {}

}  // namespace console
