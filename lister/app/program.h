// The frame of every run: start, the single exit path, the pause at the end.
#pragma once

#include "lister/app/run.h"

// The lister's main sequence; never returns.
[[noreturn]] void runLister(int argc, char** argv);

// Makes run the one that the exit path, Q at the paging prompt and an
// allocation failure end; installs the allocation-failure handler, and
// reads the page length and the start-up colours.
void startRun(Run& run);

// Waits for a key when /Z is in force.
void endOfRunPause(const Run& run);

// Restores the start-up colours, commits or drops the batch file and ends
// the process, status 0 or 1 (see Run::exitStatus).
[[noreturn]] void exitProgram(Run& run);
