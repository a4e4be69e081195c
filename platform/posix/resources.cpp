// The record of directories left unread for lack of resources.
#include "platform/posix/resources.h"

#include <cerrno>

#include "platform/dos_services.h"

namespace dos {
namespace view {
namespace {
int gFailure = 0;  // the host error of the first one since the last question, 0 for none
}  // namespace

bool outOfDescriptors(int hostError) { return hostError == EMFILE || hostError == ENFILE; }

void noteResourceFailure(int hostError) {
  if (gFailure == 0) gFailure = hostError;
}

}  // namespace view

bool takeResourceFailure(int& hostError) {
  hostError = view::gFailure;
  view::gFailure = 0;
  return hostError != 0;
}

}  // namespace dos
