// The single way out of every run: the exit path, the pause at the end and
// the allocation-failure handler.
#include <cstdlib>

#include "lister/options/program.h"

namespace {
int exitStatus = 0;
}

void setFailedExitStatus() { exitStatus = 1; }

void outOfMemHandler() {
  setFailedExitStatus();
  exitProgram();
}

void endOfRunPause() {}

void exitProgram() { std::exit(exitStatus); }
