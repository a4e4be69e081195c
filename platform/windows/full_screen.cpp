// The customizer's full screen on Windows, beyond the line screen: the
// cursor put anywhere in the console's window, its width, and standard
// input read as lines typed with the console's own editing.
#include "platform/full_screen.h"

#include <windows.h>

#include "platform/cp437.h"
#include "platform/windows/console_state.h"

namespace console {

using namespace detail;

// The console is the console: standard input needs no accepting.
void acceptStandardInputAsConsole() {}

bool positionsCursor() { return present(); }

int columns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!present() || !GetConsoleScreenBufferInfo(state().screenOut, &info)) return 80;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

void moveCursor(int row, int column) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!present() || !GetConsoleScreenBufferInfo(state().screenOut, &info)) return;
  flushScreen();
  SetConsoleCursorPosition(state().screenOut, COORD{static_cast<SHORT>(info.srWindow.Left + column - 1),
                                                    static_cast<SHORT>(info.srWindow.Top + row - 1)});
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

// The console reports a change of its buffer's size as an input event
// once asked to: the key wait calls `resized` for it.
void onResize(void (*resized)()) {
  state().resized = resized;
  DWORD mode;
  if (present() && GetConsoleMode(state().keysIn, &mode))
    SetConsoleMode(state().keysIn, mode | ENABLE_WINDOW_INPUT);
}

bool standardInputEchoes() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

}  // namespace console
