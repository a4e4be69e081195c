// The customizer's text output on the 80 by 25 screen: the printer of
// colour-coded text ("~" and a letter set the text colour), the colour
// selector, the two title lines of every screen, the clearing of the rows
// below the prompts and the lines that say the terminal is too small.
#pragma once

#include <cstddef>
#include <string>

// A colour-coded text longer than this is not printed at all.
constexpr size_t kColorCodedLimit = 131;

// Receives what a colour-coded text stands for: runs of text and the colour
// changes between them.
class CColorCodedSink {
 public:
  virtual ~CColorCodedSink() = default;
  virtual void text(const char* text, size_t length) = 0;
  virtual void textColor(int color) = 0;
};

// "~C" 11, "~G" 10, "~R" 12, "~T" 7, "~W" 15, "~Y" 14; a "~" with any other
// character after it is dropped with that character. Answers false, giving
// nothing to the sink, for a text over kColorCodedLimit characters.
bool renderColorCoded(const char* text, CColorCodedSink& sink);

// Any length: in pieces of at most kColorCodedLimit characters, never
// parting a "~" from its letter, so that a message with a long file name in
// it is still shown in full.
void renderColorCodedInPieces(const char* text, CColorCodedSink& sink);

// Print at the cursor on the screen.
void printColorCoded(const char* text);
void printColorCodedInPieces(const char* text);
// The bytes as they are, no colour codes (border characters).
void printPlain(const char* text, size_t length);

// Selector 0 sets the text colour, any other the background colour.
void selectColor(int color, int selector);

// Clears the screen and prints the title, the program's name and version,
// and the notice line under them.
void showTitle(const char* title);

// Blanks the row (1-25) and every row below it.
void clearRowsFrom(int row);

void setCursorRow(int row);

// Waits for a key (everything drawn is shown first); -1 when no key can be
// read any more, 0 for a function or cursor key, which no menu uses.
int readMenuKey();

// The line that says the terminal is smaller than the screen, at the start;
// it fits the 80 columns it asks for.
std::string screenTooSmall(int columns, int rows);
// The notice that stands alone on a terminal made too small during a menu,
// short enough for most of the terminals it is shown on.
std::string resizeNotice(int columns, int rows);
