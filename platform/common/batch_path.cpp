// The batch path of a system whose command interpreter reaches every entry
// through the names the view shows (DOS, the Linux view): always the path as
// given.
#include "platform/dos_services.h"

namespace dos {

BatchPathForm batchPathForm(const char*, std::string&) { return BatchPathForm::asGiven; }

}  // namespace dos
