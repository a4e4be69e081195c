// The two ways the output ends a run before its end: Q at the paging prompt
// and an allocation that fails during the walk. Both leave through the
// program's single exit path, which the program flow installs here at
// start-up, so that the output depends on no part of the flow above it.
// Faults that the run reports on standard error and goes on from are
// recorded here too, for the exit status.
#pragma once

enum class RunEnd { quit, failure };

using StopHandler = void (*)(RunEnd how);

void installStopHandler(StopHandler handler);

// Ends the run through the installed handler; without one (a test program
// that installed none), flushes the output and ends the process, status 1
// for a failure.
[[noreturn]] void stopRun(RunEnd how);

// Reports a fault on standard error, as "qvel: what: reason" (the reason
// from the host's error number; none for 0), and marks the run as failed:
// it ends with status 1.
void reportRunFault(const char* what, int hostError);
bool runFaulted();
