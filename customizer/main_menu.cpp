// The main menu: its screen, its keys and the question before a quit
// without saving.
#include "customizer/main_menu.h"

#include "customizer/about_screen.h"
#include "customizer/display_options.h"
#include "customizer/extension_editor.h"
#include "customizer/screen_text.h"
#include "customizer/session.h"

namespace {

// Runs the main menu as a loop: draw the screen, read one key, then open another screen or return
// the user's choice. The screens it opens share the session, whose changed flag decides whether Q
// asks before leaving. Nothing here writes the file; the caller gets save or quit as the answer.
constexpr int kEnter = 13;

void drawMainMenu() {
  static const char* const kLines[] = {
      "~G\n",
      "Welcome to the Quivel Pro Customizer.  With this program, you can modify\n",
      "Quivel Pro to understand new extensions, change its display colors, and more!\n",
      "\n",
      "Please tap: \n",
      "\n",
      "[~C1~G] ... to modify the 3 character extensions Quivel understands.  You can\n",
      "        also use this option to change the colors associated with the \n",
      "        extensions.\n",
      "\n",
      "[~C2~G] ... to change the style and colors of various display features \n",
      "        such as borders, file sizes, headings, etc...\n",
      "\n",
      "[~C3~G] ... to see information about this program.\n",
      "\n",
      "[~CX~G] ... to save your changes and exit Quivel Pro Customizer.\n",
      "\n",
      "[~CQ~G] ... to quit Quivel Pro without saving any of your changes.\n",
  };
  showTitle("Main Menu");
  for (const char* line : kLines) printColorCoded(line);
}

}  // namespace

bool confirmQuit() {
  printColorCoded("~RYou have made changes.  Are you sure you want to quit\n");
  printColorCoded("WITHOUT saving them? (Y/N)\n");
  for (;;) {
    const int key = readMenuKey();
    // Without a keyboard nothing more can be asked: quitting writes nothing.
    if (key < 0 || key == 'y' || key == 'Y') return true;
    // Enter counts as No, so the changes are kept unless the user presses Y. Other keys are
    // ignored and the question keeps waiting.
    if (key == kEnter || key == 'n' || key == 'N') return false;
  }
}

MainMenuChoice runMainMenu(CustomizerSession& session, CCharSource& input) {
  for (;;) {
    // Drawn on each pass, because the screens opened below replace the menu.
    drawMainMenu();
    const int key = readMenuKey();
    switch (key) {
      case -1:
        return MainMenuChoice::quit;  // no keyboard any more: nothing is written
      case '1':
        editExtensions(session, input);
        // Holds the editor's last screen until a key is tapped; the key itself is dropped and does
        // not choose a menu item.
        readMenuKey();
        break;
      case '2':
        runDisplayOptions(session);
        break;
      case '3':
        showAbout();
        break;
      case 'X':
      case 'x':
        // Returned whether or not anything was changed; session.changed is looked at only for Q.
        return MainMenuChoice::save;
      case 'Q':
      case 'q':
        // With no changes the question is skipped. A No falls through to the break and the menu is
        // drawn again.
        if (!session.changed || confirmQuit()) return MainMenuChoice::quit;
        break;
      default:
        break;
    }
  }
}
