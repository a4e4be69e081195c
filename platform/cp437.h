// Code page 437, the character set of every name and text inside the
// programs: one byte a column. Host text (UTF-8) is converted on the way in
// and converted back for the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// The Unicode code point that byte b (0x80-0xFF) shows as.
uint32_t highCharToUnicode(uint8_t b);

// The UTF-8 form of byte b (0x80-0xFF), written to out: answers its length,
// 2 or 3 bytes.
size_t highCharToUtf8(uint8_t b, char out[3]);

// The CP437 byte for a code point, or 0 where CP437 has none at 0x20-0x7E or
// 0x80-0xFF (control characters have none).
uint8_t fromUnicode(uint32_t codePoint);

// Host text to CP437: every character CP437 has becomes its byte; every other
// character, every invalid byte and every control character becomes '_'.
std::string fromHost(std::string_view utf8);

// Whether a host name converts without loss (the conversion gives back the
// same name when converted to UTF-8 again).
bool convertsLosslessly(std::string_view utf8);

// CP437 text to UTF-8, appended to out. Bytes below 0x80 pass unchanged.
void appendUtf8(std::string& out, std::string_view text);
std::string toUtf8(std::string_view text);

}  // namespace cp437
