// Code page 437 <-> Unicode (cp437.h), the same on every system: the tables
// and the UTF-8 forms of host text.
#include "platform/cp437.h"

#include <algorithm>
#include <array>

namespace cp437 {
namespace {

constexpr std::array<uint16_t, 128> kHighChars = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

struct ReverseEntry {
  uint16_t codePoint;
  uint8_t byte;
};

// The table sorted by code point, for the way in.
const std::array<ReverseEntry, 128>& reverseTable() {
  static const std::array<ReverseEntry, 128> table = [] {
    std::array<ReverseEntry, 128> t{};
    for (size_t i = 0; i < 128; ++i) t[i] = {kHighChars[i], static_cast<uint8_t>(0x80 + i)};
    std::sort(t.begin(), t.end(),
              [](const ReverseEntry& a, const ReverseEntry& b) { return a.codePoint < b.codePoint; });
    return t;
  }();
  return table;
}

// Decodes one UTF-8 sequence at text[pos]; answers the code point and the
// length used, or length 1 and code point 0xFFFFFFFF for an invalid byte.
uint32_t decodeUtf8(std::string_view text, size_t pos, size_t& length) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(pos);
  length = 1;
  if (lead < 0x80) return lead;
  size_t extra;
  uint32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return 0xFFFFFFFF;
  }
  if (pos + extra >= text.size()) return 0xFFFFFFFF;
  for (size_t i = 1; i <= extra; ++i) {
    const uint8_t b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return 0xFFFFFFFF;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are invalid.
  if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0xFFFFFFFF;
  length = extra + 1;
  return cp;
}

}  // namespace

uint32_t highCharToUnicode(uint8_t b) { return b >= 0x80 ? kHighChars[b - 0x80] : b; }

size_t highCharToUtf8(uint8_t b, char out[3]) {
  const uint32_t cp = highCharToUnicode(b);
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (cp >> 12));
  out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return 3;
}

uint8_t fromUnicode(uint32_t codePoint) {
  if (codePoint >= 0x20 && codePoint <= 0x7E) return static_cast<uint8_t>(codePoint);
  if (codePoint < 0xA0 || codePoint > 0xFFFF) return 0;
  const auto& table = reverseTable();
  const auto it = std::lower_bound(table.begin(), table.end(), codePoint,
                                   [](const ReverseEntry& e, uint32_t cp) { return e.codePoint < cp; });
  return (it != table.end() && it->codePoint == codePoint) ? it->byte : 0;
}

namespace {

// Printable ASCII passes both ways unchanged; most host names are nothing
// else, so they skip the decoding.
bool isPlainAscii(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b > 0x7E) return false;
  }
  return true;
}

}  // namespace

std::string fromHost(std::string_view utf8) {
  if (isPlainAscii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    size_t length;
    const uint32_t cp = decodeUtf8(utf8, pos, length);
    const uint8_t b = fromUnicode(cp);
    out.push_back(b ? static_cast<char>(b) : '_');
    pos += length;
  }
  return out;
}

bool convertsLosslessly(std::string_view utf8) {
  if (isPlainAscii(utf8)) return true;
  for (size_t pos = 0; pos < utf8.size();) {
    size_t length;
    if (fromUnicode(decodeUtf8(utf8, pos, length)) == 0) return false;
    pos += length;
  }
  return true;
}

void appendUtf8(std::string& out, std::string_view text) {
  for (const char c : text) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      out.push_back(c);
      continue;
    }
    char encoded[3];
    out.append(encoded, highCharToUtf8(b, encoded));
  }
}

std::string toUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  appendUtf8(out, text);
  return out;
}

}  // namespace cp437
