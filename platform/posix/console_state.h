// State that the console's parts share (private to platform/posix/console*.cpp):
// the output buffers, the terminal and its saved mode, the colours sent, the
// key waiting to be read and the redraw after Ctrl+Z.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>

namespace console::detail {

constexpr size_t kBufferSize = 8192;

struct OutputBuffer {
  int fd;
  size_t used = 0;
  char data[kBufferSize];
};

extern OutputBuffer screenBuffer;
extern OutputBuffer stdoutBuffer;

extern int ttyFd;
extern bool modeChanged;
extern termios savedMode;
// Colours sent to the terminal; -1 until the first text in colour, so that a
// run that never changes colour leaves the terminal untouched.
extern int wantedForeground;
extern int wantedBackground;
extern int sentForeground;
extern int sentBackground;
extern bool colorsSent;
// What the terminal is given, decided when it is opened: NO_COLOR (set and
// not empty) asks for text without colour; a dumb terminal can neither
// colour nor move the cursor, so it gets no escape sequence at all.
extern bool colorsWanted;
extern bool escapesAllowed;
// The second code of a two-code key (DOS gives 0 and a scan code for the
// function and cursor keys); -1 when none is waiting.
extern int pendingKey;
// The customizer's additions: the line mode of a read of standard input, and
// the redraw after the program was stopped with Ctrl+Z and continued.
extern volatile sig_atomic_t lineModeActive;
extern termios lineModeSettings;
extern volatile sig_atomic_t resumed;
extern void (*redrawAfterResume)();
// A pipe that the continue writes a byte to, so that a key wait entered
// just after it still wakes to redraw; -1 where none could be made.
extern int resumeWakeRead;
extern int resumeWakeWrite;

// Output (console.cpp): async-signal-safe.
// The host error number of a failed write, 0 when all was written.
int writeAll(int fd, const char* data, size_t length);

// The terminal (console_terminal.cpp).
void open();
void installRestore();
void restoreTerminal();
void enterKeyMode();

// Keys (console_keys.cpp).
void serviceResume();

// A change of the terminal's size (console_resize.cpp): noted by the signal,
// served from the waits for input like a continue.
void serviceResize();
// The pipe that wakes a wait for input; false where none could be made.
bool makeWakePipe();

}  // namespace console::detail
