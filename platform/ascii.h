// Small text rules that the file view and the lister both follow: DOS folds
// only a-z when it compares or upper-cases names (a CP437 letter above 127
// keeps its case), and "." and ".." are the two names every directory but a
// drive's root holds. Pure functions, no system calls.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ascii {

constexpr char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline void upperInPlace(char* text) {
  for (; *text; ++text) *text = upper(*text);
}

inline void upperInPlace(std::string& text) {
  for (char& c : text) c = upper(c);
}

inline std::string upperCopy(std::string_view text) {
  std::string out(text);
  upperInPlace(out);
  return out;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

inline bool isDotName(std::string_view name) { return name == "." || name == ".."; }

constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline void lowerInPlace(char* text) {
  for (; *text; ++text) *text = lower(*text);
}

// The next piece of text between separators (any of the characters given),
// from position on: empty pieces are skipped, token is set to the piece and
// position moved past it. False when no piece is left.
inline bool nextToken(std::string_view text, std::string_view separators, size_t& position,
                      std::string_view& token) {
  const size_t start = text.find_first_not_of(separators, position);
  if (start == std::string_view::npos) {
    position = text.size();
    return false;
  }
  size_t end = text.find_first_of(separators, start);
  if (end == std::string_view::npos) end = text.size();
  token = text.substr(start, end - start);
  position = end;
  return true;
}

// Printable ASCII (20h-7Eh), which CP437 and UTF-8 spell the same way.
inline bool isPrintable(std::string_view text) {
  // Eight bytes at a time: a byte below 20h shows in the subtraction, one of
  // 7Fh or above in the addition (no carry crosses a byte below 80h).
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  const char* p = text.data();
  size_t n = text.size();
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if ((((word - 0x20 * kOnes) & ~word) | word | (word + kOnes)) & kHighs) return false;
  }
  for (; n > 0; ++p, --n)
    if (*p < 0x20 || *p >= 0x7F) return false;
  return true;
}

}  // namespace ascii
