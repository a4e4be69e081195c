// Short names.
//
// The 8.3 aliases of host names, computed over a directory's host names in
// ascending byte order, so an unchanged directory gives the same aliases in
// every run:
//   1. A host name that already is a valid upper-case 8.3 name (A-Z, 0-9 and
//      - _ ~ { }, a base of 1-8 and an extension of 0-3) is its own alias.
//   2. A name that converts to CP437 without loss and becomes a valid 8.3
//      name once a-z are upper-cased (readme.txt) takes that upper-case form,
//      unless a name before it took it already.
//   3. Every other name gets a basis name with a numeric tail, as Windows 95
//      does for a long name: upper-case a-z; drop spaces, then leading dots;
//      the base is what stands before the first dot, the extension what
//      follows the last one; every character that is not allowed above
//      becomes '_' (so % ^ & ! ' ` ( ) @ # $ and every byte above 7Fh never
//      reach a short name, and no batch file can misread one); base cut to 8
//      and extension to 3; an empty base becomes "_". The tail ~1, ~2, ... is
//      the first whose name is still free, the base cut so that base and
//      tail fit 8 ("Annual Report 1997.doc" -> ANNUAL~1.DOC, ".profile" ->
//      PROFIL~1). Step 2 running before step 3 is what keeps an upper-cased
//      name and an alias from ever naming two different entries.
#include "platform/dos/short_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>

#include "platform/ascii.h"
#include "platform/cp437.h"

namespace dos::view {
namespace {

bool isShortNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '~' || c == '{' ||
         c == '}';
}

// The basis name of a host name (upper case, characters invalid in short
// names replaced, blanks and leading dots dropped, 8 and 3 characters) split
// into base and extension; scratch is working space.
void basisOf(std::string_view host, std::string& scratch, std::string& base, std::string& ext) {
  std::string_view name = host;
  if (!ascii::isPrintable(host)) {
    scratch = cp437::fromHost(host);
    name = scratch;
  }
  // Blanks are dropped wherever they stand; only the dots decide the parts.
  const size_t start = name.find_first_not_of(". ");
  name.remove_prefix(start == std::string_view::npos ? name.size() : start);
  const size_t first = name.find('.');
  const size_t last = name.rfind('.');
  const auto appendPart = [](std::string_view part, size_t limit, std::string& out) {
    out.clear();
    for (const char c : part) {
      if (out.size() == limit) break;
      if (c == ' ') continue;
      const char u = ascii::upper(c);
      out.push_back(isShortNameChar(u) ? u : '_');
    }
  };
  appendPart(name.substr(0, first), 8, base);
  if (last == std::string_view::npos)
    ext.clear();
  else
    appendPart(name.substr(last + 1), 3, ext);
  if (base.empty()) base = "_";
}

}  // namespace

// Only names that can collide
// are hashed: every generated alias holds a '~', so an existing short name
// without one can never take a generated alias's place, and an upper-cased
// name collides with an existing short name exactly when that short name is
// one of the host names, which the sorted names answer by binary search.
void assignAliases(AliasSlot* slots, size_t n) {
  const auto nameAt = [slots](size_t i) { return slots[i].name; };
  const auto aliasAt = [slots](size_t i) -> std::string& { return *slots[i].alias; };
  bool sorted = true;
  for (size_t i = 1; i < n && sorted; ++i) sorted = nameAt(i - 1) < nameAt(i);
  // Views of aliases already given; the aliases stay where they are.
  ShortNameTable taken(n);
  size_t open = 0;  // names still without an alias
  for (size_t i = 0; i < n; ++i) {
    const std::string_view name = nameAt(i);
    if (!isValidShortName(name)) {
      ++open;
      continue;
    }
    std::string& alias = aliasAt(i);
    alias = name;
    if (!sorted || alias.find('~') != std::string::npos) taken.insert(alias, 0);
  }
  if (open == 0) return;
  const auto isHostName = [&](std::string_view candidate) {
    if (!sorted) return false;  // every existing short name is in taken
    size_t low = 0, high = n;
    while (low < high) {
      const size_t middle = low + (high - low) / 2;
      if (nameAt(middle) < candidate)
        low = middle + 1;
      else
        high = middle;
    }
    return low < n && nameAt(low) == candidate;
  };
  for (size_t i = 0; i < n; ++i) {
    std::string& alias = aliasAt(i);
    const std::string_view name = nameAt(i);
    // Short-name characters are all ASCII, so only an ASCII name of at most
    // twelve bytes can become one; for such a name CP437 is the name itself.
    if (!alias.empty() || name.size() > 12 || !ascii::isPrintable(name)) continue;
    char upperText[12];
    for (size_t k = 0; k < name.size(); ++k) upperText[k] = ascii::upper(name[k]);
    const std::string_view upper(upperText, name.size());
    if (!isValidShortName(upper) || isHostName(upper) || taken.contains(upper)) continue;
    alias = upper;
    taken.insert(alias, 0);
  }
  // A candidate is the basis cut to 8 - len("~n") characters, the tail and
  // the extension, so bases that share that cut prefix share their
  // candidates: FILE-000 and FILE-001 both try FILE-0~1 .. FILE-0~9, then
  // FILE-~10 .. FILE-~99. The next tail to try is kept per cut prefix, digit
  // count and extension, so every probe that fails is one for a name taken
  // for good, and many names sharing a prefix stay linear.
  ShortNameTable nextTail(open);
  std::deque<std::array<char, 16>> tailKeys;  // the keys of nextTail; a deque never moves them
  std::string scratch, base, ext;
  for (size_t i = 0; i < n; ++i) {
    std::string& alias = aliasAt(i);
    if (!alias.empty()) continue;
    basisOf(nameAt(i), scratch, base, ext);
    uint64_t rangeStart = 1;
    for (size_t digits = 1; alias.empty(); ++digits, rangeStart *= 10) {
      const size_t tailLength = digits + 1;
      const std::string_view prefix = std::string_view(base).substr(0, tailLength <= 8 ? 8 - tailLength : 8);
      // No short-name character is 01h, so the key splits one way only.
      std::array<char, 16> key;
      size_t keyLength = prefix.copy(key.data(), prefix.size());
      key[keyLength++] = '\x01';
      key[keyLength++] = static_cast<char>('0' + digits);
      keyLength += ext.copy(key.data() + keyLength, ext.size());
      std::string_view keyText(key.data(), keyLength);
      if (!nextTail.contains(keyText)) {
        tailKeys.push_back(key);
        keyText = std::string_view(tailKeys.back().data(), keyLength);
      }
      uint32_t& tail = nextTail.insert(keyText, static_cast<uint32_t>(rangeStart));
      for (; tail < rangeStart * 10; ++tail) {
        char candidate[40];
        size_t length = prefix.copy(candidate, prefix.size());
        candidate[length++] = '~';
        char digitsText[12];
        size_t digitCount = 0;
        for (uint32_t rest = tail; rest; rest /= 10)
          digitsText[digitCount++] = static_cast<char>('0' + rest % 10);
        while (digitCount) candidate[length++] = digitsText[--digitCount];
        if (!ext.empty()) {
          candidate[length++] = '.';
          length += ext.copy(candidate + length, ext.size());
        }
        if (!taken.contains(std::string_view(candidate, length))) {
          alias.assign(candidate, length);
          taken.insert(alias, 0);
          ++tail;
          break;
        }
      }
    }
  }
}

bool isValidShortName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  return std::all_of(base.begin(), base.end(), isShortNameChar) &&
         std::all_of(ext.begin(), ext.end(), isShortNameChar);
}

// An alias is competed for only by names whose basis begins with what the
// alias has before its tail and has its extension: every candidate of such a
// name that could equal the alias has that prefix, and so has each name
// whose candidates meet one of theirs at an earlier, longer prefix, and each
// existing or upper-cased name that could hold one of those candidates. Those
// names alone, in their order, give the alias to the same name as the whole
// directory does.
size_t aliasOwner(const std::string_view* sortedNames, size_t n, std::string_view upperAlias) {
  if (!isValidShortName(upperAlias)) return n;
  const size_t dot = upperAlias.find('.');
  const std::string_view aliasBase = upperAlias.substr(0, dot);
  const std::string_view aliasExt =
      dot == std::string_view::npos ? std::string_view() : upperAlias.substr(dot + 1);
  const size_t tilde = aliasBase.rfind('~');
  const std::string_view prefix = tilde == std::string_view::npos ? aliasBase : aliasBase.substr(0, tilde);
  std::vector<size_t> members;
  std::string scratch, base, ext;
  for (size_t i = 0; i < n; ++i) {
    basisOf(sortedNames[i], scratch, base, ext);
    if (ext == aliasExt && std::string_view(base).substr(0, prefix.size()) == prefix) members.push_back(i);
  }
  std::vector<std::string> aliases(members.size());
  std::vector<AliasSlot> slots(members.size());
  for (size_t k = 0; k < members.size(); ++k) slots[k] = {sortedNames[members[k]], &aliases[k]};
  assignAliases(slots.data(), slots.size());
  for (size_t k = 0; k < members.size(); ++k)
    if (aliases[k] == upperAlias) return members[k];
  return n;
}

std::vector<std::string> assignAliases(const std::vector<std::string>& hostNames) {
  std::vector<std::string> aliases(hostNames.size());
  std::vector<AliasSlot> slots(hostNames.size());
  for (size_t i = 0; i < slots.size(); ++i) slots[i] = {hostNames[i], &aliases[i]};
  assignAliases(slots.data(), slots.size());
  return aliases;
}

}  // namespace dos::view
