// The classic and the long-name wildcard matchers.
#include "platform/common/wildcards.h"

#include <algorithm>
#include <cstring>

#include "platform/ascii.h"

namespace dos::view {
namespace {

// The 11-character FCB form of a name or a pattern: '*' fills the rest of
// its part with '?', the parts padded with spaces, a-z upper-cased.
void toFcb(std::string_view name, char out[11]) {
  std::memset(out, ' ', 11);
  const size_t dot = name.rfind('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  const auto fill = [](std::string_view part, char* dest, size_t width) {
    for (size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        std::memset(dest + i, '?', width - i);
        return;
      }
      dest[i] = ascii::upper(part[i]);
    }
  };
  fill(base, out, 8);
  fill(ext, out + 8, 3);
}

// '*' is tested first: a host name may hold a '*' itself, and the pattern's
// '*' stays a wildcard where it meets one.
bool globMatch(std::string_view p, std::string_view s) {
  size_t pi = 0, si = 0, starP = std::string_view::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starS = si;
    } else if (pi < p.size() && (p[pi] == '?' || ascii::upper(p[pi]) == ascii::upper(s[si]))) {
      ++pi;
      ++si;
    } else if (starP != std::string_view::npos) {
      pi = starP + 1;
      si = ++starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool matchesClassic(std::string_view pattern, std::string_view shortName) {
  if (pattern.empty()) return false;
  char p[11];
  toFcb(pattern, p);
  if (ascii::isDotName(shortName)) {
    // "." and ".." answer to the name itself and to any all-wildcard name part.
    return pattern == shortName || std::all_of(p, p + 8, [](char c) { return c == '?'; });
  }
  char n[11];
  toFcb(shortName, n);
  for (int i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

bool matchesLong(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return false;
  if (pattern == "*.*" || globMatch(pattern, name)) return true;
  // As under Windows, "NAME.*" also finds NAME without an extension.
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         name.find('.') == std::string_view::npos && globMatch(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace dos::view
