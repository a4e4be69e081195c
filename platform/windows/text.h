// The Windows platform's text conversions: the system speaks UTF-16, the
// programs CP437 (and UTF-8 where the other platforms hand text over as the
// host gives it). A UTF-16 name goes through UTF-8 to CP437 by the same
// conversion as on Linux, so a character the page lacks shows as it does
// there ('_'), and so does an unpaired surrogate, as an invalid byte does.
#pragma once

#include <string>
#include <string_view>

namespace windows_text {

std::string toUtf8(std::wstring_view text);
std::wstring fromUtf8(std::string_view text);
// CP437 bytes to the characters they show (every byte has one).
std::wstring fromCp437(std::string_view text);
std::string toCp437(std::wstring_view text);
// Whether the CP437 form gives back the very same name.
bool convertsLosslessly(std::wstring_view text);

// Whether two names are the same to the file system: Windows compares
// names without regard to case (its own upper-case table).
bool sameName(std::wstring_view a, std::wstring_view b);

}  // namespace windows_text
