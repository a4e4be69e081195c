// DOS's error codes (the extended error numbers that a failed INT 21h call
// leaves in AX) that the DOS platform gives as its host error numbers, and
// their descriptions for the lister's reports, and the one write through a
// DOS handle that reports them.
#pragma once

#include <stddef.h>

namespace dos {

constexpr int kDosErrorFileNotFound = 0x02;
constexpr int kDosErrorPathNotFound = 0x03;
// A write that wrote less than it was given: DOS reports a full disk so.
constexpr int kDosErrorDiskFull = 0x27;

// One write (40h) of a buffer in the data segment's first 64 KB, where DOS
// reaches it: 0, or the error code (a short write being a full disk).
int writeHandle(int handle, const char* data, size_t size);

// The description of a DOS error code, "DOS error N" for one without.
const char* errorText(int code);

}  // namespace dos
