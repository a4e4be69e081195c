// The option record's defaults.
#include "lister/options/options.h"

#include <cstring>

void setDefaultOptions(COptions& options) {
  std::memset(&options, 0, sizeof options);
  char* flags[] = {
      &options.fullSizes,     &options.extendedColors, &options.dirSizes,        &options.leftToRight,
      &options.redirectable,  &options.clearScreen,    &options.showHelp,        &options.showInfo,
      &options.pauseOff,      &options.lowerCase,      &options.ansiColors,      &options.subdirectories,
      &options.pauseAtEnd,    &options.caseSensitive,  &options.alwaysLongNames, &options.showFileList,
      &options.forceDosCalls, &options.minimumOutput,  &options.noTimestamp,     &options.makeBatch,
      &options.showVersion,
  };
  for (char* flag : flags) *flag = 'N';
  // Until a switch or the listed drive decides, the four-column layout.
  options.layout = Layout::fourColumns;
  options.layoutDecided = false;
  options.showEmptyDirs = 'Y';
  options.readOnlyInverse = 'Y';
  options.matchShortNames = 'Y';
  options.matchLongNames = 'Y';
  options.sortOrder = SortOrder::name;
  options.sortReversed = false;
}
