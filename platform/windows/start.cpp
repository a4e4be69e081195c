// The programs' start on Windows. The C runtime would split the command
// line by its own rules (backslashes before a quote escape it) and in the
// ANSI code page; the programs take it as the DOS build takes a command
// tail: split at blanks and tabs, a double-quoted stretch part of one
// argument with the quotes removed, so that cmd's line reaches them as it
// reaches QVEL.EXE under DOS. The arguments go to main in UTF-8, which the
// environment service converts to CP437 as on Linux. The link wraps main
// (--wrap=main), so the runtime's call of main arrives here.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/windows/text.h"

extern "C" int __real_main(int argc, char** argv);

namespace {

// The program's name as typed, then the rest of the line split.
std::vector<std::string> splitCommandLine(const wchar_t* line) {
  std::vector<std::string> out;
  const wchar_t* p = line;
  // The program's own name ends at the first blank outside quotes.
  std::wstring word;
  bool quoted = false;
  for (; *p && (quoted || (*p != L' ' && *p != L'\t')); ++p) {
    if (*p == L'"')
      quoted = !quoted;
    else
      word += *p;
  }
  out.push_back(windows_text::toUtf8(word));
  for (;;) {
    while (*p == L' ' || *p == L'\t') ++p;
    if (!*p) break;
    word.clear();
    quoted = false;
    for (; *p && (quoted || (*p != L' ' && *p != L'\t')); ++p) {
      if (*p == L'"')
        quoted = !quoted;
      else
        word += *p;
    }
    out.push_back(windows_text::toUtf8(word));
  }
  return out;
}

}  // namespace

extern "C" int __wrap_main(int, char**, char**) {
  static std::vector<std::string> arguments = splitCommandLine(GetCommandLineW());
  static std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return __real_main(static_cast<int>(arguments.size()), pointers.data());
}
