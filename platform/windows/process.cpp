// How the program ends on Windows: a normal exit puts the console back
// (colours, input mode); Ctrl+C, Ctrl+Break and the closing of the console
// reach a handler, on a thread of their own, that puts it back too, removes
// what an unfinished run would leave (the batch file's temporary file) and
// ends the program as Windows ends one on Ctrl+C (STATUS_CONTROL_C_EXIT).
#include "platform/process.h"

#include <windows.h>

#include <cstdlib>

#include "platform/line_screen.h"
#include "platform/windows/console_state.h"

namespace {

void (*volatile cleanupOnAbruptEnd)() = nullptr;

BOOL WINAPI onControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  console::detail::restoreConsole();
  if (cleanupOnAbruptEnd) cleanupOnAbruptEnd();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

void restoreAtExit() { console::restore(); }

}  // namespace

namespace console::detail {

void installRestore() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(restoreAtExit);
  SetConsoleCtrlHandler(onControl, TRUE);
}

}  // namespace console::detail

namespace process {

void removeOnAbruptEnd(void (*cleanup)()) {
  cleanupOnAbruptEnd = cleanup;
  console::detail::installRestore();
}

}  // namespace process
