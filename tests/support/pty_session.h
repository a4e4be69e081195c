// Runs a program on a pseudo-terminal of a chosen size, as a user at a
// terminal would: what reaches the screen is collected, keys are typed, and
// the terminal's mode can be read after the program has gone.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace testing_support {

struct PtyOptions {
  std::vector<std::string> environment;  // NAME=value; the whole environment
  std::string workingDirectory;          // empty: the test's own
  unsigned short rows = 25;
  unsigned short cols = 80;
  bool asOrdinaryUser = false;  // as uid 65534 when the test runs as root, so permissions apply
};

class PtySession {
 public:
  // Safety net for every wait: generous, never an assertion of speed.
  static constexpr int kDefaultTimeoutMs = 10000;

  PtySession(const std::string& program, const std::vector<std::string>& arguments,
             const PtyOptions& options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Everything the program has written to the terminal so far.
  const std::string& screen() const { return screen_; }
  // Reads until `text` has appeared `count` times in all, or the time-out
  // ends; answers whether it did.
  bool waitFor(const std::string& text, size_t count = 1, int timeoutMs = kDefaultTimeoutMs);
  // How often `text` has appeared so far.
  size_t occurrences(const std::string& text) const;

  void sendKeys(const std::string& keys);
  // Makes the terminal this size, as a user resizing its window would.
  void resize(unsigned short rows, unsigned short cols);

  // Waits for the program to end (reading its output meanwhile). Answers
  // false on time-out, and then the program is killed.
  bool waitForExit(int timeoutMs = kDefaultTimeoutMs);
  bool exited() const { return exited_; }
  // The exit status, or -1 when it ended by a signal.
  int exitStatus() const;
  // The signal that ended it, or 0.
  int terminatingSignal() const;

  // The terminal's mode as it stands now (the program's restore included).
  termios mode() const;
  // The terminal's mode just before the program started.
  const termios& modeAtStart() const { return modeAtStart_; }

 private:
  void readAvailable(int timeoutMs);

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // kept open so the mode can still be read after the exit
  bool exited_ = false;
  int status_ = 0;
  std::string screen_;
  termios modeAtStart_{};
};

}  // namespace testing_support
