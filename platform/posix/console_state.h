// The console's one state (private to platform/posix/console*.cpp and
// process.cpp): the output buffers, the terminal and its saved mode, the
// colours sent, the key waiting to be read and the redraw after a stop.
// The signal handlers reach it too, so it holds fixed arrays and plain
// values only (no allocation), and every flag or number a handler changes
// is a volatile sig_atomic_t. The one other thing a handler writes, the
// terminal's own mode taken again after a continue, is written elsewhere
// only once, when the terminal is opened.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>

namespace console::detail {

constexpr size_t kBufferSize = 8192;

struct OutputBuffer {
  int fd;
  size_t used = 0;
  char data[kBufferSize];
};

struct ConsoleState {
  OutputBuffer screen{-1, 0, {}};
  OutputBuffer standardOutput{STDOUT_FILENO, 0, {}};
  // The first error of a write to standard output; once there is one,
  // nothing more is sent there (a full disk or a closed pipe takes nothing).
  // The screen's errors are not reported, as under DOS.
  int standardOutputError = 0;

  // The terminal, opened once on first use: the controlling one, or
  // standard input where the customizer accepts it and there is no other.
  bool probed = false;
  bool standardInputAccepted = false;
  int ttyFd = -1;
  // Standard output is that very terminal (the same device), found when it
  // is opened: the screen form is for it alone.
  bool standardOutputIsTerminal = false;
  volatile sig_atomic_t modeChanged = 0;
  termios savedMode{};
  // What the terminal is given, decided when it is opened: NO_COLOR (set and
  // not empty) asks for text without colour; a dumb terminal can neither
  // colour nor move the cursor, so it gets no escape sequence at all.
  bool colorsWanted = true;
  bool escapesAllowed = true;

  // Colours sent to the terminal; -1 until the first text in colour, so
  // that a run that never changes colour leaves the terminal untouched.
  int wantedForeground = 7;
  int wantedBackground = 0;
  volatile sig_atomic_t sentForeground = -1;
  volatile sig_atomic_t sentBackground = -1;
  volatile sig_atomic_t colorsSent = 0;

  // The second code of a two-code key (DOS gives 0 and a scan code for the
  // function and cursor keys); -1 when none is waiting.
  int pendingKey = -1;

  // The customizer's line reads of standard input: the mode a continue
  // after Ctrl+Z must give back while one is under way.
  volatile sig_atomic_t lineModeActive = 0;
  termios lineModeSettings{};

  // Set by the continue after a stop; the next wait for input redraws.
  volatile sig_atomic_t resumed = 0;
  void (*redrawAfterResume)() = nullptr;
  // A pipe that the continue writes a byte to, so that a key wait entered
  // just after it still wakes to redraw; -1 where none could be made.
  int resumeWakeRead = -1;
  int resumeWakeWrite = -1;

  // Set by a change of the terminal's size; the next wait for input has
  // the screen answer it. The wake pipe above wakes that wait too.
  volatile sig_atomic_t resized = 0;
  void (*redrawAfterResize)() = nullptr;

  // What an abrupt end removes first (the file view's unfinished files).
  void (*cleanupOnSignal)() = nullptr;
};

// The one console of the process (console.cpp).
ConsoleState& state();

// Output (console.cpp): async-signal-safe.
// The host error number of a failed write, 0 when all was written.
int writeAll(int fd, const char* data, size_t length);

// The terminal (console_terminal.cpp).
void open();
void restoreTerminal();  // async-signal-safe
void enterKeyMode();     // async-signal-safe
// Before a wait for a key: the key mode, where open() left it for later.
void enterKeyModeForWait();

// Every way out restores the terminal (process.cpp).
void installRestore();

// Keys (console_keys.cpp).
void serviceResume();

// A change of the terminal's size (console_resize.cpp): noted by the signal,
// served from the waits for input like a continue.
void serviceResize();
// The pipe that wakes a wait for input; false where none could be made.
bool makeWakePipe();
// Wakes a wait for input through that pipe; async-signal-safe.
void wakeWaitForInput();

}  // namespace console::detail
