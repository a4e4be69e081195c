// The record of the faults a run reports on standard error and goes on
// from (a directory that could not be read, a write that failed): the walk,
// the batch file and the program flow report them here, and the program's
// exit status is taken from it.
#pragma once

// Reports a fault on standard error, as "qvel: what: reason" (the reason
// from the host's error number; none for 0), and marks the run as failed:
// it ends with status 1.
void reportRunFault(const char* what, int hostError);
bool runFaulted();
