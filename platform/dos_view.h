// The parts of the DOS file view that are rules of their own, open to tests:
// the 8.3 alias generator, the DOS wildcard matchers, the packed-time clamp,
// the user.DOSATTRIB decoder, the volume-label form, and the reload of the
// drive table (a run reads it once; a test that changes QVELDRIVES or its
// working directory reloads it).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/attributes.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/short_names.h"
#include "platform/dos/wildcards.h"

namespace dos::view {

// Re-reads QVELDRIVES and the working directory and drops every snapshot,
// cached path and open search.
void reload();

// How often getVolumeInformation was called since the process started.
unsigned volumeInformationCalls();

// How often a directory was read from the host since the process started.
unsigned directoryReads();

// A volume label as DOS's label entry names it: up to 11 characters, a '.'
// after the eighth when there are more than 8, and a dot of the host label's
// own as '_'.
std::string dosLabelForm(std::string_view label);

// A /dev/disk/by-label link name with udev's \xNN escapes undone.
std::string unescapeUdevLabel(std::string_view name);

}  // namespace dos::view
