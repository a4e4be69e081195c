// The customizer's text screen (text_screen.h) over the console's full
// screen (full_screen.h), the same on every system. The screen's contents
// are kept as PC text cells as they are drawn, so that where the console
// loses them (Ctrl+Z and a continue, on a terminal) or the terminal is made
// too small and large again, the screen can be put back exactly as it was.
#include "platform/text_screen.h"

#include <cstring>

#include "platform/full_screen.h"

namespace text_screen {
namespace {

struct Cell {
  unsigned char character;
  unsigned char foreground;
  unsigned char background;
};

Cell cells[kRows][kColumns];
int cursorRow = 1;
int cursorColumn = 1;
// After the last column the cursor stays there until the next character, as
// a terminal's automatic margin does.
bool wrapPending = false;
int foreground = 7;
int background = 0;
bool screenOpen = false;
SmallScreenNotice smallScreenNotice = nullptr;
// The terminal was made smaller than the screen: only the notice shows.
bool shownTooSmall = false;

char inputBuffer[512];
size_t inputHead = 0;
size_t inputTail = 0;

// Every use of the console goes through here first, so that standard input
// is accepted as the console before the console is first opened.
void prepare() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  console::acceptStandardInputAsConsole();
}

void fillRow(int row) {
  for (Cell& cell : cells[row])
    cell = {' ', static_cast<unsigned char>(foreground), static_cast<unsigned char>(background)};
}

void newLine() {
  cursorColumn = 1;
  wrapPending = false;
  if (cursorRow < kRows) {
    ++cursorRow;
    return;
  }
  std::memmove(cells[0], cells[1], sizeof cells - sizeof cells[0]);
  fillRow(kRows - 1);
}

void record(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      newLine();  // the terminal's output processing makes it CR LF
    } else if (c == '\r') {
      cursorColumn = 1;
      wrapPending = false;
    } else if (c >= 0x20 && c != 0x7F) {
      if (wrapPending) newLine();
      cells[cursorRow - 1][cursorColumn - 1] = {c, static_cast<unsigned char>(foreground),
                                                static_cast<unsigned char>(background)};
      if (cursorColumn == kColumns)
        wrapPending = true;
      else
        ++cursorColumn;
    }
  }
}

void redraw() {
  console::setScreenForeground(7);
  console::setScreenBackground(0);
  console::clearScreen();
  for (int row = 0; row < kRows; ++row) {
    console::moveCursor(row + 1, 1);
    for (int column = 0; column < kColumns;) {
      const Cell& first = cells[row][column];
      char run[kColumns];
      size_t length = 0;
      while (column < kColumns && cells[row][column].foreground == first.foreground &&
             cells[row][column].background == first.background)
        run[length++] = static_cast<char>(cells[row][column++].character);
      console::setScreenForeground(first.foreground);
      console::setScreenBackground(first.background);
      console::writeScreen(run, length);
    }
  }
  console::setScreenForeground(foreground);
  console::setScreenBackground(background);
  console::moveCursor(cursorRow, cursorColumn);
}

void resized() {
  const int columns = console::columns();
  const int rows = console::rows();
  if (columns >= kColumns && rows >= kRows) {
    if (shownTooSmall) console::discardWaitingKeys();
    shownTooSmall = false;
    redraw();
    return;
  }
  shownTooSmall = true;
  const std::string notice = smallScreenNotice ? smallScreenNotice(columns, rows) : std::string();
  console::setScreenForeground(7);
  console::setScreenBackground(0);
  console::clearScreen();
  console::moveCursor(1, 1);
  // One line, whatever the width.
  console::writeScreen(notice.data(), notice.size() < static_cast<size_t>(columns)
                                          ? notice.size()
                                          : static_cast<size_t>(columns));
}

}  // namespace

void noticeWhenTooSmall(SmallScreenNotice notice) { smallScreenNotice = notice; }

ConsoleState open(int& columns, int& rows) {
  prepare();
  columns = 0;
  rows = 0;
  if (!console::present()) return ConsoleState::missing;
  if (!console::positionsCursor()) return ConsoleState::cannotPosition;
  columns = console::columns();
  rows = console::rows();
  if (columns < kColumns || rows < kRows) return ConsoleState::tooSmall;
  screenOpen = true;
  console::redrawWhenLost(redraw);
  console::onResize(resized);
  return ConsoleState::ready;
}

void clear() {
  prepare();
  console::setScreenForeground(foreground);
  console::setScreenBackground(background);
  console::clearScreen();
  for (int row = 0; row < kRows; ++row) fillRow(row);
  cursorRow = cursorColumn = 1;
  wrapPending = false;
}

void setCursor(int row, int column) {
  prepare();
  cursorRow = row < 1 ? 1 : (row > kRows ? kRows : row);
  cursorColumn = column < 1 ? 1 : (column > kColumns ? kColumns : column);
  wrapPending = false;
  console::moveCursor(cursorRow, cursorColumn);
}

void setForeground(int color) {
  prepare();
  foreground = color & 15;
  console::setScreenForeground(foreground);
}

void setBackground(int color) {
  prepare();
  background = color & 15;
  console::setScreenBackground(background);
}

void write(const char* text, size_t length) {
  prepare();
  console::writeScreen(text, length);
  if (screenOpen) record(text, length);
}

int readKey() {
  prepare();
  for (;;) {
    // A key typed while only the notice shows answers nothing unseen.
    const int key = console::readKey();
    if (key < 0 || !shownTooSmall) return key;
  }
}

void discardWaitingKeys() {
  prepare();
  console::discardWaitingKeys();
}

int peekInput() {
  prepare();
  if (inputHead == inputTail) {
    const long n = console::readStandardInput(inputBuffer, sizeof inputBuffer);
    if (n <= 0) return -1;
    inputHead = 0;
    inputTail = static_cast<size_t>(n);
    // The terminal echoed the line where the cursor stood.
    if (screenOpen && console::standardInputEchoes()) record(inputBuffer, inputTail);
  }
  return static_cast<unsigned char>(inputBuffer[inputHead]);
}

void takeInput() {
  if (inputHead < inputTail) ++inputHead;
}

void flush() { console::flush(); }

}  // namespace text_screen
