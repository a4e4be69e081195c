// The lister's main sequence: options, then a screen or a listing, then the
// single way out.
#include <new>

#include "lister/options/options.h"
#include "lister/options/parse_options.h"
#include "lister/options/program.h"
#include "lister/options/screens.h"
#include "lister/output/channel.h"

void runLister(int argc, char** argv) {
  std::set_new_handler(outOfMemHandler);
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

  // Help wins over product information, which wins over the packaged files.
  if (isOn(gOptions.showHelp) || isOn(gOptions.showInfo) || isOn(gOptions.showFileList)) {
    if (isOn(gOptions.showHelp))
      showHelpScreen();
    else if (isOn(gOptions.showInfo))
      showInfoScreen();
    else
      showFileListScreen();
    endOfRunPause();
    exitProgram();
  }

  exitProgram();
}
