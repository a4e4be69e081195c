// The DOS attributes of a host entry: what its status tells (directory,
// file or device, writable, a leading dot), and on drives that keep them
// the bits stored in user.DOSATTRIB, as Samba writes them.
#include "platform/posix/attributes.h"

#include <sys/xattr.h>

#include <cstring>

#include "platform/ascii.h"
#include "platform/dos_services.h"

namespace dos::view {

uint8_t attributesOf(mode_t mode, std::string_view name) {
  uint8_t a = 0;
  if (S_ISDIR(mode))
    a |= kAttrDirectory;
  else if (S_ISREG(mode))
    a |= kAttrArchive;
  else
    a |= kAttrSystem;
  if (!(mode & S_IWUSR)) a |= kAttrReadOnly;
  if (!name.empty() && name[0] == '.' && !ascii::isDotName(name)) a |= kAttrHidden;
  return a;
}

uint8_t withStoredAttributes(const std::string& hostPath, uint8_t attributes) {
  uint8_t value[256];
  const ssize_t n = getxattr(hostPath.c_str(), "user.DOSATTRIB", value, sizeof value);
  uint8_t stored;
  if (n <= 0 || !decodeDosAttrib(value, static_cast<size_t>(n), stored)) return attributes;
  constexpr uint8_t kStoredBits = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
  return static_cast<uint8_t>((attributes & ~kStoredBits) | (stored & kStoredBits));
}

bool decodeDosAttrib(const uint8_t* value, size_t size, uint8_t& attributes) {
  if (!value || size == 0) return false;
  // The text form "0x<hex>", NUL-terminated; Samba writes it first.
  if (size >= 3 && value[0] == '0' && (value[1] | 0x20) == 'x') {
    uint32_t bits = 0;
    size_t i = 2;
    for (; i < size; ++i) {
      const uint8_t c = value[i];
      int digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        digit = (c | 0x20) - 'a' + 10;
      else
        break;
      bits = (bits << 4) | static_cast<uint32_t>(digit);
      if (bits > 0xFFFF) return false;
    }
    if (i > 2) {
      attributes = static_cast<uint8_t>(bits);
      return true;
    }
  }
  // The binary form after the text: u16 version, the u16 union tag (the
  // version again), then the info of that version, little-endian. NDR may
  // have aligned the words; both placements are tried.
  const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(value, 0, size));
  if (!nul) return false;
  const size_t textEnd = static_cast<size_t>(nul - value) + 1;
  for (const bool aligned : {true, false}) {
    size_t at = aligned ? (textEnd + 1) & ~size_t{1} : textEnd;
    if (at + 4 > size) continue;
    const unsigned version = get16(value + at);
    const unsigned tag = get16(value + at + 2);
    if (version != tag || version < 1 || version > 5) continue;
    at += 4;
    if (aligned) at = (at + 3) & ~size_t{3};
    if (version == 1) {
      if (at + 4 > size) continue;
      attributes = static_cast<uint8_t>(get32(value + at));
      return true;
    }
    if (at + 8 > size) continue;
    const uint32_t flags = get32(value + at);
    if (version >= 3 && !(flags & 1)) return false;  // no valid attribute stored
    attributes = static_cast<uint8_t>(get32(value + at + 4));
    return true;
  }
  return false;
}

}  // namespace dos::view
