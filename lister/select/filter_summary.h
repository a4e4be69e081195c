// The selection in force, as the filters line above each listing and the
// header of the batch file record it: which filters apply and how each is
// shown.
#pragma once

#include "lister/options/options.h"

struct FilterSummary {
  bool any;                // a filter of any kind is in force
  const char* attributes;  // as given; empty when none
  char date[32];           // the date filter with its dashes; empty when none
  const char* size;        // as given; empty when none
  const char* excluded;    // the exclusion patterns; empty when none
  bool caseSensitive;
  // Names tested against one kind only: the kind that is tested.
  bool shortNamesOnly;
  bool longNamesOnly;
};

FilterSummary describeFilters(const COptions& options);

// Writes the mask, each placeholder replaced by the next character of the
// text; a text shorter than the mask ends the result where it runs out.
void fillMask(const char* text, char* out, const char* mask, char placeholder);
