// The counted line end and the paging prompt.
#pragma once

#include "lister/options/options.h"

// The page length, read from the terminal once at start-up.
void setPageLength(int rows);

// The output mode of the channel and whether endLine pauses, both from /R,
// /N and /P: selected at the start of the run and again after each argument
// the parser takes, since its own reports go out in the mode of the
// arguments before them. Until the first selection endLine does not pause.
void selectOutput(const COptions& options);
// The same from the three switches alone.
void selectOutput(char redirectable, char ansiColors, char pauseOff);

// Writes a line feed and stops at the prompt after every full page.
void endLine();

// Waits for one key from the console (after flushing the output); -1 when
// there is no console. lineShown is what the cursor's line shows meanwhile:
// after Ctrl+Z and a continue it is drawn again.
int waitForKey(const char* lineShown);
