// The console on Windows: the screen is the console's screen buffer
// (CONOUT$), written in UTF-16 with the PC colours as character
// attributes, which are the PC's own; the keyboard is the console's input
// (CONIN$), read as key events, a cursor or function key given as DOS
// gives it (0, then its scan code). Standard output and standard error are
// files in text mode: every line feed is written as CR LF. Ctrl+C and
// Ctrl+Break reach a handler that puts the console's colours and input mode
// back and removes what the file view would leave, and the run ends as
// Windows ends a program on Ctrl+C.
#include "platform/console.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"

namespace console {
namespace {

constexpr size_t kBufferSize = 8192;

HANDLE screenOut = INVALID_HANDLE_VALUE;
HANDLE keysIn = INVALID_HANDLE_VALUE;
bool probed = false;
WORD startAttributes = 0x07;
DWORD savedInputMode = 0;
bool inputModeChanged = false;
bool colorsWanted = true;
int wantedForeground = 7;
int wantedBackground = 0;
WORD sentAttributes = 0xFFFF;
bool colorsSent = false;
int pendingKey = -1;
void (*cleanupOnSignal)() = nullptr;

wchar_t screenText[kBufferSize];
size_t screenUsed = 0;

struct FileBuffer {
  DWORD which;
  size_t used = 0;
  char data[kBufferSize];
};
FileBuffer stdoutBuffer{STD_OUTPUT_HANDLE, 0, {}};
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

void flushScreen() {
  if (screenUsed > 0 && screenOut != INVALID_HANDLE_VALUE) {
    DWORD written;
    WriteConsoleW(screenOut, screenText, static_cast<DWORD>(screenUsed), &written, nullptr);
  }
  screenUsed = 0;
}

void flushStdout() {
  if (stdoutBuffer.used > 0 && stdoutError == 0)
    stdoutError = writeAll(GetStdHandle(stdoutBuffer.which), stdoutBuffer.data, stdoutBuffer.used);
  stdoutBuffer.used = 0;
}

// The console keeps the screen's colours, not the text's: a restore puts
// the attributes of the start back. Called from the Ctrl+C handler too.
void restoreConsole() {
  if (screenOut != INVALID_HANDLE_VALUE && colorsSent) {
    SetConsoleTextAttribute(screenOut, startAttributes);
    colorsSent = false;
    sentAttributes = 0xFFFF;
  }
  if (inputModeChanged) {
    SetConsoleMode(keysIn, savedInputMode);
    inputModeChanged = false;
  }
}

BOOL WINAPI onControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  restoreConsole();
  if (cleanupOnSignal) cleanupOnSignal();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

void restoreAtExit() {
  flush();
  restoreConsole();
}

void installRestore() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(restoreAtExit);
  SetConsoleCtrlHandler(onControl, TRUE);
}

void open() {
  if (probed) return;
  probed = true;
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
  screenOut = out;
  keysIn = in;
  startAttributes = info.wAttributes;
  const char* noColor = std::getenv("NO_COLOR");
  colorsWanted = !(noColor && *noColor);
  // Key mode: one key at a time, no echo; Ctrl+C still reaches the handler.
  savedInputMode = mode;
  if (SetConsoleMode(
          in, (mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT)) |
                  ENABLE_PROCESSED_INPUT))
    inputModeChanged = true;
}

bool window(SMALL_RECT& area) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!present() || !GetConsoleScreenBufferInfo(screenOut, &info)) return false;
  area = info.srWindow;
  return true;
}

void sendColors() {
  if (!colorsWanted) return;
  const WORD attributes =
      static_cast<WORD>((startAttributes & 0xFF00) | wantedBackground << 4 | wantedForeground);
  if (attributes == sentAttributes) return;
  flushScreen();
  SetConsoleTextAttribute(screenOut, attributes);
  sentAttributes = attributes;
  colorsSent = true;
}

void appendStdout(const char* data, size_t length) {
  flushScreen();
  for (size_t i = 0; i < length; ++i) {
    if (stdoutBuffer.used + 2 > kBufferSize) flushStdout();
    if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r')) stdoutBuffer.data[stdoutBuffer.used++] = '\r';
    stdoutBuffer.data[stdoutBuffer.used++] = data[i];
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

bool present() {
  open();
  return screenOut != INVALID_HANDLE_VALUE;
}

bool positionsCursor() { return present(); }

int rows() {
  SMALL_RECT area;
  return window(area) ? area.Bottom - area.Top + 1 : 25;
}

int columns() {
  SMALL_RECT area;
  return window(area) ? area.Right - area.Left + 1 : 80;
}

void writeScreen(const char* text, size_t length) {
  const bool screen = present();
  if (!screen) {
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

void setScreenForeground(int color) { wantedForeground = clampColor(color); }
void setScreenBackground(int color) { wantedBackground = clampColor(color); }

int startForeground() { return present() ? startAttributes & 0x0F : 7; }
int startBackground() { return present() ? (startAttributes >> 4) & 0x0F : 0; }

void clearScreen() {
  SMALL_RECT area;
  if (!window(area)) return;
  // DOS clears to the current colours.
  sendColors();
  flushScreen();
  CONSOLE_SCREEN_BUFFER_INFO info;
  GetConsoleScreenBufferInfo(screenOut, &info);
  const DWORD width = static_cast<DWORD>(area.Right - area.Left + 1);
  DWORD done;
  for (SHORT row = area.Top; row <= area.Bottom; ++row) {
    const COORD at{area.Left, row};
    FillConsoleOutputCharacterW(screenOut, L' ', width, at, &done);
    FillConsoleOutputAttribute(screenOut, info.wAttributes, width, at, &done);
  }
  SetConsoleCursorPosition(screenOut, COORD{area.Left, area.Top});
}

void moveCursor(int row, int column) {
  SMALL_RECT area;
  if (!window(area)) return;
  flushScreen();
  SetConsoleCursorPosition(
      screenOut, COORD{static_cast<SHORT>(area.Left + column - 1), static_cast<SHORT>(area.Top + row - 1)});
}

int readKey() {
  flush();
  if (pendingKey >= 0) {
    const int key = pendingKey;
    pendingKey = -1;
    return key;
  }
  if (!present()) return -1;
  for (;;) {
    INPUT_RECORD record;
    DWORD n = 0;
    if (!ReadConsoleInputW(keysIn, &record, 1, &n)) return -1;
    if (n == 0 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    const wchar_t c = key.uChar.UnicodeChar;
    if (c != 0) {
      if (c < 0x80) return c;
      const uint8_t b = cp437::fromUnicode(c);
      if (b) return b;
      continue;
    }
    // A key without a character: a cursor or function key as DOS gives
    // it, two codes; Shift, Ctrl and the like alone are no key.
    const int scan = scanCodeOf(key.wVirtualKeyCode);
    if (scan == 0) continue;
    pendingKey = scan;
    return 0;
  }
}

void discardWaitingKeys() {
  pendingKey = -1;
  if (present()) FlushConsoleInputBuffer(keysIn);
}

long readStandardInput(char* buffer, size_t size) {
  open();
  flush();
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  if (in != INVALID_HANDLE_VALUE && GetConsoleMode(in, &mode)) {
    // A line typed with echo and the console's own line editing, as DOS
    // reads standard input from the keyboard; CR LF becomes LF.
    SetConsoleMode(in, mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    wchar_t line[512];
    DWORD n = 0;
    const DWORD room = static_cast<DWORD>(size < 512 ? size : 512);
    const BOOL ok = ReadConsoleW(in, line, room, &n, nullptr);
    SetConsoleMode(in, mode);
    if (!ok) return -1;
    size_t used = 0;
    for (DWORD i = 0; i < n && used < size; ++i) {
      if (line[i] == L'\r') continue;
      if (line[i] == 0x1A) break;  // Ctrl+Z: the end of input
      const uint8_t b = line[i] < 0x80 ? static_cast<uint8_t>(line[i]) : cp437::fromUnicode(line[i]);
      buffer[used++] = static_cast<char>(b ? b : '_');
    }
    return static_cast<long>(used);
  }
  DWORD n = 0;
  if (!ReadFile(in, buffer, static_cast<DWORD>(size), &n, nullptr))
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  return static_cast<long>(n);
}

bool standardInputEchoes() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void writeStdout(const char* text, size_t length) {
  installRestore();
  appendStdout(text, length);
}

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
  while (end > 0 &&
         (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ' || text[end - 1] == '.'))
    --end;
  text[end] = 0;
  return text;
}

void flush() {
  flushScreen();
  flushStdout();
}

void removeOnSignal(void (*cleanup)()) {
  cleanupOnSignal = cleanup;
  installRestore();
}

void restore() {
  flush();
  restoreConsole();
}

// The console is the console: standard input needs no accepting.
void acceptStandardInputAsConsole() {}

// Windows stops no console program with Ctrl+Z.
void restoreOnSuspend(void (*)()) {}

}  // namespace console
