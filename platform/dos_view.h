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
#include "platform/dos/drives.h"
#include "platform/dos/short_names.h"
#include "platform/dos/snapshots.h"
#include "platform/dos/wildcards.h"

namespace dos::view {

// Re-reads QVELDRIVES and the working directory and drops every snapshot,
// cached path and open search.
void reload();

}  // namespace dos::view
