// The PC text screen of 80 columns by 25 rows that the customizer's menus
// are drawn on, at the top-left corner of the terminal: cursor positioning,
// the 16 PC colours, CP437 text, keys read without echo, and the one buffer
// of standard input that every line read shares.
#pragma once

#include <cstddef>
#include <string>

namespace text_screen {

constexpr int kColumns = 80;
constexpr int kRows = 25;

enum class ConsoleState { ready, missing, cannotPosition, tooSmall };

// Takes the console for full-screen use: the controlling terminal, or
// standard input where that is a terminal and there is no other. Answers
// whether there is one and whether it holds 80 by 25; the size found is
// given back for the message.
ConsoleState open(int& columns, int& rows);

// The one line that says the terminal is too small, for its size.
using SmallScreenNotice = std::string (*)(int columns, int rows);
// When the terminal is made smaller than 80 by 25 while the screen is open,
// the screen gives way to that line alone, and keys are not taken, until
// the terminal is large enough again; then the screen is drawn again as it
// was. Given before open.
void noticeWhenTooSmall(SmallScreenNotice notice);

void clear();
void setCursor(int row, int column);  // both counted from 1
void setForeground(int color);        // 0-15
void setBackground(int color);        // 0-15
// CP437 text at the cursor; a line feed starts the next line. Without a
// console the text goes to standard output in plain form.
void write(const char* text, size_t length);

// Waits for one key, without echo; Enter is 13. -1 when no key can be read.
int readKey();
void discardWaitingKeys();

// Standard input, through one buffer: what one read leaves stays for the
// next. peekInput answers the next byte without taking it, -1 at the end of
// input; takeInput takes it.
int peekInput();
void takeInput();

// Sends everything buffered to the terminal.
void flush();

}  // namespace text_screen
