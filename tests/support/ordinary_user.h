// Running test code or a built program as an ordinary user, so that file
// permissions apply even when the tests run as root: the one place that
// drops to the unprivileged uid, and copies of programs put where that user
// can reach them (a checkout in root's own 0700 home cannot be).
#pragma once

#include <functional>
#include <string>

namespace testing_support {

// The user (and group) that root drops to: nobody.
constexpr unsigned kOrdinaryUid = 65534;

// In a child process: drops root to the ordinary user; false when that
// failed. Does nothing for a user who is not root.
bool becomeOrdinaryUser();

// Runs body in a forked child as the ordinary user and answers the status it
// returns (0 to 125), or -1 when the child could not drop root or did not
// exit normally.
int runAsOrdinaryUser(const std::function<int()>& body);

// A copy of a program in a fresh directory under /tmp that every user may
// search, removed again with the object; for root only, otherwise the
// program's own path is used as it is.
class ReachableProgram {
 public:
  explicit ReachableProgram(const std::string& program);
  ~ReachableProgram();
  ReachableProgram(const ReachableProgram&) = delete;
  ReachableProgram& operator=(const ReachableProgram&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string directory_;
  std::string path_;
};

}  // namespace testing_support
