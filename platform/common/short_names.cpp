// Short names.
//
// The 8.3 aliases of host names, computed over a directory's host names in
// ascending byte order, so an unchanged directory gives the same aliases in
// every run. Names are compared in their CP437 form. The characters of a
// short name are A-Z, 0-9, $ ' - _ @ ~ ` ! ( ) { } # and the capitals of the
// page above 127 (shortNameChar): valid in a FAT short name, and none of
// them is one that a batch line acts on (% ^ & | < > " and the blank never
// reach an alias).
//   1. A host name that converts to CP437 without loss and then already is
//      a valid upper-case 8.3 name ($TMP, A!B, ÜBER.TXT) is its own alias.
//   2. A name that converts without loss and becomes a valid 8.3 name once
//      its letters are upper-cased (readme.txt, café.txt) takes that form,
//      unless a name before it took it already; a small letter whose capital
//      the page lacks (ï) keeps a name from this step.
//      Neither step gives a device name (isDeviceName): DOS would open the
//      device for it in any folder, so a batch line "TYPE C:\NUL.TXT" would
//      read NUL and not the file. Such a name (nul.txt, CON, a folder prn)
//      goes to step 3 and takes a tail (NUL~1.TXT, CON~1, PRN~1).
//   3. Every other name gets a basis name with a numeric tail, as Windows 95
//      does for a long name: letters upper-cased; blanks dropped, then
//      leading dots; the base is what stands before the first dot, the
//      extension what follows the last one; every character that cannot be
//      in a short name becomes '_'; base cut to 8 and extension to 3; an
//      empty base becomes "_". The tail ~1, ~2, ... is the first whose name
//      is still free, the base cut so that base and tail fit 8 ("Annual
//      Report 1997.doc" -> ANNUAL~1.DOC, ".profile" -> PROFIL~1, "naïve
//      file.txt" -> NA_VEF~1.TXT). Step 2 running before step 3 is what keeps
//      an upper-cased name and an alias from ever naming two different
//      entries.
#include "platform/common/short_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>

#include "platform/ascii.h"
#include "platform/cp437.h"

namespace dos::view {
namespace {

bool hasByteAbove7F(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// The CP437 form of a host name that converts without loss, in scratch
// where it differs from the host name; false for a lossy one.
bool losslessForm(std::string_view host, std::string& scratch, std::string_view& out) {
  if (ascii::isPrintable(host)) {
    out = host;
    return true;
  }
  if (!cp437::convertsLosslessly(host)) return false;
  scratch = cp437::fromHost(host);
  out = scratch;
  return true;
}

// The basis name of a host name: upper case, characters invalid in short
// names replaced, blanks and leading dots dropped, 8 and 3 characters; held
// in place, as every name of a large directory may need one.
struct Basis {
  // Whole arrays are copied: the bytes past the lengths are never used, but
  // are never unset either.
  char base[8] = {};
  char ext[3] = {};
  uint8_t baseLength = 0;
  uint8_t extLength = 0;
  std::string_view baseView() const { return std::string_view(base, baseLength); }
  std::string_view extView() const { return std::string_view(ext, extLength); }
};

// scratch is working space. One pass: the base is what stands before the
// first dot, up to its eighth character; the extension is found from the
// end of the name, so the middle of a long name is never read.
void basisOf(std::string_view host, std::string& scratch, Basis& out) {
  std::string_view name = host;
  if (!ascii::isPrintable(host)) {
    scratch = cp437::fromHost(host);
    name = scratch;
  }
  // The lengths are counted apart from out: a byte written to its parts
  // might otherwise be one of them, to be read again.
  const auto put = [](char c, char* to, size_t& length) {
    const char shortForm = shortNameChar(c);
    to[length++] = shortForm ? shortForm : '_';
  };
  // Blanks are dropped wherever they stand; only the dots decide the parts.
  const char* at = name.data();
  const char* const end = at + name.size();
  while (at < end && (*at == '.' || *at == ' ')) ++at;
  size_t baseLength = 0;
  for (; at < end && *at != '.' && baseLength < 8; ++at)
    if (*at != ' ') put(*at, out.base, baseLength);
  // Every dot lies at or after at: the last one starts the extension.
  const char* ext = end;
  while (ext > at && ext[-1] != '.') --ext;
  size_t extLength = 0;
  if (ext > at)
    for (; ext < end && extLength < 3; ++ext)
      if (*ext != ' ') put(*ext, out.ext, extLength);
  if (baseLength == 0) out.base[baseLength++] = '_';
  out.baseLength = static_cast<uint8_t>(baseLength);
  out.extLength = static_cast<uint8_t>(extLength);
}

}  // namespace

// Only names that can collide
// are hashed: every generated alias holds a '~', so an existing short name
// without one can never take a generated alias's place, and an upper-cased
// name collides with an existing short name exactly when that short name is
// one of the host names, which the sorted names answer by binary search.
void assignAliases(AliasSlot* slots, size_t n) {
  const auto nameAt = [slots](size_t i) { return slots[i].name; };
  const auto aliasAt = [slots](size_t i) -> ShortAlias& { return *slots[i].alias; };
  bool sorted = true;
  for (size_t i = 1; i < n && sorted; ++i) sorted = nameAt(i - 1) < nameAt(i);
  // Views of aliases already given; the aliases stay where they are.
  ShortNameTable taken(n);
  size_t open = 0;  // names still without an alias
  std::string scratch;
  for (size_t i = 0; i < n; ++i) {
    const std::string_view host = nameAt(i);
    // A short name has at most twelve characters, each at most two bytes
    // of UTF-8.
    std::string_view name;
    if (host.size() > 24 || !losslessForm(host, scratch, name) || !isValidShortName(name) ||
        isDeviceName(name)) {
      ++open;
      continue;
    }
    ShortAlias& alias = aliasAt(i);
    alias.assign(name);
    // The sorted host names answer for an ASCII short name; every other is
    // looked up here.
    if (!sorted || name.find('~') != std::string_view::npos || hasByteAbove7F(name))
      taken.insert(alias.view(), 0);
  }
  if (open == 0) return;
  const auto isHostName = [&](std::string_view candidate) {
    // Every existing short name that is not ASCII is in taken, as is every
    // one of unsorted names.
    if (!sorted || hasByteAbove7F(candidate)) return false;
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
    ShortAlias& alias = aliasAt(i);
    const std::string_view host = nameAt(i);
    std::string_view name;
    if (!alias.empty() || host.size() > 24 || !losslessForm(host, scratch, name) || name.size() > 12)
      continue;
    char upperText[12];
    bool lossless = true;
    for (size_t k = 0; k < name.size(); ++k) {
      upperText[k] = name[k] == '.' ? '.' : shortNameChar(name[k]);
      lossless = lossless && upperText[k] != 0;
    }
    const std::string_view upper(upperText, name.size());
    if (!lossless || !isValidShortName(upper) || isDeviceName(upper) || isHostName(upper) ||
        taken.contains(upper))
      continue;
    alias.assign(upper);
    taken.insert(alias.view(), 0);
  }
  // A candidate is the basis cut to 8 - len("~n") characters, the tail and
  // the extension, so bases that share that cut prefix share their
  // candidates: FILE-000 and FILE-001 both try FILE-0~1 .. FILE-0~9, then
  // FILE-~10 .. FILE-~99. The next tail to try is kept per cut prefix, digit
  // count and extension, so every probe that fails is one for a name taken
  // for good, and many names sharing a prefix stay linear.
  // Sized for few keys: the names of a large folder mostly share a handful
  // of bases, and the table grows where they do not.
  ShortNameTable nextTail(std::min<size_t>(open, 64));
  std::deque<std::array<char, 16>> tailKeys;  // the keys of nextTail; a deque never moves them
  // The names of a folder mostly come in runs that share a basis ("meeting
  // notes 1 ...", "meeting notes 2 ..."), each asking for the same key of
  // every digit count before it: the tail last found for each digit count
  // is kept, with the table's size, since its slots stay where they are
  // until it grows. The runs of several extensions often interleave
  // ("report 1.doc", "report 1.pdf", "report 10.doc", ...), so each
  // extension keeps its own, in one of a few places chosen by the extension.
  struct Recent {
    std::array<char, 16> key;  // read only where tail is set
    uint32_t* tail = nullptr;
    size_t tableSize = 0;
  };
  // A digit count whose tails are all taken stays so, and a run of names of
  // one basis goes on from the digit count that gave the last of them: a
  // folder of a million names of one basis would otherwise try the counts
  // of one to five digits again for each name.
  struct Run {
    Basis basis;
    size_t digits = 0;  // none yet
    std::array<Recent, 8> recent;
  };
  // On the stack: most folders come here, and most are small.
  std::array<Run, 16> runs;
  Basis basis;
  for (size_t i = 0; i < n; ++i) {
    ShortAlias& alias = aliasAt(i);
    if (!alias.empty()) continue;
    basisOf(nameAt(i), scratch, basis);
    size_t place = basis.extLength;
    for (size_t k = 0; k < basis.extLength; ++k)
      place = place * 31 + static_cast<unsigned char>(basis.ext[k]);
    Run& run = runs[place % runs.size()];
    auto& recent = run.recent;
    size_t digits = 1;
    uint64_t rangeStart = 1;
    if (run.digits != 0 && basis.baseView() == run.basis.baseView() && basis.extView() == run.basis.extView())
      for (; digits < run.digits; ++digits) rangeStart *= 10;
    for (; alias.empty(); ++digits, rangeStart *= 10) {
      const size_t tailLength = digits + 1;
      const size_t prefixLength = std::min<size_t>(basis.baseLength, tailLength <= 8 ? 8 - tailLength : 8);
      // No short-name character is 01h, so the key splits one way only.
      // The parts are copied whole, in fixed sizes, and the bytes after the
      // key cleared, so that keys compare whole.
      std::array<char, 16> key;
      std::memcpy(key.data(), basis.base, sizeof basis.base);
      key[prefixLength] = '\x01';
      key[prefixLength + 1] = static_cast<char>('0' + digits);
      std::memcpy(key.data() + prefixLength + 2, basis.ext, sizeof basis.ext);
      const size_t keyLength = prefixLength + 2 + basis.extLength;
      std::memset(key.data() + keyLength, 0, key.size() - keyLength);
      Recent* const last = digits < recent.size() ? &recent[digits] : nullptr;
      uint32_t* kept = nullptr;
      if (last && last->tail && last->tableSize == nextTail.size() && last->key == key) {
        kept = last->tail;
      } else {
        kept = nextTail.find(std::string_view(key.data(), keyLength));
        if (!kept) {
          tailKeys.push_back(key);
          kept = &nextTail.insert(std::string_view(tailKeys.back().data(), keyLength),
                                  static_cast<uint32_t>(rangeStart));
        }
        if (last) *last = {key, kept, nextTail.size()};
      }
      uint32_t& tail = *kept;
      for (; tail < rangeStart * 10; ++tail) {
        char candidate[40];
        std::memcpy(candidate, basis.base, sizeof basis.base);
        size_t length = prefixLength;
        candidate[length++] = '~';
        char digitsText[12];
        size_t digitCount = 0;
        for (uint32_t rest = tail; rest; rest /= 10)
          digitsText[digitCount++] = static_cast<char>('0' + rest % 10);
        while (digitCount) candidate[length++] = digitsText[--digitCount];
        if (basis.extLength != 0) {
          candidate[length++] = '.';
          std::memcpy(candidate + length, basis.ext, sizeof basis.ext);
          length += basis.extLength;
        }
        // A candidate is its prefix, '~', digits and extension, and no
        // prefix, digit count and extension make another: generated
        // aliases never meet one another, only the names taken before.
        if (!taken.contains(std::string_view(candidate, length))) {
          alias.assign(std::string_view(candidate, length));
          ++tail;
          break;
        }
      }
    }
    run.basis = basis;
    run.digits = digits - 1;
  }
}

namespace {

constexpr char shortFormOf(unsigned char u) {
  const char c = static_cast<char>(u);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 'a' + 'A');
  if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return c;
  if (u < 0x80) {
    for (const char allowed : std::string_view("$'-_@~`!(){}#"))
      if (c == allowed) return c;
    return 0;
  }
  // The letters of the page above 127: its capitals, and the small letters
  // whose capital it has.
  switch (u) {
    case 0x80:
    case 0x8E:
    case 0x8F:
    case 0x90:
    case 0x92:
    case 0x99:
    case 0x9A:
    case 0xA5:  // Ç Ä Å É Æ Ö Ü Ñ
    case 0xE2:
    case 0xE4:
    case 0xE8:
    case 0xE9:
    case 0xEA:  // Γ Σ Φ Θ Ω
      return c;
    case 0x87:
      return static_cast<char>(0x80);  // ç
    case 0x81:
      return static_cast<char>(0x9A);  // ü
    case 0x82:
      return static_cast<char>(0x90);  // é
    case 0x84:
      return static_cast<char>(0x8E);  // ä
    case 0x86:
      return static_cast<char>(0x8F);  // å
    case 0x91:
      return static_cast<char>(0x92);  // æ
    case 0x94:
      return static_cast<char>(0x99);  // ö
    case 0xA4:
      return static_cast<char>(0xA5);  // ñ
    case 0xE5:
      return static_cast<char>(0xE4);  // σ
    case 0xED:
      return static_cast<char>(0xE8);  // φ
    default:
      return 0;
  }
}

// Every byte's short form, worked out at compile time: the rules ask for it
// at every character of every name of a directory.
constexpr std::array<char, 256> kShortForms = [] {
  std::array<char, 256> forms{};
  for (unsigned i = 0; i < 256; ++i) forms[i] = shortFormOf(static_cast<unsigned char>(i));
  return forms;
}();

// Whether each byte stands for itself in a short name (the dot does not).
constexpr std::array<bool, 256> kItself = [] {
  std::array<bool, 256> itself{};
  for (unsigned i = 1; i < 256; ++i) itself[i] = kShortForms[i] == static_cast<char>(i);
  return itself;
}();

}  // namespace

char shortNameChar(char c) { return kShortForms[static_cast<unsigned char>(c)]; }

bool isValidShortName(std::string_view name) {
  // A base of 1 to 8 characters, then at most one dot and an extension of
  // 1 to 3, every character one that stands for itself.
  const auto itself = [](char c) { return kItself[static_cast<unsigned char>(c)]; };
  const size_t size = name.size();
  size_t base = 0;
  for (; base < size && name[base] != '.'; ++base)
    if (base == 8 || !itself(name[base])) return false;
  if (base == 0) return false;
  if (base == size) return true;
  const size_t ext = size - base - 1;
  if (ext == 0 || ext > 3) return false;
  for (size_t i = base + 1; i < size; ++i)
    if (!itself(name[i])) return false;
  return true;
}

bool isDeviceName(std::string_view name) {
  // DOS pads a name's parts with blanks, so blanks after the base are none.
  // Every device name begins with one of these letters: most names are
  // none without a closer look.
  switch (name.empty() ? 0 : name[0] | 0x20) {
    case 'a':
    case 'c':
    case 'e':
    case 'l':
    case 'n':
    case 'p':
    case 'x':
      break;
    default:
      return false;
  }
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  if (base.size() == 4 && base[3] >= '1' && base[3] <= '9' &&
      (ascii::equalsIgnoringCase(base.substr(0, 3), "COM") ||
       ascii::equalsIgnoringCase(base.substr(0, 3), "LPT")))
    return true;
  static constexpr std::string_view kDevices[] = {"AUX",      "CLOCK$", "CON", "CONFIG$",
                                                  "EMMXXXX0", "NUL",    "PRN", "XMSXXXX0"};
  for (const std::string_view device : kDevices)
    if (ascii::equalsIgnoringCase(base, device)) return true;
  return false;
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
  std::string scratch;
  Basis basis;
  for (size_t i = 0; i < n; ++i) {
    basisOf(sortedNames[i], scratch, basis);
    if (basis.extView() == aliasExt && basis.baseView().substr(0, prefix.size()) == prefix)
      members.push_back(i);
  }
  std::vector<ShortAlias> aliases(members.size());
  std::vector<AliasSlot> slots(members.size());
  for (size_t k = 0; k < members.size(); ++k) slots[k] = {sortedNames[members[k]], &aliases[k]};
  assignAliases(slots.data(), slots.size());
  for (size_t k = 0; k < members.size(); ++k)
    if (aliases[k].view() == upperAlias) return members[k];
  return n;
}

std::vector<std::string> assignAliases(const std::vector<std::string>& hostNames) {
  std::vector<ShortAlias> aliases(hostNames.size());
  std::vector<AliasSlot> slots(hostNames.size());
  for (size_t i = 0; i < slots.size(); ++i) slots[i] = {hostNames[i], &aliases[i]};
  assignAliases(slots.data(), slots.size());
  std::vector<std::string> texts;
  texts.reserve(aliases.size());
  for (const ShortAlias& alias : aliases) texts.emplace_back(alias.view());
  return texts;
}

}  // namespace dos::view
