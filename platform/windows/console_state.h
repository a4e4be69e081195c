// State that the Windows console's parts share (private to
// platform/windows/console.cpp, full_screen.cpp and process.cpp): the
// console's handles, its attributes and input mode as found, and the
// colours sent.
#pragma once

#include <windows.h>

namespace console::detail {

struct ConsoleState {
  HANDLE screenOut = INVALID_HANDLE_VALUE;
  HANDLE keysIn = INVALID_HANDLE_VALUE;
  bool probed = false;
  WORD startAttributes = 0x07;
  DWORD savedInputMode = 0;
  volatile LONG inputModeChanged = 0;
  volatile LONG colorsSent = 0;
  bool colorsWanted = true;
  int wantedForeground = 7;
  int wantedBackground = 0;
  WORD sentAttributes = 0xFFFF;
  int pendingKey = -1;
  // Called from a key wait when the console's size changed.
  void (*resized)() = nullptr;
};
ConsoleState& state();

// Opens the console once (console.cpp).
void open();
// Sends the screen text buffered so far (console.cpp).
void flushScreen();
// Puts the console's colours and input mode back; safe from the Ctrl+C
// handler's thread (console.cpp).
void restoreConsole();
// Has every way out of the program restore the console (process.cpp).
void installRestore();

}  // namespace console::detail
