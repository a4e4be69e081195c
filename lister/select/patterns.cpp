// Selection by name: the include and exclusion pattern lists, matched
// against the 8.3 name, the long name or both, with DOS's wildcard rules.
#include "lister/select/patterns.h"

#include <cstdio>
#include <cstring>

#include "platform/ascii.h"

namespace {

// Working buffers: an 8.3 name, a long name (259 characters at most under
// Windows 95), a pattern list, and a name with a dot appended.
constexpr size_t kShortNameBuffer = 16;
constexpr size_t kLongNameBuffer = 260;
constexpr size_t kPatternListBuffer = 256;
constexpr size_t kTestNameBuffer = kLongNameBuffer + 2;

void copyBounded(char* out, size_t outSize, const char* text) {
  size_t length = std::strlen(text);
  if (length >= outSize) length = outSize - 1;
  std::memcpy(out, text, length);
  out[length] = 0;
}

bool endsWith(const char* text, size_t length, const char* suffix) {
  size_t suffixLength = std::strlen(suffix);
  return length >= suffixLength && std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

bool patternMatches(const char* pattern, const char* name) {
  if (std::strcmp(pattern, "*.*") == 0) return true;
  // DOS treats a name without an extension as ending in an empty one, so
  // that "*." and README.* find README: the name gets its dot back here.
  size_t length = std::strlen(pattern);
  bool wantsDot =
      (length > 2 && endsWith(pattern, length, ".*")) || (length > 1 && endsWith(pattern, length, "."));
  if (wantsDot && countChar(name, '.') == 0) {
    char withDot[kTestNameBuffer];
    std::snprintf(withDot, sizeof withDot, "%s.", name);
    return wildcardMatch(pattern, withDot);
  }
  return wildcardMatch(pattern, name);
}

// strncmp(a, b, N) == 0 for two buffers of N bytes, without a call: the
// lists are asked for every entry, and they are short ("*.*", "").
template <size_t N>
bool sameText(const char (&a)[N], const char (&b)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

}  // namespace

int countChar(const char* text, char c) {
  int count = 0;
  for (; *text != 0; ++text) {
    if (*text == c) ++count;
  }
  return count;
}

// The matcher walks pattern and text once, without recursion. The pattern
// is cut at its stars into segments; each segment is tried at the current
// text position and, when a star stands before it, at every later position
// until it fits. Only the latest star run is ever retried: once a segment
// has fitted, any later mismatch is the business of the next star, which can
// absorb whatever the earlier choice left. The last segment must end exactly
// at the end of the text. A '?' never matches the end of the text.
bool wildcardMatch(const char* pattern, const char* text) {
  const char* p = pattern;
  const char* t = text;
  for (;;) {
    bool starred = false;
    while (*p == '*') {
      ++p;
      starred = true;
    }
    for (;;) {
      size_t i = 0;
      bool fits = true;
      for (;; ++i) {
        char pc = p[i];
        if (pc == 0 || pc == '*') break;
        if (t[i] == pc) continue;
        if (t[i] == 0) return false;
        if (pc == '?') continue;
        fits = false;
        break;
      }
      if (fits) {
        if (p[i] == '*') {
          p += i;
          t += i;
          break;
        }
        if (t[i] == 0) return true;
      }
      // A text position is only passed over while the text goes on: an
      // empty last segment answers above, any other fails at the text's end.
      if (!starred) return false;
      ++t;
    }
  }
}

bool patternListMatches(const char* name, const char* patternList, const char* separators,
                        uint32_t* overlongLists) {
  if (overlongLists != nullptr && std::strlen(patternList) > kPatternListBuffer - 1) ++*overlongLists;
  char list[kPatternListBuffer];
  copyBounded(list, sizeof list, patternList);

  char* item = list;
  for (;;) {
    size_t length = std::strcspn(item, separators);
    bool last = item[length] == 0;
    item[length] = 0;
    if (length > 0 && patternMatches(item, name)) return true;
    if (last) return false;
    item += length + 1;
  }
}

bool nameMatches(const COptions& options, const char* shortName, const char* longName,
                 uint32_t* overlongLists) {
  // The lists stay the same for the whole run, so they are copied and folded
  // once, not for every entry. They keep one character over the limit, so
  // that patternListMatches still sees an overlong list and counts it.
  struct FoldedLists {
    bool valid = false;
    bool folded = false;
    char rawExcludes[sizeof COptions::excludePatterns];
    char rawIncludes[sizeof COptions::filePatterns];
    char excludes[kPatternListBuffer + 1];
    char includes[kPatternListBuffer + 1];
    bool includesAll = false;  // no exclusions, and "*.*" among the includes: every name passes
  };
  static FoldedLists lists;
  const bool fold = !isOn(options.caseSensitive);
  if (!lists.valid || lists.folded != fold || !sameText(lists.rawExcludes, options.excludePatterns) ||
      !sameText(lists.rawIncludes, options.filePatterns)) {
    lists.valid = true;
    lists.folded = fold;
    std::memcpy(lists.rawExcludes, options.excludePatterns, sizeof lists.rawExcludes);
    std::memcpy(lists.rawIncludes, options.filePatterns, sizeof lists.rawIncludes);
    copyBounded(lists.excludes, sizeof lists.excludes, options.excludePatterns);
    copyBounded(lists.includes, sizeof lists.includes, options.filePatterns);
    if (fold) {
      ascii::upperInPlace(lists.excludes);
      ascii::upperInPlace(lists.includes);
    }
    // An overlong list is still matched item by item, so that it is counted.
    lists.includesAll = false;
    if (lists.excludes[0] == 0 && std::strlen(lists.includes) <= kPatternListBuffer - 1) {
      for (const char* item = lists.includes; !lists.includesAll;) {
        const size_t length = std::strcspn(item, ",");
        lists.includesAll = length == 3 && std::memcmp(item, "*.*", 3) == 0;
        if (item[length] == 0) break;
        item += length + 1;
      }
    }
  }
  const bool useShort = isOn(options.matchShortNames);
  const bool useLong = isOn(options.matchLongNames);
  if (lists.includesAll) return useShort || useLong;

  char shortCopy[kShortNameBuffer];
  copyBounded(shortCopy, sizeof shortCopy, shortName);
  if (fold) ascii::upperInPlace(shortCopy);
  // The long name is copied only when a test needs it.
  char longCopy[kLongNameBuffer];
  bool longReady = false;
  const auto longText = [&]() -> const char* {
    if (!longReady) {
      copyBounded(longCopy, sizeof longCopy, longName != nullptr ? longName : shortName);
      if (fold) ascii::upperInPlace(longCopy);
      longReady = true;
    }
    return longCopy;
  };

  if (lists.excludes[0] != 0) {
    if (useShort && patternListMatches(shortCopy, lists.excludes, ",", overlongLists)) return false;
    if (useLong && patternListMatches(longText(), lists.excludes, ",", overlongLists)) return false;
  }
  if (useShort && patternListMatches(shortCopy, lists.includes, ",", overlongLists)) return true;
  if (useLong && patternListMatches(longText(), lists.includes, ",", overlongLists)) return true;
  return false;
}
