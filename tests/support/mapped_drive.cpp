// Mapped drives for tests.
#include "tests/support/mapped_drive.h"

#include <cstdlib>

#include "platform/posix/dos_view.h"

namespace testing_support {

MappedDrives::MappedDrives(const std::string& drives) {
  if (const char* now = std::getenv("QVELDRIVES")) {
    hadDrives_ = true;
    previous_ = now;
  }
  setenv("QVELDRIVES", drives.c_str(), 1);
  dos::view::reload();
}

MappedDrives::~MappedDrives() {
  if (hadDrives_)
    setenv("QVELDRIVES", previous_.c_str(), 1);
  else
    unsetenv("QVELDRIVES");
  dos::view::reload();
}

}  // namespace testing_support
