// Parses its arguments and resolves the path as the lister does and prints what the path became:
// dirPath|filePatterns|driveSpec|automatic layout (Y or N). Status 1 when the parse fails.
#include <cstdio>

#include "lister/app/arguments.h"
#include "lister/options/options.h"
#include "platform/line_screen.h"

int main(int argc, char** argv) {
  COptions options;
  const bool ok = parseAndResolve(options, argc, argv);
  console::flush();
  if (!ok) return 1;
  std::printf("%s|%s|%s|%c\n", options.dirPath, options.filePatterns, options.driveSpec,
              options.layout == Layout::automatic ? 'Y' : 'N');
  return 0;
}
