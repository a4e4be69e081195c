// UTF-16, UTF-8 and CP437.
#include "platform/windows/text.h"

#include <windows.h>

#include "platform/cp437.h"

namespace windows_text {

std::string toUtf8(std::wstring_view text) {
  // A zero length makes the conversion call fail, so empty text is answered before it.
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // This call has no buffer and only measures: one unit U+00E9 gives n = 2. The explicit length
  // keeps a terminator out of n, and a failure (0) ends as an empty string.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring fromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // Measured first as in toUtf8, here in UTF-16 units: the two bytes C3 A9 give n = 1.
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), n);
  return out;
}

std::wstring fromCp437(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative and pass the ASCII test below.
    const unsigned char b = static_cast<unsigned char>(c);
    out.push_back(b < 0x80 ? static_cast<wchar_t>(b) : static_cast<wchar_t>(cp437::highCharToUnicode(b)));
  }
  return out;
}

std::string toCp437(std::wstring_view text) { return cp437::fromHost(toUtf8(text)); }

bool convertsLosslessly(std::wstring_view text) { return cp437::convertsLosslessly(toUtf8(text)); }

// A failed comparison returns 0, not CSTR_EQUAL, and so counts as different names.
bool sameName(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                              TRUE) == CSTR_EQUAL;
}

}  // namespace windows_text
