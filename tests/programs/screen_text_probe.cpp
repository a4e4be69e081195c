// Writes one long text through console::writeScreen twice, for the test
// that a text given in one call reaches the terminal (or, without one,
// standard output) exactly as the same text given a byte at a call: every
// byte value but '~', a few thousand bytes long, then "~~~~", the same
// bytes one by one, and "~~~~" again. On a terminal it then waits for a
// key, so that all it wrote is read before the terminal closes.
#include <string>

#include "platform/line_screen.h"

int main() {
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    const char c = static_cast<char>(i % 256);
    if (c != '~') text += c;
  }
  const std::string marker = "~~~~";
  console::writeScreen(text.data(), text.size());
  console::writeScreen(marker.data(), marker.size());
  for (const char& c : text) console::writeScreen(&c, 1);
  console::writeScreen(marker.data(), marker.size());
  console::flush();
  if (console::present()) console::readKey();
  console::restore();
  return 0;
}
