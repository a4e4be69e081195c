// The counted line end and the paging prompt, as DIR /P does it: a stop after
// every screenful, with one more line, one more page, no more stops or quit.
#include "lister/output/paging.h"

#include "lister/output/channel.h"
#include "lister/output/stop.h"
#include "platform/console.h"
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

}  // namespace

void setPageLength(int rows) { pageRows = rows; }

void selectOutput(const COptions& options) {
  selectOutputMode(options);
  pausing = !isOn(options.redirectable) && !isOn(options.pauseOff) && console::present();
}

int waitForKey() {
  console::flush();
  return console::readKey();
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
  const int key = waitForKey();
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
