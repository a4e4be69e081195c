// The lister's main sequence, one step after the other: parse the
// arguments, resolve the listed path, select the output, then a screen or
// the walk, and finish through the single way out.
#include <cstdio>
#include <new>

#include "lister/app/arguments.h"
#include "lister/app/batch_sink.h"
#include "lister/app/program.h"
#include "lister/app/screens.h"
#include "lister/batch/batch.h"
#include "lister/files/date_time.h"
#include "lister/options/options.h"
#include "lister/options/run_faults.h"
#include "lister/output/channel.h"
#include "lister/output/headings.h"
#include "lister/output/paging.h"
#include "lister/output/title.h"
#include "lister/output/walk.h"
#include "platform/clock.h"
#include "platform/dos_services.h"
#include "shared/display_settings.h"

namespace {

// Ends a run whose arguments cannot be listed; /Z parsed before the bad
// argument still holds the run for a key.
[[noreturn]] void failArguments(Run& run) {
  run.exitStatus = 1;
  endOfRunPause(run);
  exitProgram(run);
}

// The listing itself: what comes before the walk, the walk, and what comes
// after it.
void runListing(Run& run) {
  const COptions& options = run.options;
  if (!isOn(options.minimumOutput)) {
    // Redirected output carries the time of the run once, at its top, since
    // its path headings have none.
    if (isOn(options.redirectable) && !isOn(options.noTimestamp)) {
      const TimeStamp now = timeStamp(clock_service::now());
      endLine();
      printFormatted("*** Output generated on %s at %s ***\n", now.date, now.time);
    }
    printText("\n");
    printTitleBanner(options);
  }
  CBatchSink batch(run);
  CScreenReport screen(options);
  CListingSink* const sinks[] = {isOn(options.makeBatch) ? &batch : nullptr, &screen, nullptr};
  GrandTotals totals;
  processDirs(options, options.walkPath, totals, sinks[0] != nullptr ? sinks : sinks + 1);
  if (isOn(options.subdirectories)) printGrandTotals(options, totals);
  if (!isOn(options.minimumOutput)) {
    // The banner's line is ended by the first report. A single directory
    // without matches under /SAO reports nothing, and the drive summary
    // would run on in the banner's line.
    if (!isOn(options.subdirectories) && !isOn(options.showEmptyDirs) && totals.filesListed == 0) endLine();
    printDriveSummary(options);
  }
}

}  // namespace

void runLister(int argc, char** argv) {
  Run run;
  setDefaultOptions(run.options);
  startRun(run);

  if (!parseAndResolve(run.options, argc, argv)) failArguments(run);
  // The output: from /R, /N and /P, and whether standard output is the screen.
  selectRunOutput(reportModeOf(run.options));
  const COptions& options = run.options;

  // Straight to the screen, whatever the output mode, and before a help screen too.
  if (isOn(options.clearScreen)) clearTextScreen();

  // Help wins over the version line, which wins over product information,
  // which wins over the packaged files.
  if (isOn(options.showHelp) || isOn(options.showVersion) || isOn(options.showInfo) ||
      isOn(options.showFileList)) {
    if (isOn(options.showHelp)) {
      showHelpScreen(options);
    } else if (isOn(options.showVersion)) {
      showVersionLine();
      // The line is all that the run writes, for a script to read, unless
      // /Z's pause follows it on the screen.
      if (!isOn(options.pauseAtEnd)) run.restoreScreen = false;
    } else if (isOn(options.showInfo)) {
      showInfoScreen(options);
    } else {
      showFileListScreen(options);
    }
    endOfRunPause(run);
    exitProgram(run);
  }

  // A working directory that is gone leaves nothing to list: the root in
  // its place would list, and have a batch file act on, something else.
  int hostError = 0;
  if (!dos::currentDirectoryFound(hostError)) {
    reportRunFault("cannot find the current directory", hostError);
    run.restoreScreen = false;
    exitProgram(run);
  }

  runListing(run);
  endOfRunPause(run);
  exitProgram(run);
}
