// The two ways the output ends a run before its end: Q at the paging prompt
// and an allocation that fails during the walk. Both leave through the
// program's single exit path, which the program flow installs here at
// start-up, so that the output depends on no part of the flow above it.
#pragma once

enum class RunEnd { quit, failure };

using StopHandler = void (*)(RunEnd how);

void installStopHandler(StopHandler handler);

// Ends the run through the installed handler; without one (a test program
// that installed none), flushes the output and ends the process, status 1
// for a failure.
[[noreturn]] void stopRun(RunEnd how);

// The report of an allocation that failed, one or two lines: on standard
// error, never into a redirected listing; in screen mode on the screen too,
// in light red.
void reportOutOfMemory(const char* first, const char* second = nullptr);
