// The colour step.
#include "customizer/color_cycle.h"

// Values above 15 are pulled in: 40 becomes 0 forward, 15 backward.
void cycleColor(uint16_t& color, CycleDirection direction) {
  if (direction == CycleDirection::forward)
    color = color >= 15 ? 0 : color + 1;
  else
    color = (color == 0 || color > 15) ? 15 : color - 1;
}
