// Host names into the DOS view: the CP437 conversion and the 8.3 aliases of
// one directory.
//   - fromHost gives no control byte and no more bytes than it was given;
//     convertsLosslessly says exactly whether UTF-8 of the result is the
//     input again; toUtf8 gives valid UTF-8 that converts back to the same
//     CP437 text, control bytes apart (they become '_').
//   - the aliases of a directory are unique, valid 8.3 names, free of the
//     characters a batch line acts on (% ^ & | < > " and the blank) and of
//     control bytes, never a DOS device name (NUL.TXT, PRN); a valid short
//     name is its own alias unless it is a device name, which takes a tail;
//     the same names get the same aliases every time, and each alias is
//     found again from the names that could compete for it (as a typed path
//     is); the directory's order (the view sorts it) changes neither
//     uniqueness nor validity.
// Input: a flags byte (its low four bits ask for variants of every name, so
// that many names share one basis), then names separated by NUL or '/'.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/short_names.h"
#include "platform/cp437.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

using fuzz_support::fail;

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Whether the text is well-formed UTF-8 (shortest forms, no surrogates,
// nothing past U+10FFFF).
bool isValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t extra;
    uint32_t cp;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, cp = b & 0x07;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

void checkConversion(std::string_view host) {
  const std::string cp = cp437::fromHost(host);
  if (cp.size() > host.size()) fail("fromHost made the text longer", host);
  for (const char c : cp)
    if (isControl(static_cast<unsigned char>(c))) fail("control byte out of fromHost", host);
  const std::string back = cp437::toUtf8(cp);
  if (cp437::convertsLosslessly(host) != (back == host)) fail("convertsLosslessly disagrees", host);
  if (!isValidUtf8(back)) fail("toUtf8 gave invalid UTF-8", cp);
  if (cp437::fromHost(back) != cp) fail("CP437 text does not survive UTF-8 and back", cp);

  // The input bytes as CP437 text: UTF-8 and back gives them again, each
  // control byte as '_'.
  std::string expected(host);
  for (char& c : expected)
    if (isControl(static_cast<unsigned char>(c))) c = '_';
  const std::string utf8 = cp437::toUtf8(host);
  if (!isValidUtf8(utf8)) fail("toUtf8 of raw bytes gave invalid UTF-8", host);
  if (cp437::fromHost(utf8) != expected) fail("raw CP437 text does not survive UTF-8 and back", host);
}

bool actsInBatchLine(unsigned char c) {
  return c == '%' || c == '^' || c == '&' || c == '|' || c == '<' || c == '>' || c == '"' || c == ' ';
}

void checkAliases(const std::vector<std::string>& names, const std::vector<std::string>& aliases,
                  bool sorted) {
  if (aliases.size() != names.size()) fail("one alias per name");
  std::set<std::string> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& alias = aliases[i];
    const std::string detail = names[i] + " -> " + alias;
    if (!dos::view::isValidShortName(alias)) fail("alias is not a valid short name", detail);
    if (alias.size() > 12 || std::count(alias.begin(), alias.end(), '.') > 1)
      fail("alias is not 8.3", detail);
    for (const char c : alias) {
      const auto b = static_cast<unsigned char>(c);
      if (isControl(b)) fail("control byte in an alias", detail);
      if (actsInBatchLine(b)) fail("batch character in an alias", detail);
    }
    if (!seen.insert(alias).second)
      fail(sorted ? "alias given twice" : "alias given twice (unsorted)", detail);
    // DOS would open the device for it, in any folder.
    if (dos::view::isDeviceName(alias)) fail("alias is a device name", detail);
    // A host name that is a valid short name once in CP437 (and converts
    // without loss) is its own alias, in that form, unless it names a
    // device: then it has a tail.
    if (cp437::convertsLosslessly(names[i])) {
      const std::string inCp437 = cp437::fromHost(names[i]);
      if (dos::view::isValidShortName(inCp437) && !dos::view::isDeviceName(inCp437) && alias != inCp437)
        fail("a valid short name is not its own alias", detail);
      if (dos::view::isDeviceName(inCp437) && alias.find('~') == std::string::npos)
        fail("a device name has no tail", detail);
    }
  }
  if (!sorted) return;
  // A path that names an alias comes back to the name that has it (some
  // sixteen of them: each look-up assigns aliases again).
  const std::vector<std::string_view> views(names.begin(), names.end());
  for (size_t i = 0; i < names.size(); i += 1 + names.size() / 16)
    if (dos::view::aliasOwner(views.data(), views.size(), aliases[i]) != i)
      fail("an alias is not found back", names[i] + " -> " + aliases[i]);
}

// Variant k of a name: the number before its extension, so that the
// variants share one basis.
std::string variant(const std::string& name, unsigned k) {
  if (k == 0) return name;
  const size_t dot = name.rfind('.');
  std::string out = name.substr(0, dot == std::string::npos ? name.size() : dot);
  out += std::to_string(k);
  if (dot != std::string::npos) out += name.substr(dot);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (unsigned b = 0x80; b <= 0xFF; ++b)
    if (cp437::fromUnicode(cp437::highCharToUnicode(static_cast<uint8_t>(b))) != b)
      fail("the high half of the page does not convert back");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  checkConversion(std::string_view(reinterpret_cast<const char*>(data), size));

  const unsigned variants = 1 + (data[0] & 0x0F) * 8u;
  std::vector<std::string> pieces(1);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == '\0' || data[i] == '/')
      pieces.emplace_back();
    else
      pieces.back().push_back(static_cast<char>(data[i]));
  }
  // A directory's names: unique, neither "." nor "..", at most 255 bytes.
  std::set<std::string> unique;
  for (const std::string& piece : pieces) {
    if (piece.empty() || piece == "." || piece == "..") continue;
    checkConversion(piece);
    for (unsigned k = 0; k < variants && unique.size() < 160; ++k)
      unique.insert(variant(piece, k).substr(0, 255));
  }
  unique.erase(".");
  unique.erase("..");
  const std::vector<std::string> names(unique.begin(), unique.end());

  const std::vector<std::string> aliases = dos::view::assignAliases(names);
  checkAliases(names, aliases, true);
  if (dos::view::assignAliases(names) != aliases) fail("the same names got other aliases");

  std::vector<std::string> reversed(names.rbegin(), names.rend());
  std::vector<dos::view::ShortAlias> reversedAliases(reversed.size());
  std::vector<dos::view::AliasSlot> slots(reversed.size());
  for (size_t i = 0; i < slots.size(); ++i) slots[i] = {reversed[i], &reversedAliases[i]};
  dos::view::assignAliases(slots.data(), slots.size());
  std::vector<std::string> reversedTexts;
  for (const dos::view::ShortAlias& alias : reversedAliases) reversedTexts.emplace_back(alias.view());
  checkAliases(reversed, reversedTexts, false);
  return 0;
}
