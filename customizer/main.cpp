// The customizer's entry point, and its GNU-style --help and --version.
#include <cstring>

#include "customizer/customizer_flow.h"
#include "platform/line_screen.h"

namespace {

// --help and --version as a whole, sole argument, in lower case as typed, as
// for the lister: any other text is a file name. Answers the exit status, or
// -1 where the argument is neither.
int answerGnuOption(const char* argument) {
  static const char kHelp[] =
      "Usage: qvelcust FILE\n"
      "Edits the display colours, the border style and the extension-colour\n"
      "table inside FILE, a copy of the lister (qvel), after a backup of it\n"
      "to qvelbu.exe in the current directory.\n"
      "\n"
      "  --help     show this help and exit\n"
      "  --version  show the name and version and exit\n";
  static const char kVersion[] = "Quivel Pro Customizer 1.0.3\n";
  const char* text = std::strcmp(argument, "--help") == 0      ? kHelp
                     : std::strcmp(argument, "--version") == 0 ? kVersion
                                                               : nullptr;
  if (!text) return -1;
  console::writeStdout(text, std::strlen(text));
  console::flush();
  // Status 0 promises that the text arrived.
  const int error = console::standardOutputError();
  if (error == 0) return 0;
  console::writeStandardError("qvelcust: standard output: ");
  console::writeStandardError(console::errorDescription(error));
  console::writeStandardError("\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {
    const int status = answerGnuOption(argv[1]);
    if (status >= 0) return status;
  }
  return runCustomizer(argc, argv);
}
