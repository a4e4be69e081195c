// The DOS file view as tests and tools see it beside the services of
// dos_services.h: the reload of the whole view (a run reads the drive table
// once; a test that changes QVELDRIVES or its working directory reloads it),
// and the rules of the services (here and in platform/common) that are open to tests (the
// 8.3 aliases, the wildcard matchers, packed times, user.DOSATTRIB, the
// label form, the call counters).
#pragma once

#include "platform/common/short_names.h"
#include "platform/common/wildcards.h"
#include "platform/posix/attributes.h"
#include "platform/posix/dos_time.h"
#include "platform/posix/drives.h"
#include "platform/posix/snapshots.h"

namespace dos::view {

// Re-reads QVELDRIVES and the working directory and drops every snapshot,
// cached path and open search; open files stay open. The view then works
// with the tuning given (a test's own configuration; a run keeps the
// defaults).
void reload(const ViewTuning& tuning = ViewTuning());

}  // namespace dos::view
