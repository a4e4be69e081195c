// The exit hook of the output (the handler that the program flow installs)
// and the record of the faults reported on standard error.
#include "lister/output/stop.h"

#include <cstdlib>
#include <string>

#include "platform/console.h"

namespace {
StopHandler installed = nullptr;
bool faulted = false;
}  // namespace

void installStopHandler(StopHandler handler) { installed = handler; }

void stopRun(RunEnd how) {
  if (installed) installed(how);
  console::flush();
  std::exit(how == RunEnd::failure ? 1 : 0);
}

void reportRunFault(const char* what, int hostError) {
  faulted = true;
  // The way the host's own tools report: the program, what failed, why.
  std::string line = "qvel: ";
  line += what;
  if (hostError != 0) {
    line += ": ";
    line += console::errorDescription(hostError);
  }
  line += '\n';
  console::writeStandardError(line.c_str());
}

bool runFaulted() { return faulted; }
