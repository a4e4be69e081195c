// The counted line end and the paging prompt, as DIR /P does it: a stop after
// every screenful, with one more line, one more page, no more stops or quit.
#include "lister/output/paging.h"

#include "lister/options/options.h"
#include "lister/options/program.h"
#include "lister/output/channel.h"
#include "platform/console.h"
#include "shared/display_settings.h"

namespace {

int pageRows = 25;
int linesOnPage = 1;

constexpr char kPrompt[] = "[Enter] scrolls 1 line; [SPACE] scrolls 1 page; [P] ends pausing; [Q] quits";
// Carriage return, 77 blanks, carriage return: the prompt's row blanked and
// the cursor back at its start.
constexpr char kErase[] = "\r                                                                             \r";
static_assert(sizeof kPrompt - 1 == 75);
static_assert(sizeof kErase - 1 == 79);

}  // namespace

void setPageLength(int rows) { pageRows = rows; }

int waitForKey() {
  console::flush();
  return console::readKey();
}

void endLine() {
  printText("\n");
  // Without a console there is no key to wait for, so no stop either.
  if (isOn(gOptions.redirectable) || isOn(gOptions.pauseOff) || !console::present()) return;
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
      exitProgram();
    case 13:
      --linesOnPage;
      break;
    case 'p':
    case 'P':
      gOptions.pauseOff = 'Y';
      linesOnPage = 1;
      break;
    default:
      linesOnPage = 1;
      break;
  }
}
