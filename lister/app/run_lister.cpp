// The lister's main sequence: options, then a screen or a listing, then the
// single way out.
#include <cstdio>
#include <new>

#include "lister/app/parse_options.h"
#include "lister/app/program.h"
#include "lister/app/run_faults.h"
#include "lister/app/screens.h"
#include "lister/files/date_time.h"
#include "lister/options/options.h"
#include "lister/output/channel.h"
#include "lister/output/headings.h"
#include "lister/output/paging.h"
#include "lister/output/stop.h"
#include "lister/output/title.h"
#include "lister/output/walk.h"
#include "platform/clock.h"
#include "platform/dos_services.h"

namespace {

// The listing itself: what comes before the walk, the walk, and what comes
// after it.
void runListing(const COptions& options) {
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
  GrandTotals totals;
  processDirs(options, options.walkPath, totals);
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
  std::set_new_handler(outOfMemHandler);
  installExitHook();
  initializeColors();
  saveStartupScreen();

  if (!parseOptions(gOptions, argc, argv)) {
    // The report is on the screen already; /Z parsed before the bad argument
    // still holds the run for a key.
    setFailedExitStatus();
    endOfRunPause();
    exitProgram();
  }

  // Straight to the screen, whatever the output mode, and before a help screen too.
  if (isOn(gOptions.clearScreen)) clearTextScreen();

  // Help wins over the version line, which wins over product information,
  // which wins over the packaged files.
  if (isOn(gOptions.showHelp) || isOn(gOptions.showVersion) || isOn(gOptions.showInfo) ||
      isOn(gOptions.showFileList)) {
    if (isOn(gOptions.showHelp)) {
      showHelpScreen(gOptions);
    } else if (isOn(gOptions.showVersion)) {
      showVersionLine();
      // The line is all that the run writes, for a script to read, unless
      // /Z's pause follows it on the screen.
      if (!isOn(gOptions.pauseAtEnd)) leaveScreenAsItWas();
    } else if (isOn(gOptions.showInfo)) {
      showInfoScreen(gOptions);
    } else {
      showFileListScreen(gOptions);
    }
    endOfRunPause();
    exitProgram();
  }

  // A working directory that is gone leaves nothing to list: the root in
  // its place would list, and have a batch file act on, something else.
  int hostError = 0;
  if (!dos::currentDirectoryFound(hostError)) {
    reportRunFault("cannot find the current directory", hostError);
    leaveScreenAsItWas();
    exitProgram();
  }

  runListing(gOptions);
  endOfRunPause();
  exitProgram();
}
