// The customizer's menus: the main menu, the question before quitting
// without saving, the display options with their sample listing, and the
// information screen. They change only the work copy of the block.
#pragma once

#include <cstdint>

#include "shared/display_settings.h"

class CCharSource;

// What the menus edit and what they leave for the save.
struct CustomizerSession {
  DisplaySettingsImage work;
  bool changed = false;
  // The border style last stored; 1 at every start, whatever the block holds.
  int borderStyle = 1;
};

enum class CycleDirection { forward, backward };

constexpr int kBorderStyleCount = 9;
constexpr int kDisplayColorCount = 10;

enum class MainMenuChoice { save, quit };

// Returns when the user saves and exits, or quits without saving.
MainMenuChoice runMainMenu(CustomizerSession& session, CCharSource& input);
bool confirmQuit();
void runDisplayOptions(CustomizerSession& session);
void drawSample(const DisplaySettingsBlock& block);
void showAbout();

// 0-15, forward after 15 comes 0, backward before 0 comes 15.
void cycleColor(uint16_t& color, CycleDirection direction);
void cycleBorderStyle(CustomizerSession& session, CycleDirection direction);

// The ten colour words in the order of the block (directoryColor first).
uint16_t displayColor(const DisplaySettingsBlock& block, int index);
void setDisplayColor(DisplaySettingsBlock& block, int index, uint16_t color);
