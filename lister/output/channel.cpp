// The output channel: the three ways text and colours leave the lister
// (plain standard output, ANSI sequences on standard output, the screen).
#include "lister/output/channel.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "lister/options/options.h"
#include "platform/line_screen.h"
#include "shared/display_settings.h"

namespace {

// The mode held for the run; until one is selected, the mode of the default
// options: the screen where there is a console.
bool modeSelected = false;
OutputMode heldMode = OutputMode::redirect;

// Until the first setColor or recordStartColors the current colours are those
// that the screen reports at start-up.
bool colorsRecorded = false;
int recordedForeground = 0;
int recordedBackground = 0;
// The ANSI codes last sent; 0 while unset.
int ansiForeground = 0;
int ansiBackground = 0;

constexpr int kAnsiCodes[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour order to ANSI order

// Whether any of the length bytes of text is above 7Fh: in the machine's
// words, the last one overlapping the one before, so that a text costs no
// loop over its bytes.
bool hasHighByte(const char* text, size_t length) {
  using Word = uintptr_t;
  constexpr auto kHighs = static_cast<Word>(0x8080808080808080ULL);
  Word all = 0;
  size_t at = 0;
  if (length >= sizeof(Word)) {
    Word word;
    for (; at + sizeof word <= length; at += sizeof word) {
      std::memcpy(&word, text + at, sizeof word);
      all |= word;
    }
    std::memcpy(&word, text + length - sizeof word, sizeof word);
    all |= word;
    at = length;
  }
  for (; at < length; ++at) all |= static_cast<unsigned char>(text[at]);
  return (all & kHighs) != 0;
}

// Redirect mode is plain ASCII: the border characters of the block become
// their ASCII look-alikes, every other high character a period.
struct PlainBorders {
  uint16_t horizontal, vertical, topJunction, bottomJunction;
  char of(unsigned char c) const {
    if (c < 128) return static_cast<char>(c);
    if (c == horizontal) return '-';
    if (c == vertical) return '|';
    if (c == topJunction || c == bottomJunction) return '+';
    return '.';
  }
};

// A text with high characters (a border line), translated in pieces, never
// a call per byte. The block's characters are held apart from it: every
// byte written to the piece might otherwise be one of them, to be read
// again.
__attribute__((noinline)) void writeTranslated(const char* text, size_t length) {
  const DisplaySettingsBlock& block = displaySettings();
  const PlainBorders borders = {block.horizontalChar, block.verticalChar, block.topJunctionChar,
                                block.bottomJunctionChar};
  char piece[256];
  while (length > 0) {
    const size_t n = length < sizeof piece ? length : sizeof piece;
    for (size_t i = 0; i < n; ++i) piece[i] = borders.of(static_cast<unsigned char>(text[i]));
    console::writeStdout(piece, n);
    text += n;
    length -= n;
  }
}

// Most texts are all ASCII and go out as they stand.
void writePlain(const char* text, size_t length) {
  if (hasHighByte(text, length))
    writeTranslated(text, length);
  else
    console::writeStdout(text, length);
}

void sendAnsiColor(int color, bool background) {
  if (ansiForeground == 0 && ansiBackground == 0) {
    ansiForeground = 30 + kAnsiCodes[displaySettings().defaultFileColor & 7];
    ansiBackground = 40;
  }
  if (color < 0 || color > 15) color = 15;
  const char* bright = color >= 8 ? "1;" : "";
  const char* backgroundPrefix = "";
  const char* foregroundPrefix = "";
  if (background) {
    ansiBackground = 40 + kAnsiCodes[color & 7];
    backgroundPrefix = bright;
  } else {
    ansiForeground = 30 + kAnsiCodes[color & 7];
    foregroundPrefix = bright;
  }
  // Formatted apart from the shared buffer, which a caller may be holding a
  // text in across a colour change.
  char sequence[24];
  snprintf(sequence, sizeof sequence, "\x1b[0;%s%2d;%s%2dm", backgroundPrefix, ansiBackground,
           foregroundPrefix, ansiForeground);
  printText(sequence);
}

}  // namespace

void selectOutputMode(const COptions& options) { selectOutputMode(options.redirectable, options.ansiColors); }

void selectOutputMode(char redirectable, char ansiColors) {
  if (isOn(redirectable))
    heldMode = OutputMode::redirect;
  else if (isOn(ansiColors))
    heldMode = OutputMode::ansi;
  else
    heldMode = console::present() ? OutputMode::screen : OutputMode::redirect;
  modeSelected = true;
}

OutputMode outputMode() {
  if (!modeSelected) {
    heldMode = console::present() ? OutputMode::screen : OutputMode::redirect;
    modeSelected = true;
  }
  return heldMode;
}

void printText(const char* text, size_t length) {
  switch (outputMode()) {
    case OutputMode::redirect:
      writePlain(text, length);
      break;
    case OutputMode::ansi:
      // What the screen would show, in the console's code, with the escape
      // sequences of setColor passing through.
      console::writeStdoutScreenText(text, length);
      break;
    case OutputMode::screen:
      console::writeScreen(text, length);
      break;
  }
}

void printToStandardOutput(const char* text) { writePlain(text, std::strlen(text)); }

void printAsciiText(const char* text, size_t length) {
  if (outputMode() == OutputMode::redirect)
    console::writeStdout(text, length);
  else
    printText(text, length);
}

void printSpaces(int count) {
  static const char kSpaces[] =
      "                                                                                ";
  constexpr int kChunk = sizeof kSpaces - 1;
  while (count > 0) {
    const int n = count < kChunk ? count : kChunk;
    printAsciiText(kSpaces, static_cast<size_t>(n));
    count -= n;
  }
}

void printFormatted(const char* format, ...) {
  // A longer piece is cut at the buffer's size.
  char piece[kFormatBufferSize];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(piece, sizeof piece, format, arguments);
  va_end(arguments);
  printText(piece);
}

namespace {
void recordStartColors() {
  recordedForeground = console::startForeground();
  recordedBackground = console::startBackground();
  colorsRecorded = true;
}
}  // namespace

void setColor(int color, bool background) {
  switch (outputMode()) {
    case OutputMode::redirect:
      break;
    case OutputMode::ansi:
      sendAnsiColor(color, background);
      break;
    case OutputMode::screen:
      if (background)
        console::setScreenBackground(color);
      else
        console::setScreenForeground(color);
      break;
  }
  if (!colorsRecorded) recordStartColors();
  (background ? recordedBackground : recordedForeground) = color;
}

int currentForeground() { return colorsRecorded ? recordedForeground : console::startForeground(); }
int currentBackground() { return colorsRecorded ? recordedBackground : console::startBackground(); }

void clearTextScreen() { console::clearScreen(); }

void startChannel() {
  modeSelected = false;
  ansiForeground = ansiBackground = 0;
  recordStartColors();
}
