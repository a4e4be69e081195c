// Directories that the file view could not read for lack of resources: no
// descriptor left (EMFILE, ENFILE) even after the view closed its own. Such
// a directory is not empty, only unread, so the run must not pass it off as
// one without entries.
#pragma once

namespace dos::view {

// Whether a host error number means that no descriptor is left.
bool outOfDescriptors(int hostError);

// Records a directory that stayed unread; dos::takeResourceFailure answers it.
void noteResourceFailure(int hostError);

}  // namespace dos::view
