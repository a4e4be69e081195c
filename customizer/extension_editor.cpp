// The extension editor.
#include "customizer/extension_editor.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "customizer/color_cycle.h"
#include "customizer/input_fields.h"
#include "customizer/screen_text.h"
#include "customizer/session.h"
#include "platform/text_screen.h"

namespace {

// Edits the extension table in the session's work block, one row per pass. editExtensions draws
// the list, askRowNumber chooses a row and askExtension replaces its text; unless that emptied the
// row, pickColor and askExtendedOnly then set its other two fields. Row numbers and extensions are
// read as typed text from the CCharSource, while the colour and Y/N answers are single keys from
// readMenuKey. Changes go straight into the block, so the list is drawn again after them, and
// session.changed records that there is something to save.
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kPromptRow = 17;
constexpr int kSampleRow = 21;
// Three periods and the terminating zero fill the four bytes of a row's extension field, so the
// constant can be copied over the field and compared with it whole.
constexpr char kEmptyExtension[] = "...";

// The row's extension as a string, whatever the four bytes hold.
void extensionText(const ExtensionColorEntry& row, char (&text)[5]) {
  std::memcpy(text, row.extension, 4);
  // The field may use all four bytes without a terminating zero, so the fifth byte closes the
  // string.
  text[4] = 0;
}

void drawExtensionList(const DisplaySettingsBlock& block) {
  showTitle("Update Extension Options");
  printColorCoded("\n");
  printColorCoded("~WCurrent Extensions:\n");
  printColorCoded("\n");
  const int rowCount = static_cast<int>(std::size(block.extensions));
  for (int i = 1; i <= rowCount; ++i) {
    const ExtensionColorEntry& row = block.extensions[i - 1];
    char number[8], text[32], extension[5];
    std::snprintf(number, sizeof number, "%2d", i);
    std::snprintf(text, sizeof text, "~T%s) ", number);
    printColorCoded(text);
    selectColor(row.color, 0);
    extensionText(row, extension);
    std::snprintf(text, sizeof text, "%-3s %-6s", extension, row.extendedOnly == 'Y' ? "~T /X" : "~W ");
    printColorCoded(text);
    // Five entries to a line: the 50 rows take ten lines.
    if (i % 5 == 0) printColorCoded("\n");
  }
}

// The row index (0-49), or -1 to leave the editor.
int askRowNumber(CCharSource& input) {
  setCursorRow(kPromptRow);
  printColorCoded("~GPlease enter the number ~Y( 1 to 50)~G corresponding to the three character\n");
  printColorCoded("extension to update.  Tap ~Y'M'~G if you want to exit back to the main menu.\n");
  // readIntegerField writes the value only when it converts one, so at the end of the input this
  // stays 0 and the editor is left.
  int number = 0;
  // A line without a number counts as 0; what it holds is dropped with it, so
  // that it cannot answer every later prompt as well.
  if (readIntegerField(input, 2, number) == FieldResult::noMatch) {
    number = 0;
    discardRestOfLine(input);
  }
  // Numbers out of range join 0 as the answer that leaves: 7 returns index 6, 50 returns 49, and
  // 0, 51 or -3 return -1.
  if (number > 50 || number < 0) number = 0;
  clearRowsFrom(kPromptRow);
  return number - 1;
}

// False at the end of the input: the row is left as it was.
bool askExtension(DisplaySettingsBlock& block, int rowIndex, CCharSource& input) {
  ExtensionColorEntry& row = block.extensions[rowIndex];
  for (;;) {
    setCursorRow(kPromptRow);
    showSelectedItem(block, rowIndex);
    printColorCoded("~GPlease enter the new three character extension to use.  If you would like\n");
    printColorCoded("to delete the extension, enter three periods.\n");
    // Three characters and the terminating zero, the width + 1 that readWordField needs.
    char word[4];
    if (readWordField(input, 3, word) == FieldResult::endOfInput) {
      clearRowsFrom(kPromptRow);
      return false;
    }
    // Folding comes before both tests, so txt is stored as TXT. The terminating zero and other
    // bytes pass unchanged.
    for (char& c : word)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    text_screen::discardWaitingKeys();
    bool accepted = false;
    if (std::strcmp(word, kEmptyExtension) == 0) {
      // Emptying a row must set its colour and extended-only flag here too, because editExtensions
      // skips the two questions that would otherwise set them.
      std::memcpy(row.extension, kEmptyExtension, sizeof row.extension);
      row.color = 7;
      row.extendedOnly = 'Y';
      accepted = true;
    } else if (isValidExtension(word)) {
      // The zero fill removes what a longer old text would leave behind: C over HTM gives C and
      // three zeros, not CTM.
      std::memset(row.extension, 0, sizeof row.extension);
      std::memcpy(row.extension, word, std::strlen(word));
      accepted = true;
    }
    // A refused word such as A.B leaves the row untouched; the prompt is cleared and asked again.
    clearRowsFrom(kPromptRow);
    if (accepted) return true;
  }
}

void drawColorSample(const ExtensionColorEntry& row) {
  char extension[5];
  extensionText(row, extension);
  setCursorRow(kSampleRow);
  selectColor(row.color, 0);
  printColorCoded("       SAMPLE.");
  printColorCoded(extension);
}

void pickColor(DisplaySettingsBlock& block, int rowIndex) {
  ExtensionColorEntry& row = block.extensions[rowIndex];
  setCursorRow(kPromptRow);
  showSelectedItem(block, rowIndex);
  printColorCoded("~GPlease tap the ~Y[space bar]~G to cycle forward through the various available\n");
  printColorCoded("Tapping the ~Y'B'~G key will cycle backwards.  When you've found a color you\n");
  printColorCoded("like, tap enter to select it.\n");
  drawColorSample(row);
  for (;;) {
    // Each tap has already stored its colour in the row, so Enter or a lost keyboard (a negative
    // key) just ends the loop and keeps the last one shown.
    const int key = readMenuKey();
    if (key == kEnter || key < 0) break;
    // A cursor or function key (0) and Esc are no answer here, as in every
    // other menu.
    if (key == 0 || key == kEscape) continue;
    // cycleColor changes a uint16_t in place, so the colour passes through a local copy. From 7,
    // the space bar gives 8 and B gives 6.
    uint16_t color = row.color;
    cycleColor(color, key == 'b' || key == 'B' ? CycleDirection::backward : CycleDirection::forward);
    row.color = color;
    drawColorSample(row);
  }
  clearRowsFrom(kPromptRow);
}

void askExtendedOnly(DisplaySettingsBlock& block, int rowIndex) {
  setCursorRow(kPromptRow);
  showSelectedItem(block, rowIndex);
  printColorCoded("~GIf you would like the extension to be recognized only when Quivel Pro\n");
  printColorCoded("is using extended mode (/X) press ~Y'Y'~G, otherwise press ~Y'N'~G.\n");
  printColorCoded("(If you have no idea what extended mode is, answer no.)\n");
  for (;;) {
    const int key = readMenuKey();
    if (key == 'y' || key == 'Y') {
      block.extensions[rowIndex].extendedOnly = 'Y';
      break;
    }
    // Enter and a lost keyboard count as No, so the loop ends even when no further key can come.
    // Other keys are ignored.
    if (key == kEnter || key == 'n' || key == 'N' || key < 0) {
      block.extensions[rowIndex].extendedOnly = 'N';
      break;
    }
  }
  clearRowsFrom(kPromptRow);
}

}  // namespace

bool isValidExtension(const char* text) {
  // An empty text passes, as there is no character to refuse; three periods do not, so
  // askExtension tests for them first.
  const size_t length = std::strlen(text);
  if (length > 3) return false;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Letters, digits and punctuation are the printable ASCII characters
    // other than the blank.
    if (c <= ' ' || c >= 127 || c == '.') return false;
  }
  return true;
}

void showSelectedItem(const DisplaySettingsBlock& block, int rowIndex) {
  const ExtensionColorEntry& row = block.extensions[rowIndex];
  char text[48], extension[5];
  std::snprintf(text, sizeof text, "~YSelected item: ~W%2d) ", rowIndex + 1);
  printColorCoded(text);
  selectColor(row.color, 0);
  extensionText(row, extension);
  printColorCoded(extension);
  printColorCoded("\n");
}

void editExtensions(CustomizerSession& session, CCharSource& input) {
  DisplaySettingsBlock& block = session.work.block;
  drawExtensionList(block);
  for (;;) {
    const int rowIndex = askRowNumber(input);
    if (rowIndex < 0) return;
    // Returning here comes before session.changed is set, since the row still has its old text.
    if (!askExtension(block, rowIndex, input)) return;
    drawExtensionList(block);
    session.changed = true;
    if (std::memcmp(block.extensions[rowIndex].extension, kEmptyExtension, sizeof kEmptyExtension) == 0)
      continue;
    pickColor(block, rowIndex);
    drawExtensionList(block);
    askExtendedOnly(block, rowIndex);
    drawExtensionList(block);
  }
}
