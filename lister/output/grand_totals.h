// What a whole walk found, for the totals after it (/S): counted by the walk,
// printed by the headings.
#pragma once

#include <cstdint>

struct GrandTotals {
  uint32_t filesListed = 0;
  uint32_t directoriesScanned = 1;
  uint64_t bytes = 0;
};
