// The display options menu, its sample listing and the border styles.
#include "customizer/display_options.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "customizer/screen_text.h"
#include "customizer/session.h"

namespace {

// Character codes of one border look, each fitting in a byte. cycleBorderStyle copies a row into
// the block's four words, and the sample draws their low bytes. Rows whose vertical is 32, a
// space, repeat the horizontal code as both junctions, so the line runs unbroken.
struct BorderStyle {
  uint16_t horizontal, vertical, topJunction, bottomJunction;
};

// The row order is the order in which K steps. With fewer rows than kBorderStyleCount the rest
// would be zeros.
constexpr BorderStyle kBorderStyles[kBorderStyleCount] = {
    {205, 179, 209, 207}, {205, 32, 205, 205},  {196, 179, 194, 193},
    {196, 32, 196, 196},  {205, 186, 203, 202}, {240, 32, 240, 240},
    {236, 32, 236, 236},  {247, 32, 247, 247},  {32, 32, 32, 32},
};

// The colours are reached by index as consecutive 16-bit words from here, so their order in the
// block must match the menu letters: A is word 0, J is word 9.
constexpr size_t kFirstColorOffset = offsetof(DisplaySettingsBlock, directoryColor);

// One item of the display options: the key text, then the label in the
// colour that the item's word holds.
void drawDisplayItem(const char* key, const char* label, uint16_t color) {
  printColorCoded(key);
  selectColor(color, 0);
  printColorCoded(label);
}

void drawDisplayOptions(const DisplaySettingsBlock& block) {
  showTitle("Display Options Menu");
  printColorCoded("~G\n");
  printColorCoded("Tap the letter corresponding to the display feature you would like to change.\n");
  printColorCoded("Each tap will cycle forward through the various available colors.  Holding down\n");
  printColorCoded("the shift key while tapping a key will cycle backwards.  When you finish\n");
  printColorCoded("updating the colors, tap ~C'M'~G to exit back to the main menu.\n\n");
  struct Item {
    const char* key;
    const char* label;
    int word;
  };
  static const Item kLeft[] = {
      {"~G[A] ", "Directory           ", 0}, {"~G[B] ", "Border Color        ", 1},
      {"~G[C] ", "Size Color          ", 2}, {"~G[D] ", "Text Color          ", 3},
      {"~G[E] ", "Title Color         ", 4},
  };
  static const Item kRight[] = {
      {"~G[F] ", "Default File Color       ", 5},
      {"~G[G] ", "Volume Color\n", 6},
      {"~G[H] ", "Date Color\n", 7},
      {"~G[I] ", "Time Color\n", 8},
      {"~G[J] ", "Read Only Background Color\n", 9},
  };
  // The left labels are padded and end no line; the right ones do, except F, whose line is
  // finished by K. Both tables need the same number of rows, as only the left one sets the loop's
  // end.
  for (size_t row = 0; row < std::size(kLeft); ++row) {
    drawDisplayItem(kLeft[row].key, kLeft[row].label, displayColor(block, kLeft[row].word));
    drawDisplayItem(kRight[row].key, kRight[row].label, displayColor(block, kRight[row].word));
    if (row == 0) {
      printColorCoded("~G[K] ");
      printColorCoded("~YChange border style\n");
    }
  }
  printColorCoded("\n");
  drawSample(block);
  printColorCoded("\n");
  printColorCoded("~GTap ~C'M'~G to return to the main menu.\n\n");
}

// The sample's border line: 75 horizontal characters with the junction
// above or below the column separator.
void printBorderLine(const DisplaySettingsBlock& block, uint16_t junction) {
  char line[76];
  std::memset(line, static_cast<char>(block.horizontalChar & 0xFF), 75);
  // Index 37 is the middle of the 75 characters and the column of the separator: the text before
  // it takes 21 + 11 + 5 = 37 columns.
  line[37] = static_cast<char>(junction & 0xFF);
  // The newline takes the place of a terminator; printPlain is given the length.
  line[75] = '\n';
  printPlain(line, sizeof line);
}

void printSeparator(const DisplaySettingsBlock& block) {
  const char separator = static_cast<char>(block.verticalChar & 0xFF);
  selectColor(block.borderColor, 0);
  printPlain(&separator, 1);
}

void printIn(uint16_t color, const char* text) {
  selectColor(color, 0);
  printColorCoded(text);
}

}  // namespace

// Index 3 reads the two bytes at offset 6 from the first colour. The index is not checked here;
// callers keep it below kDisplayColorCount.
uint16_t displayColor(const DisplaySettingsBlock& block, int index) {
  uint16_t color;
  std::memcpy(&color, reinterpret_cast<const char*>(&block) + kFirstColorOffset + 2 * index, sizeof color);
  return color;
}

void setDisplayColor(DisplaySettingsBlock& block, int index, uint16_t color) {
  std::memcpy(reinterpret_cast<char*>(&block) + kFirstColorOffset + 2 * index, &color, sizeof color);
}

// Steps from the session's style index, not from the characters now in the block, and overwrites
// all four border words together so that they stay a matching set. An index below 0 is accepted:
// forward gives 0, backward the last style.
void cycleBorderStyle(CustomizerSession& session, CycleDirection direction) {
  int& style = session.borderStyle;
  if (direction == CycleDirection::forward)
    style = style >= kBorderStyleCount - 1 ? 0 : style + 1;
  else
    style = style <= 0 ? kBorderStyleCount - 1 : style - 1;
  DisplaySettingsBlock& block = session.work.block;
  block.horizontalChar = kBorderStyles[style].horizontal;
  block.verticalChar = kBorderStyles[style].vertical;
  block.topJunctionChar = kBorderStyles[style].topJunction;
  block.bottomJunctionChar = kBorderStyles[style].bottomJunction;
}

// Draws from the block being edited, so a colour or border change shows at the next redraw. The
// figures agree: 2453 + 964 + 20733 = 24150 bytes, and the 5 counts three files and two
// directories.
void drawSample(const DisplaySettingsBlock& b) {
  printIn(b.titleColor, "QuiSample Pro 1.0                                        Preview of colours\n");
  selectColor(b.borderColor, 0);
  printBorderLine(b, b.topJunctionChar);

  printIn(b.directoryColor, "MYDIR        [dir]   ");
  printIn(b.dateColor, "01-01-1998 ");
  printIn(b.timeColor, "19:22");
  printSeparator(b);
  printIn(b.directoryColor, "DOCS         [dir]   ");
  printIn(b.dateColor, "03-21-1997 ");
  printIn(b.timeColor, "15:04");
  printColorCoded("\n");

  selectColor(b.readOnlyBackground, 1);
  printIn(b.defaultFileColor, "READONLY TXT ");
  printIn(b.sizeColor, " 2453   ");
  printIn(b.dateColor, "01-01-1998 ");
  printIn(b.timeColor, "19:22");
  // The background is reset before the separator, so that the read-only colour covers the file's
  // columns only.
  selectColor(0, 1);
  printSeparator(b);
  printIn(b.defaultFileColor, "OUTPUT   LOG ");
  printIn(b.sizeColor, "  964   ");
  printIn(b.dateColor, "04-03-1997 ");
  printIn(b.timeColor, "08:12");
  selectColor(0, 1);
  printColorCoded("\n");

  printIn(b.defaultFileColor, "QUIVEL   OUT ");
  printIn(b.sizeColor, "20733   ");
  printIn(b.dateColor, "02-16-1998 ");
  printIn(b.timeColor, "11:07");
  selectColor(0, 1);
  printSeparator(b);
  printColorCoded("\n");

  selectColor(b.borderColor, 0);
  printBorderLine(b, b.bottomJunctionChar);
  printIn(b.sizeColor, "      5 ");
  printIn(b.textColor, "files totaling ");
  printIn(b.sizeColor, "24150 bytes");
  printIn(b.textColor, " on Drive ");
  printIn(b.sizeColor, "X: ");
  printIn(b.textColor, "Volume label: ");
  printIn(b.volumeColor, "MYDRIVE\n");
}

// Redraws the whole menu after each key and edits the session's copy in place; nothing is written
// to the file here. A negative key ends the menu just as M does, so the loop cannot spin when no
// key can be read.
void runDisplayOptions(CustomizerSession& session) {
  DisplaySettingsBlock& block = session.work.block;
  for (;;) {
    drawDisplayOptions(block);
    const int key = readMenuKey();
    if (key < 0 || key == 'M' || key == 'm') return;
    const CycleDirection direction =
        (key >= 'A' && key <= 'Z') ? CycleDirection::backward : CycleDirection::forward;
    // Both cases give the same index: c and C are 2, and only the direction differs. Other keys
    // fall outside the ranges below, as '1' gives 49 - 65 = -16, and just cause a redraw.
    const int letter = (key >= 'a' && key <= 'z') ? key - 'a' : key - 'A';
    if (letter >= 0 && letter < kDisplayColorCount) {
      uint16_t color = displayColor(block, letter);
      cycleColor(color, direction);
      setDisplayColor(block, letter, color);
      // Stays set even when the colour is cycled round to its old value.
      session.changed = true;
    } else if (letter == 'K' - 'A') {
      cycleBorderStyle(session, direction);
      session.changed = true;
    }
  }
}
