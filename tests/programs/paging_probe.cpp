// Drives the output channel and the pager the way the lister does, for the
// end-to-end tests: paging_probe [R] [N] [P] [Z] [B] [F] [M] [count]. R, N, P
// and Z set /R, /N, /P and /Z; B adds the built-in border characters to every
// line; count (default 60) is the number of numbered lines, each ended by
// endLine. At the end: M stops as an allocation failure does, F marks the run
// as failed; then the end-of-run pause and the exit path.
#include <cstdlib>
#include <cstring>
#include <new>

#include "lister/app/program.h"
#include "lister/options/options.h"
#include "lister/output/channel.h"
#include "lister/output/paging.h"

int main(int argc, char** argv) {
  Run run;
  setDefaultOptions(run.options);
  startRun(run);
  COptions& options = run.options;
  bool borders = false;
  bool failed = false;
  bool outOfMemory = false;
  int count = 60;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "R"))
      options.redirectable = 'Y';
    else if (!std::strcmp(argv[i], "N"))
      options.ansiColors = 'Y';
    else if (!std::strcmp(argv[i], "P"))
      options.pauseOff = 'Y';
    else if (!std::strcmp(argv[i], "Z"))
      options.pauseAtEnd = 'Y';
    else if (!std::strcmp(argv[i], "B"))
      borders = true;
    else if (!std::strcmp(argv[i], "F"))
      failed = true;
    else if (!std::strcmp(argv[i], "M"))
      outOfMemory = true;
    else
      count = std::atoi(argv[i]);
  }
  selectOutput(options);
  for (int line = 1; line <= count; ++line) {
    setColor(14, false);
    printFormatted("line %03d", line);
    if (borders) {
      setColor(2, false);
      printText(" \xCD\xD1\xB3\xCF");
    }
    endLine();
  }
  // The handler that the run installed, as a failed allocation calls it.
  if (outOfMemory) std::get_new_handler()();
  if (failed) run.exitStatus = 1;
  endOfRunPause(run);
  exitProgram(run);
}
