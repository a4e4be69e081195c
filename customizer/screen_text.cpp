// Colour-coded printing and the title lines, over the text screen.
#include "customizer/screen_text.h"

#include <cstdio>
#include <cstring>

#include "platform/text_screen.h"

namespace {

// Turns text with embedded "~" colour codes into runs of characters and colour changes, and draws
// the customizer's title lines, blank rows and size messages with it. The parser knows only the
// sink interface; the print functions hand it a sink that writes to the text screen. A selected
// colour stays in force from one call to the next, which the title drawing relies on.
class CScreenSink : public CColorCodedSink {
 public:
  void text(const char* text, size_t length) override { text_screen::write(text, length); }
  void textColor(int color) override { selectColor(color, 0); }
};

int codeColor(char code) {
  switch (code) {
    case 'C':
      return 11;
    case 'G':
      return 10;
    case 'R':
      return 12;
    case 'T':
      return 7;
    case 'W':
      return 15;
    case 'Y':
      return 14;
    default:
      // Never a colour, so the caller can tell an unknown letter from a valid code and drop it.
      return -1;
  }
}

}  // namespace

bool renderColorCoded(const char* text, CColorCodedSink& sink) {
  const size_t length = std::strlen(text);
  // Checked before anything is copied: line has room for exactly this many characters, and the
  // sink sees all of the text or nothing.
  if (length > kColorCodedLimit) return false;
  char line[kColorCodedLimit + 1];
  size_t used = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != '~') {
      line[used++] = text[i];
      continue;
    }
    // The run collected so far goes out first, so that it keeps the colour that was in force
    // before this code.
    if (used > 0) sink.text(line, used);
    used = 0;
    // A lone "~" at the very end has no letter to read and is dropped.
    if (i + 1 == length) break;
    const int color = codeColor(text[++i]);
    if (color >= 0) sink.textColor(color);
  }
  if (used > 0) sink.text(line, used);
  return true;
}

void printColorCoded(const char* text) {
  CScreenSink sink;
  renderColorCoded(text, sink);
}

void renderColorCodedInPieces(const char* text, CColorCodedSink& sink) {
  const size_t length = std::strlen(text);
  char piece[kColorCodedLimit + 1];
  size_t start = 0;
  for (size_t i = 0; i < length;) {
    const size_t step = (text[i] == '~' && i + 1 < length) ? 2 : 1;
    // With start 0 and a "~" at index 130, 130 + 2 exceeds 131: the piece ends after 130
    // characters and the next one begins with the "~".
    if (i + step - start > kColorCodedLimit) {
      std::memcpy(piece, text + start, i - start);
      piece[i - start] = 0;
      renderColorCoded(piece, sink);
      start = i;
    }
    i += step;
  }
  // What is left is at most kColorCodedLimit characters, so it is never refused.
  renderColorCoded(text + start, sink);
}

void printColorCodedInPieces(const char* text) {
  CScreenSink sink;
  renderColorCodedInPieces(text, sink);
}

void printPlain(const char* text, size_t length) { text_screen::write(text, length); }

void selectColor(int color, int selector) {
  if (selector == 0)
    text_screen::setForeground(color);
  else
    text_screen::setBackground(color);
}

void showTitle(const char* title) {
  text_screen::clear();
  printColorCoded("~C");
  printColorCoded(title);
  printColorCoded("~W - Quivel Pro Customizer 1.0.3\n");
  char blanks[text_screen::kColumns + 1];
  // The 3 stands for " - ": a plain title of 10 characters gives 13 blanks, which puts the notice
  // under the program's name.
  size_t count = std::strlen(title) + 3;
  if (count > text_screen::kColumns) count = text_screen::kColumns;
  std::memset(blanks, ' ', count);
  blanks[count] = 0;
  printColorCoded(blanks);
  printColorCoded("~TEdits the settings inside a copy of QVEL.EXE\n");
}

void clearRowsFrom(int row) {
  setCursorRow(row);
  static const char kBlankLine[] =
      "                                                                               \n";
  for (int line = row; line <= text_screen::kRows - 1; ++line) printColorCoded(kBlankLine);
}

void setCursorRow(int row) { text_screen::setCursor(row, 1); }

int readMenuKey() {
  const int key = text_screen::readKey();
  // A function or cursor key comes as 0 and its scan code; the scan code is
  // taken too, so that Up (72, an "H") never acts as a letter.
  if (key == 0) return text_screen::readKey() < 0 ? -1 : 0;
  return key;
}

std::string screenTooSmall(int columns, int rows) {
  char line[text_screen::kColumns + 1];
  std::snprintf(line, sizeof line,
                "QVELCUST needs at least %d columns by %d rows; this terminal has %d by %d.",
                text_screen::kColumns, text_screen::kRows, columns, rows);
  return line;
}

std::string resizeNotice(int columns, int rows) {
  char line[text_screen::kColumns + 1];
  std::snprintf(line, sizeof line, "Make the terminal at least %d by %d: it has %d by %d.",
                text_screen::kColumns, text_screen::kRows, columns, rows);
  return line;
}
