// The one run of the lister: everything that lasts from the first argument
// to the exit, owned here and handed down to the steps that need it.
#pragma once

#include "lister/batch/batch.h"
#include "lister/options/options.h"

struct Run {
  COptions options;
  // 1 after an argument error, a path that cannot be resolved, out of
  // memory or a batch file that could not be opened; a fault reported on
  // standard error (runFaulted) ends the run with 1 as well.
  int exitStatus = 0;
  // False for a run that wrote nothing through the channel but the version
  // line: the exit then neither sets the start-up colours back nor writes
  // its closing blank, so that the line stands alone.
  bool restoreScreen = true;
  // The colours the screen showed at start-up, set back at the exit.
  int savedForeground = 7;
  int savedBackground = 0;
  // The batch file of /B.
  BatchFileState batch;
};
