// The lister's main sequence and the single way out of every run.
#include <cstdlib>
#include <new>

#include "lister/options/options.h"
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

void runLister(int, char**) {
  std::set_new_handler(outOfMemHandler);
  setDefaultOptions(gOptions);
  exitProgram();
}
