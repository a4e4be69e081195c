// The console (the controlling terminal, as DOS's screen and keyboard) and
// standard output. Screen text is CP437 and reaches the terminal as UTF-8.
#pragma once

#include <cstddef>

namespace console {

// Opens the controlling terminal once; false where there is none (a cron
// job, a CI run), and then screen output goes to standard output in plain
// form and no key can be read.
bool present();

// Whether the console can move its cursor and colour its text: false where
// there is none or where TERM is "dumb".
bool positionsCursor();

// Text rows of the terminal, 25 when unknown.
int rows();

// Screen mode: CP437 text at the cursor in the current colours. Carriage
// return and line feed move the cursor; other control bytes are not sent.
// With NO_COLOR set and not empty the colours are not sent; on a terminal
// whose TERM is dumb no escape sequence is (no colour, no clearing).
void writeScreen(const char* text, size_t length);
void setScreenForeground(int color);  // 0-15
void setScreenBackground(int color);  // 0-15
// The colours that the screen shows at start-up (the terminal's defaults are
// reported as light grey on black).
int startForeground();
int startBackground();
void clearScreen();

// Waits for one key and answers its code (Enter is 13); no echo. -1 when
// there is no console. A function or cursor key (a terminal escape sequence)
// gives two codes as under DOS: 0, then its scan code at the next call.
int readKey();
// Discards every key already waiting.
void discardWaitingKeys();

// Standard output, buffered: text reaches the file or device as written.
void writeStdout(const char* text, size_t length);
// Screen text (CP437) on standard output, in the console's own code: as
// UTF-8 for a Linux terminal, as the bytes themselves under DOS, whose
// console shows CP437. ASCII (escape sequences too) passes unchanged.
void writeStdoutScreenText(const char* text, size_t length);
// The host's error number of the first write to standard output that
// failed (a full disk, a closed pipe whose signal is ignored), 0 while
// every one succeeded. After a failure nothing more is written there.
int standardOutputError();

// Standard error, unbuffered: a report of the run, sent whole and at once,
// after everything buffered before it.
void writeStandardError(const char* text);
// The host's description of an error number, for such a report.
const char* errorDescription(int hostError);

// Sends everything buffered (screen and standard output). Called before
// every wait for a key and at exit.
void flush();

// A function of the file view that a run ended by a signal (Ctrl+C, a
// termination signal) calls before it ends: it removes what an unfinished
// run would leave. Async-signal-safe.
void removeOnSignal(void (*cleanup)());

// Puts the terminal back in its own mode and default colours. Installed for
// every way out: normal exit, Ctrl+C and termination signals.
void restore();

// What the customizer's full-screen menus need beyond the lister's screen.

// Where no controlling terminal can be opened but standard input is a
// terminal, that terminal serves as the console. Called before anything else
// of the console is used.
void acceptStandardInputAsConsole();

// Text columns of the terminal, 80 when unknown.
int columns();

// Puts the cursor at a row and column, both counted from 1.
void moveCursor(int row, int column);

// Reads what standard input has: at a terminal one line, typed with echo and
// the terminal's own line editing, as DOS reads standard input from the
// keyboard. Answers the bytes read, 0 at the end of input (Ctrl+D), -1 on an
// error.
long readStandardInput(char* buffer, size_t size);
// Whether standard input is the keyboard, whose line reads echo on the
// screen where the cursor stands.
bool standardInputEchoes();

// Ctrl+Z: the terminal gets its own mode and colours back before the program
// stops; when it is continued, key mode returns and `redraw` is called from
// the next wait for input (never from the signal itself).
void restoreOnSuspend(void (*redraw)());

// A change of the terminal's size (SIGWINCH): `resized` is called from the
// next wait for input, also one already waiting (never from the signal
// itself). Where the screen's size cannot change, it is never called.
void onResize(void (*resized)());

}  // namespace console
