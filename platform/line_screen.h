// The console as the lister uses it: a screen written line by line (CP437
// text in the PC colours, cleared, never positioned), keys read one at a
// time, standard output and standard error. The customizer's full screen
// adds to it (platform/full_screen.h); how the program ends is
// platform/process.h.
#pragma once

#include <cstddef>

namespace console {

// Whether there is a screen and keyboard (the console); false where there is
// none (a cron job, a CI run, output redirected under DOS), and then screen
// output goes to standard output in plain form and no key can be read.
bool present();

// Whether standard output is the screen itself, the console's own device:
// the screen form is for it alone. Standard output anywhere else (a file, a
// pipe, a terminal other than the console) answers false, as does a run with
// no console at all.
bool standardOutputIsScreen();

// Text rows of the screen, 25 when unknown.
int rows();

// CP437 text at the cursor in the current colours. Carriage return and line
// feed move the cursor; other control bytes are not shown.
void writeScreen(const char* text, size_t length);
void setScreenForeground(int color);  // 0-15
void setScreenBackground(int color);  // 0-15
// The colours that the screen shows at start-up.
int startForeground();
int startBackground();
// Clears the screen to the current colours, where the screen can be cleared.
void clearScreen();

// Waits for one key and answers its code (Enter is 13); no echo. -1 when
// there is no console. A function or cursor key gives two codes as under
// DOS: 0, then its scan code at the next call.
int readKey();
// Discards every key already waiting.
void discardWaitingKeys();

// Where something else can take the screen from a waiting program and give
// it back (a stop with Ctrl+Z and a continue, on a terminal), `redraw` is
// called from the next wait for input to draw it again (never from a signal).
void redrawWhenLost(void (*redraw)());

// Standard output, buffered: text reaches the file or device as written.
void writeStdout(const char* text, size_t length);
// Screen text (CP437) on standard output, in the console's own code: as
// UTF-8 for a Linux terminal, as the bytes themselves under DOS, whose
// console shows CP437. ASCII (escape sequences too) passes unchanged.
void writeStdoutScreenText(const char* text, size_t length);
// The system's error number of the first write to standard output that
// failed (a full disk, a closed pipe), 0 while every one succeeded. After a
// failure nothing more is written there.
int standardOutputError();

// Standard error, unbuffered: a report of the run, sent whole and at once,
// after everything buffered before it.
void writeStandardError(const char* text);
// The system's description of an error number, for such a report.
const char* errorDescription(int hostError);

// Sends everything buffered (screen and standard output). Called before
// every wait for a key and at exit.
void flush();

// Sends what is buffered and puts the console back as the program found it.
// Every way out of the program does it (platform/process.h); a program may do
// it sooner.
void restore();

}  // namespace console
