// The step from one PC colour to the next, as the display options and the
// extension editor's colour pick take it.
#pragma once

#include <cstdint>

enum class CycleDirection { forward, backward };

// 0-15, forward after 15 comes 0, backward before 0 comes 15.
void cycleColor(uint16_t& color, CycleDirection direction);
