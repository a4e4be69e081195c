// Drive letters mapped for the length of a test: QVELDRIVES set, the file
// view reloaded, and both put back as they were at the end.
#pragma once

#include <string>

namespace testing_support {

class MappedDrives {
 public:
  // drives as QVELDRIVES takes them, e.g. "C=/tmp/x;D=/tmp/y,nolfn".
  explicit MappedDrives(const std::string& drives);
  ~MappedDrives();
  MappedDrives(const MappedDrives&) = delete;
  MappedDrives& operator=(const MappedDrives&) = delete;

 private:
  bool hadDrives_ = false;
  std::string previous_;
};

}  // namespace testing_support
