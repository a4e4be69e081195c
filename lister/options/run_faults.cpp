// The faults reported during a run, for its exit status.
#include "lister/options/run_faults.h"

#include <string>

#include "platform/line_screen.h"

namespace {
bool faulted = false;
}  // namespace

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
