// The environment and arguments of environment.h on Linux: the process's
// own, converted from UTF-8 to CP437 as they arrive.
#include "platform/environment.h"

#include <cstdlib>

#include "platform/cp437.h"

namespace environment {

bool get(const char* name, std::string& value) {
  const char* raw = std::getenv(name);
  if (!raw) return false;
  value = cp437::fromHost(raw);
  return true;
}

std::string argument(const char* hostText) { return cp437::fromHost(hostText); }

}  // namespace environment
