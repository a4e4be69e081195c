// Compares the PC text screen that QVEL.EXE left under DOS (a dump of the
// 4000 bytes at B800:0000, character and attribute a cell) with what the
// Linux qvel draws on a pseudo-terminal of 80 by 25 for the same run:
//   screen_compare [--keys=KEYS] [--no-drive-summary] PROGRAM FIXTURE SCREEN.BIN ARGUMENTS...
// The Linux run (qvel, or qvelcust answered by KEYS typed at once) sees
// FIXTURE as C: (,nolfn, as DOSBox shows it) and runs in it. What
// reaches the terminal is played on a model of an 80 by 25 terminal that
// knows exactly what the Linux console sends (CP437 drawn as UTF-8, CR, LF,
// the SGR colours, cursor home and placement, clearing), so that anything
// else fails the run instead of being guessed at. Exit 0 when the screens
// agree cell for cell, 1 on a difference (both versions of every differing
// row are printed), 2 when a screen cannot be read or the terminal got
// something the console never sends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/support/pty_session.h"

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
// What DOS's CLS leaves, and what the terminal is taken to hold before the
// run: blanks in light grey on black.
constexpr uint8_t kClearedAttribute = 0x07;

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = kClearedAttribute;
  bool operator==(const Cell&) const = default;
};

struct Screen {
  Cell cells[kRows][kColumns];
};

[[noreturn]] void fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "screen_compare: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
  std::exit(2);
}

// The terminal as an xterm behaves: text at the cursor, the automatic margin
// that leaves the cursor on the last column until the next character
// arrives (a line ending there starts no empty line), scrolling at the
// bottom, and erasing with the current colours.
class TerminalModel {
 public:
  void play(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1B) {
        i = escape(bytes, i);
      } else if (c == '\r') {
        column_ = 0;
        wrapPending_ = false;
        ++i;
      } else if (c == '\n') {
        lineFeed();
        ++i;
      } else if (c >= 0x20 && c < 0x7F) {
        put(c);
        ++i;
      } else if (c >= 0x80) {
        i = utf8(bytes, i);
      } else {
        fail("a control byte the console never sends", offsetText(i));
      }
    }
  }

  const Screen& screen() const { return screen_; }

 private:
  static std::string offsetText(size_t at) { return "at byte " + std::to_string(at); }

  uint8_t attribute() const { return static_cast<uint8_t>(background_ << 4 | foreground_); }

  void put(uint8_t character) {
    if (wrapPending_) {
      column_ = 0;
      wrapPending_ = false;
      lineFeed();
    }
    screen_.cells[row_][column_] = {character, attribute()};
    if (column_ + 1 < kColumns)
      ++column_;
    else
      wrapPending_ = true;
  }

  void lineFeed() {
    wrapPending_ = false;
    if (row_ + 1 < kRows) {
      ++row_;
      return;
    }
    std::memmove(&screen_.cells[0], &screen_.cells[1], sizeof screen_.cells - sizeof screen_.cells[0]);
    for (Cell& cell : screen_.cells[kRows - 1]) cell = {' ', attribute()};
  }

  // One character of UTF-8 at `at`, which must be one of CP437's.
  size_t utf8(const std::string& bytes, size_t at) {
    const unsigned char lead = static_cast<unsigned char>(bytes[at]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > bytes.size()) fail("broken UTF-8", offsetText(at));
    uint32_t codePoint = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[at + k]);
      if ((next & 0xC0) != 0x80) fail("broken UTF-8", offsetText(at));
      codePoint = codePoint << 6 | (next & 0x3F);
    }
    for (int b = 0x80; b <= 0xFF; ++b) {
      if (cp437::highCharToUnicode(static_cast<uint8_t>(b)) == codePoint) {
        put(static_cast<uint8_t>(b));
        return at + length;
      }
    }
    fail("a character CP437 does not have", offsetText(at));
  }

  // ESC [ numbers (separated by ';') and a final letter: m, H or J.
  size_t escape(const std::string& bytes, size_t at) {
    size_t i = at + 1;
    if (i >= bytes.size() || bytes[i] != '[')
      fail("an escape sequence the console never sends", offsetText(at));
    std::vector<int> numbers{0};
    bool empty = true;
    for (++i; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c >= '0' && c <= '9') {
        numbers.back() = numbers.back() * 10 + (c - '0');
        empty = false;
      } else if (c == ';') {
        numbers.push_back(0);
      } else {
        break;
      }
    }
    if (i >= bytes.size()) fail("an unfinished escape sequence", offsetText(at));
    const std::string sequence = bytes.substr(at + 1, i - at);
    switch (bytes[i]) {
      case 'm':
        for (int n : numbers) color(n, sequence);
        break;
      case 'H':
        if (empty) numbers = {1, 1};
        if (numbers.size() != 2 || numbers[0] < 1 || numbers[0] > kRows || numbers[1] < 1 ||
            numbers[1] > kColumns)
          fail("a cursor position off the screen", sequence);
        row_ = numbers[0] - 1;
        column_ = numbers[1] - 1;
        wrapPending_ = false;
        break;
      case 'J':
        if (numbers.size() != 1 || numbers[0] != 2) fail("an erase the console never sends", sequence);
        for (auto& line : screen_.cells)
          for (Cell& cell : line) cell = {' ', attribute()};
        wrapPending_ = false;
        break;
      default:
        fail("an escape sequence the console never sends", sequence);
    }
    return i + 1;
  }

  // SGR colours to PC colour numbers: SGR counts red, green, blue as bits
  // 0, 1, 2 and the PC blue, green, red; the bright forms (90-97, 100-107)
  // are the PC's colours 8-15.
  void color(int n, const std::string& sequence) {
    static const int kPcOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (n == 0) {
      foreground_ = 7;
      background_ = 0;
    } else if (n >= 30 && n <= 37) {
      foreground_ = kPcOrder[n - 30];
    } else if (n >= 90 && n <= 97) {
      foreground_ = kPcOrder[n - 90] + 8;
    } else if (n >= 40 && n <= 47) {
      background_ = kPcOrder[n - 40];
    } else if (n >= 100 && n <= 107) {
      background_ = kPcOrder[n - 100] + 8;
    } else {
      fail("a colour the console never sends", sequence);
    }
  }

  Screen screen_;
  int row_ = 0;
  int column_ = 0;
  bool wrapPending_ = false;
  int foreground_ = 7;
  int background_ = 0;
};

Screen readDump(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) fail("no screen dump", path);
  unsigned char bytes[kRows * kColumns * 2 + 1];
  const size_t n = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  if (n != kRows * kColumns * 2) fail("the screen dump is not 4000 bytes", path);
  Screen screen;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      screen.cells[r][c] = {bytes[(r * kColumns + c) * 2], bytes[(r * kColumns + c) * 2 + 1]};
  return screen;
}

std::string rowText(const Cell (&row)[kColumns]) {
  std::string text;
  for (const Cell& cell : row) text += static_cast<char>(cell.character);
  return text;
}

// The drive summary holds what differs by nature between DOSBox and the
// host: the free and total space of the drive and its volume label. Those
// fields are set aside on the row that holds " free out of ": each figure
// becomes one '#' in the figure's colour (its colour must be one over the
// whole figure), and what follows the drive letter (the label, or the
// words saying there is none) becomes blank. The words between, the drive
// letter and every colour but the label's are compared as they are.
void maskDriveSummary(Screen& screen, const char* which) {
  for (auto& row : screen.cells) {
    const std::string text = rowText(row);
    const size_t free = text.find(" free out of ");
    if (free == std::string::npos) continue;
    const size_t on = text.find(" on Drive ", free);
    if (on == std::string::npos || on + 12 > text.size()) fail("a drive summary without its drive", which);
    Cell masked[kColumns];
    int out = 0;
    const auto copy = [&](size_t from, size_t to) {
      for (size_t c = from; c < to; ++c) masked[out++] = row[c];
    };
    const auto figure = [&](size_t from, size_t to) {
      for (size_t c = from; c < to; ++c)
        if (row[c].attribute != row[from].attribute)
          fail("a figure of the drive summary in two colours", which);
      masked[out++] = {'#', row[from].attribute};
    };
    figure(0, free);
    copy(free, free + 13);
    figure(free + 13, on);
    copy(on, on + 12);  // " on Drive " and the drive, "C:"
    std::memcpy(row, masked, sizeof masked);
    return;
  }
  fail("no drive summary on the screen", which);
}

// What a reader sees: the character and its colours, but of a blank only
// the background. A scrolled-in row takes the colours set last, and which
// foreground that is may differ where the drive summary differs by nature
// (the label's colour against the text colour).
bool looksSame(const Cell& dos, const Cell& host) {
  if (dos.character != host.character) return false;
  if (dos.character == ' ') return (dos.attribute & 0xF0) == (host.attribute & 0xF0);
  return dos.attribute == host.attribute;
}

// Both versions of a row: the texts with a mark under every cell that
// differs, then the attributes, two hex digits a cell.
void printDifference(int row, const Cell (&dos)[kColumns], const Cell (&host)[kColumns]) {
  std::string dosText, hostText, marks, dosAttributes, hostAttributes;
  cp437::appendUtf8(dosText, rowText(dos));
  cp437::appendUtf8(hostText, rowText(host));
  char hex[3];
  for (int c = 0; c < kColumns; ++c) {
    marks += looksSame(dos[c], host[c]) ? ' ' : '^';
    std::snprintf(hex, sizeof hex, "%02X", dos[c].attribute);
    dosAttributes += hex;
    std::snprintf(hex, sizeof hex, "%02X", host[c].attribute);
    hostAttributes += hex;
  }
  std::printf("row %d differs:\n  DOS   |%s|\n  Linux |%s|\n         %s\n  DOS   %s\n  Linux %s\n", row,
              dosText.c_str(), hostText.c_str(), marks.c_str(), dosAttributes.c_str(),
              hostAttributes.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string keys;
  bool driveSummary = true;
  for (; argc > 1 && std::strncmp(argv[1], "--", 2) == 0; --argc, ++argv) {
    if (std::strncmp(argv[1], "--keys=", 7) == 0)
      keys = argv[1] + 7;
    else if (std::strcmp(argv[1], "--no-drive-summary") == 0)
      driveSummary = false;
    else
      fail("unknown option", argv[1]);
  }
  if (argc < 4)
    fail("usage",
         "screen_compare [--keys=KEYS] [--no-drive-summary] PROGRAM FIXTURE SCREEN.BIN ARGUMENTS...");
  testing_support::PtyOptions options;
  options.environment = {"TZ=UTC",       "PATH=/usr/bin:/bin",
                         "LANG=C.UTF-8", "HOME=/tmp",
                         "TERM=xterm",   std::string("QVELDRIVES=C=") + argv[2] + ",nolfn"};
  options.workingDirectory = argv[2];
  testing_support::PtySession session(argv[1], std::vector<std::string>(argv + 4, argv + argc), options);
  if (!session.started()) fail("the Linux program did not start", argv[1]);
  if (!keys.empty()) session.sendKeys(keys);
  if (!session.waitForExit()) fail("the Linux program did not end", session.screen());
  if (session.exitStatus() != 0) fail("the Linux program failed", std::to_string(session.exitStatus()));
  TerminalModel terminal;
  terminal.play(session.screen());

  Screen host = terminal.screen();
  Screen dos = readDump(argv[3]);
  if (driveSummary) {
    maskDriveSummary(host, "Linux");
    maskDriveSummary(dos, "DOS");
  }
  int differing = 0;
  for (int r = 0; r < kRows; ++r) {
    bool same = true;
    for (int c = 0; c < kColumns; ++c) same = same && looksSame(dos.cells[r][c], host.cells[r][c]);
    if (same) continue;
    ++differing;
    printDifference(r + 1, dos.cells[r], host.cells[r]);
  }
  if (differing > 0) return 1;
  std::printf("the DOS and Linux screens agree, cell for cell\n");
  return 0;
}
