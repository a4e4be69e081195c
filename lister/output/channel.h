// The output channel: every character the lister shows goes through
// printText, every colour change through setColor. Three modes, selected
// from the options and held by the channel: redirect (/R, plain text on
// standard output), ANSI (/N, colours as escape sequences on standard
// output) and screen (the console, in colour).
#pragma once

#include <cstddef>
#include <cstring>

#include "lister/options/options.h"

// The longest formatted piece, its NUL included; a longer one is cut.
constexpr size_t kFormatBufferSize = 300;

// Writes the length bytes at text unchanged ('%' has no meaning here; no
// NUL among them).
void printText(const char* text, size_t length);
// The same for a text ended by its NUL; the length of a literal is known
// where it is written.
inline void printText(const char* text) { printText(text, std::strlen(text)); }
// The same for a text of ASCII alone (every byte below 80h), which the
// plain form writes as it stands: blanks, digits.
void printAsciiText(const char* text, size_t length);
// Formats (snprintf: never past kFormatBufferSize) and prints.
void printFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the text to standard output in the plain form of redirect mode,
// whatever the mode: for the version line, which scripts read.
void printToStandardOutput(const char* text);

// Writes count blanks (none for a count below 1).
void printSpaces(int count);

// background false sets the foreground, true the background.
void setColor(int color, bool background);
int currentForeground();
int currentBackground();

// Clears the text screen; goes to the screen whatever the output mode.
void clearTextScreen();

// Where the text goes, from /R and /N and whether there is a console at all.
// Screen output without a console takes the plain form of redirect mode.
// The mode selected is held until the next selection; before the first, the
// channel takes the mode of the default options.
enum class OutputMode { redirect, ansi, screen };
void selectOutputMode(const COptions& options);
void selectOutputMode(char redirectable, char ansiColors);
OutputMode outputMode();

// The channel as at program start: no mode selected, no ANSI code sent, and
// the colours that the screen shows now recorded as the current ones.
void startChannel();
