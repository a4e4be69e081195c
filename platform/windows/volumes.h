// Drive information of the Windows platform (private to platform/windows/):
// the volume label as the label entry of a DOS root shows it.
#pragma once

#include <string>

namespace windows_volumes {

// The label of the volume at a drive's root in CP437; false when it has
// none or it cannot be read.
bool label(int drive, std::string& out);
// The label as DOS's label entry holds it: 11 characters, a dot after the
// eighth, which readers of the entry drop again.
std::string dosLabelForm(const std::string& label);

}  // namespace windows_volumes
