// The display options: the menu of the ten display colours and the border
// style, with its sample listing drawn in them. The edits change only the
// work copy of the block.
#pragma once

#include <cstdint>

#include "customizer/color_cycle.h"
#include "shared/display_settings.h"

struct CustomizerSession;

constexpr int kBorderStyleCount = 9;
constexpr int kDisplayColorCount = 10;

// Returns to the main menu on M.
void runDisplayOptions(CustomizerSession& session);
void drawSample(const DisplaySettingsBlock& block);

void cycleBorderStyle(CustomizerSession& session, CycleDirection direction);

// The ten colour words in the order of the block (directoryColor first).
uint16_t displayColor(const DisplaySettingsBlock& block, int index);
void setDisplayColor(DisplaySettingsBlock& block, int index, uint16_t color);
