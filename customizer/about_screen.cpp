// The information screen.
#include "customizer/about_screen.h"

#include <string>

#include "customizer/host_files.h"
#include "customizer/screen_text.h"

// Prints a fixed page of colour-coded text under a title, with one line built at run time, and
// returns after one menu key, whatever that key is. The table is static, so it cannot hold the
// backup's name; a null entry keeps its place.
void showAbout() {
  static const char* const kLines[] = {
      "~G\n\n",
      "~WQVELCUST~G changes the display settings that a copy of ~CQVEL~G carries inside its\n",
      "own executable file: the ten display colors, the border style and the color\n",
      "table of fifty file extensions.  It finds the settings by their marker,\n",
      "checks their version, and when you save, it first copies the file to\n",
      nullptr,  // the backup's name, as it stands on the disk
      "changed block written back in place and read back.  If that fails, the old\n",
      "block is put back from the copy.\n",
      "\n",
      "Written by the developers of the QVEL project.  Questions and reports of\n",
      "problems go to the project's issue tracker, where its contributors are\n",
      "thanked by name.\n",
      "\n",
      "~GTap ~C'M'~G to return to the main menu",
  };
  showTitle("About Quivel Pro Customizer");
  const std::string backupLine =
      "~C" + backupNameOnDisk() + "~G in the current directory and checks the copy; only then is the\n";
  // The null entry must stay between its neighbours, since the built line ends in the middle of
  // their sentence.
  for (const char* line : kLines) printColorCoded(line ? line : backupLine.c_str());
  readMenuKey();
}
