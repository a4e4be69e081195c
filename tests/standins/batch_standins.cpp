// Temporary weak stand-ins for what the batch writer's unit tests link and
// other modules have not delivered yet. The real definitions replace them.
#include "lister/files/dir_listing.h"
#include "lister/output/headings.h"

#define WEAK __attribute__((weak))

WEAK CDirListing::CDirListing() {}

WEAK void fillMask(const char* text, char* out, const char* mask, char placeholder) {
  for (; *mask; ++mask) *out++ = (*mask == placeholder && *text) ? *text++ : *mask;
  *out = 0;
}
