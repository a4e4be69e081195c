// Temporary weak definitions of what the selection tests link from modules
// that are still being written elsewhere: the mark-up printer. The real
// definitions replace them as they land.
#include <cstring>
#include <string>

#include "lister/options/markup.h"
#include "lister/output/channel.h"

#define STANDIN __attribute__((weak))

// The mark-up printer without its colours: the text after each "~X" code.
STANDIN void printMarkup(const char* text) {
  std::string plain;
  for (const char* c = text; *c != 0; ++c) {
    if (*c == '~' && c[1] != 0) {
      ++c;
      continue;
    }
    plain += *c;
  }
  printText(plain.c_str());
}
