// The lister's main sequence: options, then a screen or a listing, then the
// single way out.
#include <new>

#include "lister/options/options.h"
#include "lister/options/program.h"
#include "lister/output/channel.h"

void runLister(int, char**) {
  std::set_new_handler(outOfMemHandler);
  initializeColors();
  saveStartupScreen();
  setDefaultOptions(gOptions);
  exitProgram();
}
