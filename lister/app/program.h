// The frame of every run: start, the single exit path, the pause at the end.
#pragma once

// The lister's main sequence; never returns.
[[noreturn]] void runLister(int argc, char** argv);

// Installed as the allocation-failure handler before anything else.
[[noreturn]] void outOfMemHandler();

// Hands the output the run's exit path, through which Q at the paging prompt
// and an allocation failure of the walk end the run.
void installExitHook();

// Start-up: the page length from the console's rows, and the colours that
// the screen shows now, kept for exitProgram.
void saveStartupScreen();

// Waits for a key when /Z is in force.
void endOfRunPause();

// Restores the start-up colours, finishes the batch file and ends the
// process. Status 0, or 1 after an argument error or out of memory.
[[noreturn]] void exitProgram();

// Marks the run as failed, so that exitProgram ends it with status 1.
void setFailedExitStatus();

// For a run that wrote nothing through the channel but the version line: the
// exit path then neither sets the start-up colours back nor writes its
// closing blank, so that the line stands alone.
void leaveScreenAsItWas();
