// The lister's line screen on Windows: the console's screen buffer
// (CONOUT$), written in UTF-16 with the PC colours as character
// attributes, which are the PC's own; keys from the console's input
// (CONIN$) as key events, a cursor or function key given as DOS gives it
// (0, then its scan code). Standard output and standard error are files in
// text mode: every line feed is written as CR LF, and screen text goes
// there as CP437, the console's own code, as under DOS.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/line_screen.h"
#include "platform/windows/console_state.h"

namespace console {

using namespace detail;

namespace detail {

ConsoleState& state() {
  static ConsoleState c;
  return c;
}

}  // namespace detail

namespace {

constexpr size_t kBufferSize = 8192;

wchar_t screenText[kBufferSize];
size_t screenUsed = 0;
char stdoutText[kBufferSize];
size_t stdoutUsed = 0;
int stdoutError = 0;

int writeAll(HANDLE h, const char* data, size_t length) {
  while (length > 0) {
    DWORD n = 0;
    const DWORD piece = length > (1u << 20) ? (1u << 20) : static_cast<DWORD>(length);
    if (!WriteFile(h, data, piece, &n, nullptr)) return static_cast<int>(GetLastError());
    if (n == 0) return ERROR_WRITE_FAULT;
    data += n;
    length -= n;
  }
  return 0;
}

void flushStdout() {
  if (stdoutUsed > 0 && stdoutError == 0)
    stdoutError = writeAll(GetStdHandle(STD_OUTPUT_HANDLE), stdoutText, stdoutUsed);
  stdoutUsed = 0;
}

bool window(SMALL_RECT& area) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!present() || !GetConsoleScreenBufferInfo(state().screenOut, &info)) return false;
  area = info.srWindow;
  return true;
}

void sendColors() {
  ConsoleState& c = state();
  if (!c.colorsWanted) return;
  const WORD attributes =
      static_cast<WORD>((c.startAttributes & 0xFF00) | c.wantedBackground << 4 | c.wantedForeground);
  if (attributes == c.sentAttributes) return;
  flushScreen();
  SetConsoleTextAttribute(c.screenOut, attributes);
  c.sentAttributes = attributes;
  c.colorsSent = 1;
}

// The screen and standard output may be the same console: what was written
// to the one goes out before anything written to the other.
void appendStdout(const char* data, size_t length) {
  flushScreen();
  for (size_t i = 0; i < length; ++i) {
    if (stdoutUsed + 2 > kBufferSize) flushStdout();
    if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r')) stdoutText[stdoutUsed++] = '\r';
    stdoutText[stdoutUsed++] = data[i];
  }
}

int clampColor(int color) { return color >= 0 && color <= 15 ? color : 15; }

// DOS scan codes of the cursor and function keys, by virtual key.
int scanCodeOf(WORD virtualKey) {
  switch (virtualKey) {
    case VK_UP:
      return 0x48;
    case VK_DOWN:
      return 0x50;
    case VK_LEFT:
      return 0x4B;
    case VK_RIGHT:
      return 0x4D;
    case VK_HOME:
      return 0x47;
    case VK_END:
      return 0x4F;
    case VK_PRIOR:
      return 0x49;
    case VK_NEXT:
      return 0x51;
    case VK_INSERT:
      return 0x52;
    case VK_DELETE:
      return 0x53;
    case VK_F11:
      return 0x85;
    case VK_F12:
      return 0x86;
    default:
      return virtualKey >= VK_F1 && virtualKey <= VK_F10 ? 0x3B + (virtualKey - VK_F1) : 0;
  }
}

}  // namespace

namespace detail {

void flushScreen() {
  ConsoleState& c = state();
  if (screenUsed > 0 && c.screenOut != INVALID_HANDLE_VALUE) {
    DWORD written;
    WriteConsoleW(c.screenOut, screenText, static_cast<DWORD>(screenUsed), &written, nullptr);
  }
  screenUsed = 0;
}

void restoreConsole() {
  ConsoleState& c = state();
  if (c.screenOut != INVALID_HANDLE_VALUE && InterlockedExchange(&c.colorsSent, 0)) {
    SetConsoleTextAttribute(c.screenOut, c.startAttributes);
    c.sentAttributes = 0xFFFF;
  }
  if (InterlockedExchange(&c.inputModeChanged, 0)) SetConsoleMode(c.keysIn, c.savedInputMode);
}

void open() {
  ConsoleState& c = state();
  if (c.probed) return;
  c.probed = true;
  installRestore();
  HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  DWORD mode;
  if (out == INVALID_HANDLE_VALUE || in == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out, &info) ||
      !GetConsoleMode(in, &mode)) {
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
    return;
  }
  c.screenOut = out;
  c.keysIn = in;
  c.startAttributes = info.wAttributes;
  const char* noColor = std::getenv("NO_COLOR");
  c.colorsWanted = !(noColor && *noColor);
  // Key mode: one key at a time, no echo; Ctrl+C still reaches the handler.
  c.savedInputMode = mode;
  if (SetConsoleMode(
          in, (mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT)) |
                  ENABLE_PROCESSED_INPUT))
    c.inputModeChanged = 1;
}

}  // namespace detail

bool present() {
  open();
  return state().screenOut != INVALID_HANDLE_VALUE;
}

// The standard output handle is the console itself (cmd's own window, not
// a file or a pipe): then the console answers its mode.
bool standardOutputIsScreen() {
  DWORD mode;
  return present() && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

int rows() {
  SMALL_RECT area;
  return window(area) ? area.Bottom - area.Top + 1 : 25;
}

void writeScreen(const char* text, size_t length) {
  if (!present()) {
    // The caller writes the plain form; keep only what a file can hold.
    for (size_t i = 0; i < length; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x20 || c == '\n' || c == '\r') appendStdout(text + i, 1);
    }
    return;
  }
  sendColors();
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (screenUsed == kBufferSize) flushScreen();
    // Control bytes other than CR and LF never reach the console.
    if (c < 0x80) {
      if (c >= 0x20 ? c != 0x7F : (c == '\n' || c == '\r')) screenText[screenUsed++] = c;
      continue;
    }
    screenText[screenUsed++] = static_cast<wchar_t>(cp437::highCharToUnicode(c));
  }
}

void setScreenForeground(int color) { state().wantedForeground = clampColor(color); }
void setScreenBackground(int color) { state().wantedBackground = clampColor(color); }

int startForeground() { return present() ? state().startAttributes & 0x0F : 7; }
int startBackground() { return present() ? (state().startAttributes >> 4) & 0x0F : 0; }

void clearScreen() {
  SMALL_RECT area;
  if (!window(area)) return;
  // DOS clears to the current colours.
  sendColors();
  flushScreen();
  const ConsoleState& c = state();
  CONSOLE_SCREEN_BUFFER_INFO info;
  GetConsoleScreenBufferInfo(c.screenOut, &info);
  const DWORD width = static_cast<DWORD>(area.Right - area.Left + 1);
  DWORD done;
  for (SHORT row = area.Top; row <= area.Bottom; ++row) {
    const COORD at{area.Left, row};
    FillConsoleOutputCharacterW(c.screenOut, L' ', width, at, &done);
    FillConsoleOutputAttribute(c.screenOut, info.wAttributes, width, at, &done);
  }
  SetConsoleCursorPosition(c.screenOut, COORD{area.Left, area.Top});
}

int readKey() {
  flush();
  ConsoleState& c = state();
  if (c.pendingKey >= 0) {
    const int key = c.pendingKey;
    c.pendingKey = -1;
    return key;
  }
  if (!present()) return -1;
  for (;;) {
    INPUT_RECORD record;
    DWORD n = 0;
    if (!ReadConsoleInputW(c.keysIn, &record, 1, &n)) return -1;
    if (n == 1 && record.EventType == WINDOW_BUFFER_SIZE_EVENT && c.resized) {
      c.resized();
      flush();
      continue;
    }
    if (n == 0 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    const wchar_t character = key.uChar.UnicodeChar;
    if (character != 0) {
      if (character < 0x80) return character;
      const uint8_t b = cp437::fromUnicode(character);
      if (b) return b;
      continue;
    }
    // A key without a character: a cursor or function key as DOS gives
    // it, two codes; Shift, Ctrl and the like alone are no key.
    const int scan = scanCodeOf(key.wVirtualKeyCode);
    if (scan == 0) continue;
    c.pendingKey = scan;
    return 0;
  }
}

void discardWaitingKeys() {
  state().pendingKey = -1;
  if (present()) FlushConsoleInputBuffer(state().keysIn);
}

// Nothing takes the console from a waiting program on Windows (no Ctrl+Z
// stop): the screen is never lost.
void redrawWhenLost(void (*)()) {}

void writeStdout(const char* text, size_t length) {
  installRestore();
  appendStdout(text, length);
}

void writeStdoutScreenText(const char* text, size_t length) { writeStdout(text, length); }

int standardOutputError() { return stdoutError; }

void writeStandardError(const char* text) {
  flush();
  std::string crlf;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n' && (p == text || p[-1] != '\r')) crlf += '\r';
    crlf += *p;
  }
  writeAll(GetStdHandle(STD_ERROR_HANDLE), crlf.data(), crlf.size());
}

const char* errorDescription(int hostError) {
  static char text[256];
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 static_cast<DWORD>(hostError), MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT),
                                 text, sizeof text, nullptr);
  if (n == 0) {
    std::snprintf(text, sizeof text, "Windows error %d", hostError);
    return text;
  }
  // The system's text ends its sentence and its line.
  size_t end = n;
  while (end > 0 && std::strchr("\r\n .", text[end - 1])) --end;
  text[end] = 0;
  return text;
}

void flush() {
  flushScreen();
  flushStdout();
}

void restore() {
  flush();
  restoreConsole();
}

}  // namespace console
