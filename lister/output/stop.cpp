// The exit hook of the output: the handler that the program flow installs.
#include "lister/output/stop.h"

#include <cstdlib>

#include "platform/line_screen.h"

namespace {
StopHandler installed = nullptr;
}  // namespace

void installStopHandler(StopHandler handler) { installed = handler; }

void stopRun(RunEnd how) {
  if (installed) installed(how);
  console::flush();
  std::exit(how == RunEnd::failure ? 1 : 0);
}
