// DOS attributes of host entries.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dos::view {

// The attributes that an entry's status gives: directory, archive for a
// regular file, system for anything else; read-only without the owner's
// write bit; hidden for a name with a leading dot (not "." or "..").
uint8_t attributesOf(mode_t mode, std::string_view name);

// attributes with their R, H, S and A bits replaced by those stored in the
// host file's user.DOSATTRIB, where it holds any.
uint8_t withStoredAttributes(const std::string& hostPath, uint8_t attributes);

// The R, H, S and A bits of a user.DOSATTRIB value (text "0x.." or the binary
// forms); false when the value holds none.
bool decodeDosAttrib(const uint8_t* value, size_t size, uint8_t& attributes);

}  // namespace dos::view
