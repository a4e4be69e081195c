// The counted line end and the paging prompt, as DIR /P does it: a stop after
// every screenful, with one more line, one more page, no more stops or quit.
#include "lister/output/paging.h"

#include "lister/output/channel.h"
#include "lister/output/stop.h"
#include "platform/line_screen.h"
#include "shared/display_settings.h"

namespace {

int pageRows = 25;
int linesOnPage = 1;
// Off under /R and /P and without a console, where there is no key to wait
// for; P at the prompt ends it for the rest of the run.
bool pausing = false;

constexpr char kPrompt[] = "[Enter] scrolls 1 line; [SPACE] scrolls 1 page; [P] ends pausing; [Q] quits";
// Carriage return, 77 blanks, carriage return: the prompt's row blanked and
// the cursor back at its start.
constexpr char kErase[] = "\r                                                                             \r";
static_assert(sizeof kPrompt - 1 == 75);
static_assert(sizeof kErase - 1 == 79);

// The text on the cursor's line while a key is awaited, drawn again when
// the run is continued after Ctrl+Z: the shell has used the screen since.
const char* lineWhileWaiting = nullptr;

void redrawWaitingLine() {
  if (lineWhileWaiting == nullptr) return;
  printText("\r");
  printText(lineWhileWaiting);
}

// Ctrl+Z gives the shell the terminal in its own mode and colours; the
// continue brings the key mode back and the line drawn again.
void restoreOnSuspend() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  console::redrawWhenLost(redrawWaitingLine);
}

}  // namespace

void setPageLength(int rows) { pageRows = rows; }

void selectOutput(const COptions& options) {
  selectOutput(options.redirectable, options.ansiColors, options.pauseOff);
}

void selectOutput(char redirectable, char ansiColors, char pauseOff) {
  selectOutputMode(redirectable, ansiColors);
  pausing = !isOn(redirectable) && !isOn(pauseOff) && console::present();
  if (pausing) restoreOnSuspend();
}

int waitForKey(const char* lineShown) {
  restoreOnSuspend();
  lineWhileWaiting = lineShown;
  console::flush();
  const int key = console::readKey();
  lineWhileWaiting = nullptr;
  return key;
}

void endLine() {
  printText("\n");
  if (!pausing) return;
  // At least, not only equal: a one-row terminal stops after every line
  // instead of never.
  if (++linesOnPage < pageRows) return;

  const int foreground = currentForeground();
  setColor(displaySettings().borderColor, false);
  printText(kPrompt);
  const int key = waitForKey(kPrompt);
  setColor(foreground, false);
  printText(kErase);

  switch (key) {
    case 'q':
    case 'Q':
      stopRun(RunEnd::quit);
    case 13:
      --linesOnPage;
      break;
    case 'p':
    case 'P':
      pausing = false;
      linesOnPage = 1;
      break;
    default:
      linesOnPage = 1;
      break;
  }
}
