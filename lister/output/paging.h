// The counted line end and the paging prompt.
#pragma once

// The page length, read from the terminal once at start-up.
void setPageLength(int rows);

// Writes a line feed and stops at the prompt after every full page.
void endLine();

// Waits for one key from the console (after flushing the output); -1 when
// there is no console.
int waitForKey();
