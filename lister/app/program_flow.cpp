// The single way out of every run: the exit path, the pause at the end and
// the allocation-failure handler, and the start-up state they rely on.
#include <cstdlib>
#include <new>

#include "lister/app/program.h"
#include "lister/options/run_faults.h"
#include "lister/output/channel.h"
#include "lister/output/paging.h"
#include "lister/output/stop.h"
#include "platform/line_screen.h"
#include "shared/display_settings.h"

namespace {

// The run that the handlers below end: they are called without one (Q at
// the prompt, from the output; an allocation failure, from the C++ runtime).
Run* activeRun = nullptr;

[[noreturn]] void leaveRun(RunEnd how) {
  if (how == RunEnd::failure) activeRun->exitStatus = 1;
  exitProgram(*activeRun);
}

[[noreturn]] void outOfMemHandler() {
  // Printing below must not come back here should an allocation fail again.
  std::set_new_handler(nullptr);
  activeRun->exitStatus = 1;
  reportOutOfMemory("*** OUT OF MEMORY *** Unable to allocate object.",
                    "                      Trapped by outOfMemHandler.");
  exitProgram(*activeRun);
}

}  // namespace

void startRun(Run& run) {
  activeRun = &run;
  std::set_new_handler(outOfMemHandler);
  installStopHandler(leaveRun);
  startChannel();
  setPageLength(console::rows());
  run.savedForeground = currentForeground();
  run.savedBackground = currentBackground();
}

void endOfRunPause(const Run& run) {
  if (!isOn(run.options.pauseAtEnd)) return;
  setColor(displaySettings().textColor, false);
  endLine();
  static const char kPause[] = "[Tap any key to quit.]";
  printText(kPause);
  waitForKey(kPause);
}

void exitProgram(Run& run) {
  if (run.restoreScreen) {
    setColor(run.savedForeground, false);
    setColor(run.savedBackground, true);
    printText(" ");
  }
  console::flush();
  // Reported as the host's own tools report a write error.
  if (console::standardOutputError() != 0) reportRunFault("write error", console::standardOutputError());
  if (isOn(run.options.makeBatch)) {
    // A batch file asked for and not made fails the run, though its report
    // stands in the listing: a script must be able to tell.
    if (batchOpenFailed(run.batch)) run.exitStatus = 1;
    // Only a run that ended well (Q at the prompt included) puts its batch
    // file in place; a failed one leaves the name as it was.
    run.exitStatus != 0 || runFaulted() ? discardBatchFile(run.batch) : finishBatchFile(run.batch);
  }
  std::exit(runFaulted() ? 1 : run.exitStatus);
}
