// What one run of the customizer edits: the work copy of the block, whether
// the user changed it, and the border style last stored. The menus and the
// extension editor change it; the flow reads it when the user saves.
#pragma once

#include "shared/display_settings.h"

struct CustomizerSession {
  DisplaySettingsImage work;
  bool changed = false;
  // The border style last stored; 1 at every start, whatever the block holds.
  int borderStyle = 1;
};
