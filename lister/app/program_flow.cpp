// The single way out of every run: the exit path, the pause at the end and
// the allocation-failure handler, and the start-up state they rely on.
#include <cstdlib>
#include <new>

#include "lister/app/program.h"
#include "lister/app/run_faults.h"
#include "lister/batch/batch.h"
#include "lister/options/options.h"
#include "lister/output/channel.h"
#include "lister/output/paging.h"
#include "lister/output/stop.h"
#include "platform/console.h"
#include "shared/display_settings.h"

namespace {
int exitStatus = 0;
bool restoreScreen = true;
int savedForeground = 7;
int savedBackground = 0;

[[noreturn]] void leaveRun(RunEnd how) {
  if (how == RunEnd::failure) setFailedExitStatus();
  exitProgram();
}
}  // namespace

void installExitHook() { installStopHandler(leaveRun); }

void saveStartupScreen() {
  setPageLength(console::rows());
  savedForeground = currentForeground();
  savedBackground = currentBackground();
}

void setFailedExitStatus() { exitStatus = 1; }

void leaveScreenAsItWas() { restoreScreen = false; }

void outOfMemHandler() {
  // Printing below must not come back here should an allocation fail again.
  std::set_new_handler(nullptr);
  setFailedExitStatus();
  setColor(12, false);
  endLine();
  printText("*** OUT OF MEMORY *** Unable to allocate object.");
  endLine();
  printText("                      Trapped by outOfMemHandler.");
  endLine();
  exitProgram();
}

void endOfRunPause() {
  if (!isOn(gOptions.pauseAtEnd)) return;
  setColor(displaySettings().textColor, false);
  endLine();
  static const char kPause[] = "[Tap any key to quit.]";
  printText(kPause);
  waitForKey(kPause);
}

void exitProgram() {
  if (restoreScreen) {
    setColor(savedForeground, false);
    setColor(savedBackground, true);
    printText(" ");
  }
  console::flush();
  // Reported as the host's own tools report a write error.
  if (console::standardOutputError() != 0) reportRunFault("write error", console::standardOutputError());
  // Only a run that ended well (Q at the prompt included) puts its batch
  // file in place; a failed one leaves the name as it was.
  const bool failed = exitStatus != 0 || runFaulted();
  if (isOn(gOptions.makeBatch)) failed ? discardBatchFile() : finishBatchFile();
  std::exit(runFaulted() ? 1 : exitStatus);
}
