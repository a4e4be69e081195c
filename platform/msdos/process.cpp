// How the program ends under DOS: the runtime (dos/runtime/crt.cpp) calls
// here on every way out to put the console back, and on an abrupt end
// (Ctrl+Break, a protection fault, a divide overflow) to remove what the
// unfinished run would leave first.
#include "platform/process.h"

#include "dos/runtime/dos_calls.h"
#include "platform/line_screen.h"

namespace process {
namespace {

void (*breakCleanup)() = nullptr;

}  // namespace

void removeOnAbruptEnd(void (*cleanup)()) { breakCleanup = cleanup; }

}  // namespace process

extern "C" void dos_platform_restore() { console::restore(); }

extern "C" void dos_platform_break() {
  if (process::breakCleanup) process::breakCleanup();
}
