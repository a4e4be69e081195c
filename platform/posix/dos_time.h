// DOS's packed date and time of a host time.
#pragma once

#include <cstdint>
#include <ctime>

namespace dos::view {

// DOS packed date (upper word) and time (lower word) of a host time, local
// time, clamped to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
uint32_t packDosTime(time_t when);

// Forgets the zone window, so that the next time is converted afresh.
void resetDosTime();

}  // namespace dos::view
