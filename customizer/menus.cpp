// The main menu, the display options and the information screen.
#include "customizer/menus.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "customizer/extension_editor.h"
#include "customizer/screen_text.h"

namespace {

// Runs the main menu, the display options and the information screen, and holds the steps that
// change colours and border style. In the display options a letter key becomes an index, which
// displayColor and setDisplayColor turn into a colour word of the settings block. Each change goes
// into session.work.block at once and sets session.changed, and the next pass redraws the menu and
// its sample from that block. Nothing here writes the file: runMainMenu just returns save or quit.
constexpr int kEnter = 13;

// Character codes held as words, like the block's fields they are copied to; the drawing code uses
// their low byte.
struct BorderStyle {
  uint16_t horizontal, vertical, topJunction, bottomJunction;
};

// The order is the order of cycling, and session.borderStyle is the index. Where the vertical
// character is a blank (32), both junctions equal the horizontal one, so the border line runs
// through without a gap.
constexpr BorderStyle kBorderStyles[kBorderStyleCount] = {
    {205, 179, 209, 207}, {205, 32, 205, 205},  {196, 179, 194, 193},
    {196, 32, 196, 196},  {205, 186, 203, 202}, {240, 32, 240, 240},
    {236, 32, 236, 236},  {247, 32, 247, 247},  {32, 32, 32, 32},
};

// Colour n lies 2 * n bytes after directoryColor. This needs the ten colour words to stay adjacent
// in the block and in the order of the menu letters.
constexpr size_t kFirstColorOffset = offsetof(DisplaySettingsBlock, directoryColor);

void drawMainMenu() {
  static const char* const kLines[] = {
      "~G\n",
      "Welcome to the Quivel Pro Customizer.  With this program, you can modify\n",
      "Quivel Pro to understand new extensions, change its display colors, and more!\n",
      "\n",
      "Please tap: \n",
      "\n",
      "[~C1~G] ... to modify the 3 character extensions Quivel understands.  You can\n",
      "        also use this option to change the colors associated with the \n",
      "        extensions.\n",
      "\n",
      "[~C2~G] ... to change the style and colors of various display features \n",
      "        such as borders, file sizes, headings, etc...\n",
      "\n",
      "[~C3~G] ... to see information about this program.\n",
      "\n",
      "[~CX~G] ... to save your changes and exit Quivel Pro Customizer.\n",
      "\n",
      "[~CQ~G] ... to quit Quivel Pro without saving any of your changes.\n",
  };
  showTitle("Main Menu");
  for (const char* line : kLines) printColorCoded(line);
}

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
  // The word member is the index that displayColor takes, and it must match the key letter: A is 0
  // and J is 9, as runDisplayOptions works out the index from the letter alone.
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
  // The columns are printed side by side, A with F, B with G and so on. The loop counts kLeft but
  // indexes both tables, so they must keep the same length.
  for (size_t row = 0; row < std::size(kLeft); ++row) {
    drawDisplayItem(kLeft[row].key, kLeft[row].label, displayColor(block, kLeft[row].word));
    drawDisplayItem(kRight[row].key, kRight[row].label, displayColor(block, kRight[row].word));
    // The label of F has no line end, unlike those of G to J, because the border style item shares
    // its line and ends it.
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
  // 75 characters and the line end; printPlain is given the length, so there is no terminating
  // zero.
  char line[76];
  std::memset(line, static_cast<char>(block.horizontalChar & 0xFF), 75);
  // Index 37 is the separator's column: the left half of a sample row is 21 characters of name and
  // size, 11 of date and 5 of time, 37 in all.
  line[37] = static_cast<char>(junction & 0xFF);
  line[75] = '\n';
  printPlain(line, sizeof line);
}

void printSeparator(const DisplaySettingsBlock& block) {
  const char separator = static_cast<char>(block.verticalChar & 0xFF);
  // Sets its own colour, as the text before it was printed in another one.
  selectColor(block.borderColor, 0);
  printPlain(&separator, 1);
}

void printIn(uint16_t color, const char* text) {
  selectColor(color, 0);
  printColorCoded(text);
}

}  // namespace

uint16_t displayColor(const DisplaySettingsBlock& block, int index) {
  uint16_t color;
  // The index must be 0 to 9, which the callers ensure. Index 3, the text colour, reads the two
  // bytes that start 6 after directoryColor.
  std::memcpy(&color, reinterpret_cast<const char*>(&block) + kFirstColorOffset + 2 * index, sizeof color);
  return color;
}

void setDisplayColor(DisplaySettingsBlock& block, int index, uint16_t color) {
  std::memcpy(reinterpret_cast<char*>(&block) + kFirstColorOffset + 2 * index, &color, sizeof color);
}

void cycleColor(uint16_t& color, CycleDirection direction) {
  // Colours run from 0 to 15 and wrap at both ends: 15 goes forward to 0, and 0 goes back to 15. A
  // larger value found in the block, say 200, comes into range with the first step, to 0 forward
  // or 15 backward.
  if (direction == CycleDirection::forward)
    color = color >= 15 ? 0 : color + 1;
  else
    color = (color == 0 || color > 15) ? 15 : color - 1;
}

void cycleBorderStyle(CustomizerSession& session, CycleDirection direction) {
  // A reference, so that the session remembers the style for the next tap; the block holds only
  // the characters, not the index.
  int& style = session.borderStyle;
  // Style 8 goes forward to 0, and 0 goes back to 8. An index of -1 also lands inside the table,
  // at 0 forward or 8 backward.
  if (direction == CycleDirection::forward)
    style = style >= kBorderStyleCount - 1 ? 0 : style + 1;
  else
    style = style <= 0 ? kBorderStyleCount - 1 : style - 1;
  DisplaySettingsBlock& block = session.work.block;
  // All four characters change together, so that the junctions keep matching the lines they join.
  block.horizontalChar = kBorderStyles[style].horizontal;
  block.verticalChar = kBorderStyles[style].vertical;
  block.topJunctionChar = kBorderStyles[style].topJunction;
  block.bottomJunctionChar = kBorderStyles[style].bottomJunction;
}

void drawSample(const DisplaySettingsBlock& b) {
  printIn(b.titleColor, "QuiSample Pro 1.0                                        Preview of colours\n");
  // printBorderLine sets no colour itself, so the border colour must be selected before each call.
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

  // The second argument 1 selects the background, 0 the text colour. The background stays on while
  // the printIn calls below change the text colour, so it covers the whole read-only entry.
  selectColor(b.readOnlyBackground, 1);
  printIn(b.defaultFileColor, "READONLY TXT ");
  printIn(b.sizeColor, " 2453   ");
  printIn(b.dateColor, "01-01-1998 ");
  printIn(b.timeColor, "19:22");
  // Back to background 0 before the separator, so that the read-only background ends with its
  // entry.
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
  // The totals agree with the rows above: two directories and three files make 5, and 2453 + 964 +
  // 20733 = 24150. Keep them in step when a sample row changes.
  printIn(b.sizeColor, "      5 ");
  printIn(b.textColor, "files totaling ");
  printIn(b.sizeColor, "24150 bytes");
  printIn(b.textColor, " on Drive ");
  printIn(b.sizeColor, "X: ");
  printIn(b.textColor, "Volume label: ");
  printIn(b.volumeColor, "MYDRIVE\n");
}

void runDisplayOptions(CustomizerSession& session) {
  DisplaySettingsBlock& block = session.work.block;
  for (;;) {
    drawDisplayOptions(block);
    const int key = readMenuKey();
    if (key < 0 || key == 'M' || key == 'm') return;
    // Shift is seen only through the letter's case: d steps the text colour from 7 to 8, D from 7
    // to 6. M is handled before this, so both of its cases leave the menu.
    const CycleDirection direction =
        (key >= 'A' && key <= 'Z') ? CycleDirection::backward : CycleDirection::forward;
    // Both cases give the same index, a and A being 0. Keys that are not letters give a number
    // below 0 or above 10 and change nothing; the screen is simply drawn again.
    const int letter = (key >= 'a' && key <= 'z') ? key - 'a' : key - 'A';
    if (letter >= 0 && letter < kDisplayColorCount) {
      // The word is copied out, stepped and copied back, since displayColor returns a value and
      // not a reference into the block.
      uint16_t color = displayColor(block, letter);
      cycleColor(color, direction);
      setDisplayColor(block, letter, color);
      session.changed = true;
    } else if (letter == 'K' - 'A') {
      cycleBorderStyle(session, direction);
      session.changed = true;
    }
  }
}

bool confirmQuit() {
  printColorCoded("~RYou have made changes.  Are you sure you want to quit\n");
  printColorCoded("WITHOUT saving them? (Y/N)\n");
  for (;;) {
    const int key = readMenuKey();
    // Without a keyboard nothing more can be asked: quitting writes nothing.
    if (key < 0 || key == 'y' || key == 'Y') return true;
    // Enter is taken as No, the answer that loses nothing; keys other than these leave the
    // question standing.
    if (key == kEnter || key == 'n' || key == 'N') return false;
  }
}

void showAbout() {
  static const char* const kLines[] = {
      "~G\n\n",
      "~WQVELCUST~G changes the display settings that a copy of ~CQVEL~G carries inside its\n",
      "own executable file: the ten display colors, the border style and the color\n",
      "table of fifty file extensions.  It finds the settings by their marker,\n",
      "checks their version, and when you save, it first copies the file to\n",
      "~CQVELBU.EXE~G in the current directory and checks the copy; only then is the\n",
      "changed block written back in place and read back.  If that fails, the old\n",
      "block is put back from the copy.\n",
      "\n",
      "Written by the developers of the QVEL project.  Questions and reports of\n",
      "problems go to the project's issue tracker, where its contributors are\n",
      "thanked by name.\n",
      "\n",
      "~GTap ~C'M'~G to return to the main menu",
  };
  showTitle("About Quivel Pro Customizer");
  for (const char* line : kLines) printColorCoded(line);
  // The key is not looked at, so others than M return to the menu as well.
  readMenuKey();
}

MainMenuChoice runMainMenu(CustomizerSession& session, CCharSource& input) {
  for (;;) {
    drawMainMenu();
    const int key = readMenuKey();
    switch (key) {
      case -1:
        return MainMenuChoice::quit;  // no keyboard any more: nothing is written
      case '1':
        editExtensions(session, input);
        // Waits for one more key after the editor ends, before drawMainMenu replaces its screen.
        readMenuKey();
        break;
      case '2':
        runDisplayOptions(session);
        break;
      case '3':
        showAbout();
        break;
      case 'X':
      case 'x':
        return MainMenuChoice::save;
      case 'Q':
      case 'q':
        // confirmQuit is called only when session.changed is set; if the user answers No, the loop
        // goes on with the session as it was.
        if (!session.changed || confirmQuit()) return MainMenuChoice::quit;
        break;
      default:
        break;
    }
  }
}
