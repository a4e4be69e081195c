// The printer of "~" mark-up: a "~" and the character after it are a code
// (colour, product name, version, a literal "~"), never printed themselves.
#include "lister/output/markup.h"

#include <cstring>

#include "lister/options/product.h"
#include "lister/output/channel.h"
#include "lister/output/paging.h"

namespace {

// The longest line of mark-up that is printed at all.
constexpr size_t kMarkupLimit = 131;

void actOnCode(char code) {
  switch (code) {
    case 'C':
      setColor(11, false);
      break;
    case 'G':
      setColor(10, false);
      break;
    case 'R':
      setColor(12, false);
      break;
    case 'W':
      setColor(15, false);
      break;
    case 'Y':
      setColor(14, false);
      break;
    case '@':
      printText(productName());
      break;
    case '&':
      printText(productVersion());
      break;
    case '~':
      printText("~");
      break;
    default:
      break;  // not a code: both characters are dropped
  }
}

}  // namespace

void printMarkup(const char* text) {
  const size_t length = std::strlen(text);
  if (length > kMarkupLimit) return;
  char pending[kMarkupLimit + 1];
  size_t pendingLength = 0;
  auto flush = [&] {
    if (pendingLength == 0) return;
    pending[pendingLength] = '\0';
    printText(pending);
    pendingLength = 0;
  };
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != '~') {
      pending[pendingLength++] = text[i];
      continue;
    }
    flush();
    if (i + 1 < length) actOnCode(text[++i]);
  }
  flush();
}

void printMarkupLines(const char* const* lines, int count) {
  for (int i = 0; i < count; ++i) {
    if (lines[i]) printMarkup(lines[i]);
    endLine();
  }
}
