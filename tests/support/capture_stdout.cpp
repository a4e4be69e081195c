#include "tests/support/capture_stdout.h"

#include <unistd.h>

#include <cstdio>

#include "platform/line_screen.h"

namespace testing_support {

std::string captureStdout(const std::function<void()>& calls) {
  console::flush();
  std::fflush(stdout);
  FILE* file = std::tmpfile();
  const int saved = dup(1);
  dup2(fileno(file), 1);
  calls();
  console::flush();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string text;
  std::rewind(file);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

}  // namespace testing_support
