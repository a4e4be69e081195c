// The exit hook of the output (the handler that the program flow installs)
// and the out-of-memory report.
#include "lister/output/stop.h"

#include <cstdlib>

#include "lister/output/channel.h"
#include "lister/output/paging.h"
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

void reportOutOfMemory(const char* first, const char* second) {
  const char* const lines[] = {first, second};
  for (const char* line : lines) {
    if (line == nullptr) continue;
    console::writeStandardError(line);
    console::writeStandardError("\n");
  }
  if (outputMode() != OutputMode::screen) return;
  setColor(12, false);
  endLine();
  for (const char* line : lines) {
    if (line == nullptr) continue;
    printText(line);
    endLine();
  }
}
