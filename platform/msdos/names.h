// Calls on DOS file names and handles that both the batch file and the
// customizer's files make: names copied to the data segment's first 64 KB,
// where DOS reaches them, the canonical name of a path, and a complete new
// file given the name of an earlier one.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "dos/runtime/dos_calls.h"

namespace dos {

constexpr size_t kNameSize = 128;

// Copies `text` into `low`, a buffer of `size` bytes in the first 64 KB
// where DOS reaches it; false when it does not fit.
bool toLow(const char* text, char* low, size_t size);

// TRUENAME (60h): the drive, the directories from the root and the name,
// in upper case, as DOS itself compares names; `out` holds kNameSize.
bool canonicalName(const char* path, char* out);

// A call on one name (DS:DX) with AX and CX given: 0 or the error code,
// with the registers after the call in `r`.
int nameCall(uint16_t ax, const char* name, uint16_t cx, DosRegisters& r);
int nameCall(uint16_t ax, const char* name, uint16_t cx = 0);

// A call on one handle (BX) with AX given: 0 or the error code.
int handleCall(uint16_t ax, int handle);

// Whether the open handle is a character device (IOCTL 4400h).
bool isDeviceHandle(int handle);

// Whether the name is a character device (CON, NUL, PRN...). A name that
// cannot be opened is none.
bool isDevice(const char* name);

// Whether `name` (canonical) may be replaced by a new file: absent, or an
// ordinary file that is not read-only and not a device. `attributes` and
// `exists` tell what stands there now.
bool mayReplace(const char* name, uint8_t& attributes, bool& exists);

// A new file of a name no other file has in the directory of `name`
// (canonical), open for writing (5Ah); its canonical name goes to
// `temporary` (kNameSize). The handle, or 0 when none could be made. Until
// giveName or dropBeside, Ctrl+Break closes and deletes it.
int createBeside(const char* name, char* temporary);

// Commits (68h) and closes the new file: 0 or the error code.
int closeBeside(int handle);

// Closes (where still open) and deletes the new file.
void dropBeside(const char* temporary);

// Gives the closed, complete file `temporary` the name `name`. DOS cannot
// rename over an existing name (56h refuses it), so an earlier file
// (`replaces`) is first renamed aside, the new one takes the name and only
// then is the earlier one deleted, keeping its hidden and system bits on
// the new file; a rename that fails puts the earlier one back, and so does
// Ctrl+Break between the renames. At every moment both files exist
// complete under some name. The temporary file is gone afterwards either
// way; answers 0 or the error code.
int giveName(const char* temporary, const char* name, bool replaces, uint8_t attributes);

}  // namespace dos
