// Parses its arguments as the lister does and prints what the path became:
// dirPath|filePatterns|driveSpec|automatic layout (Y or N). Status 1 when the parse fails.
#include <cstdio>

#include "lister/app/parse_options.h"
#include "lister/options/options.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  const bool ok = parseOptions(gOptions, argc, argv);
  console::flush();
  if (!ok) return 1;
  std::printf("%s|%s|%s|%c\n", gOptions.dirPath, gOptions.filePatterns, gOptions.driveSpec,
              gOptions.layout == Layout::automatic ? 'Y' : 'N');
  return 0;
}
