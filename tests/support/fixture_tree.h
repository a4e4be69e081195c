// Fixture trees made by a test: a temporary directory removed at the end,
// with files of given sizes, times and permissions.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace testing_support {

// Who must reach the tree: its owner only, or every user too (a test that
// runs code as the ordinary user), for which the tree is made under /tmp,
// whatever TMPDIR names, and its root opened to all.
enum class FixtureReach { owner, everyone };

class FixtureTree {
 public:
  // A fresh directory under the system's temporary folder.
  explicit FixtureTree(FixtureReach reach = FixtureReach::owner);
  ~FixtureTree();
  FixtureTree(const FixtureTree&) = delete;
  FixtureTree& operator=(const FixtureTree&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }

  // Files and directories below the root; parents are made as needed.
  // A size over the content's length makes a sparse file of that size.
  void file(const std::string& relative, uint64_t size = 0, time_t mtime = 0, mode_t mode = 0644);
  void fileWithContent(const std::string& relative, const std::string& content, time_t mtime = 0);
  void dir(const std::string& relative, time_t mtime = 0, mode_t mode = 0755);
  void symlink(const std::string& relative, const std::string& target);
  void setTime(const std::string& relative, time_t mtime);
  void setMode(const std::string& relative, mode_t mode);

 private:
  std::string root_;
};

// Seconds since the epoch of a UTC date and time (tests run with TZ=UTC).
time_t utcTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace testing_support
