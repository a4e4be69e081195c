// Environment variables on Windows (UTF-16), converted to CP437 as on Linux.
#include "platform/environment.h"

#include <windows.h>

#include "platform/cp437.h"
#include "platform/windows/text.h"

namespace environment {

bool get(const char* name, std::string& value) {
  const std::wstring wideName = windows_text::fromUtf8(name);
  SetLastError(ERROR_SUCCESS);
  DWORD n = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (n == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
    value.clear();
    return true;
  }
  std::wstring text(n, L'\0');
  n = GetEnvironmentVariableW(wideName.c_str(), text.data(), n);
  text.resize(n);
  value = windows_text::toCp437(text);
  return true;
}

// The start (start.cpp) hands main its arguments in UTF-8.
std::string argument(const char* hostText) { return cp437::fromHost(hostText); }

}  // namespace environment
