// What the customizer's end-to-end tests share: copies of the built lister
// in a fixture tree, the block as it stands in such a file, and a session of
// the customizer on a pseudo-terminal driven screen by screen.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/display_settings.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"

namespace customizer_test {

inline std::string listerImage() { return testing_support::readFile(QVEL_BINARY); }

inline std::string markerText() { return std::string(displaySettings().marker, kMarkerLength); }

// The window at the first marker of a file's bytes; the marker must be there.
inline DisplaySettingsImage blockIn(const std::string& data) {
  DisplaySettingsImage image{};
  const size_t at = data.find(markerText());
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos && at + sizeof image <= data.size())
    std::memcpy(&image, data.data() + at, sizeof image);
  return image;
}

// A runnable copy of the built lister at `relative` in the tree.
inline std::string copyLister(testing_support::FixtureTree& tree, const std::string& relative) {
  tree.fileWithContent(relative, listerImage());
  tree.setMode(relative, 0755);
  return tree.path(relative);
}

inline testing_support::PtyOptions terminalIn(const std::string& directory, unsigned short rows = 25,
                                              unsigned short cols = 80) {
  testing_support::PtyOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("TERM=xterm");
  options.workingDirectory = directory;
  options.rows = rows;
  options.cols = cols;
  return options;
}

// The customizer on a terminal, driven by keys: each step sends keys and
// waits for one more appearance of a text that the next screen shows.
class CustomizerRun {
 public:
  // Run as the ordinary user, the program is a copy that user can reach (a
  // build in root's 0700 home cannot be).
  CustomizerRun(const std::vector<std::string>& arguments, const testing_support::PtyOptions& options)
      : program_(options.asOrdinaryUser ? std::make_unique<testing_support::ReachableProgram>(QVELCUST_BINARY)
                                        : nullptr),
        session_(program_ ? program_->path() : std::string(QVELCUST_BINARY), arguments, options) {}

  testing_support::PtySession& pty() { return session_; }

  // Sends the keys and waits until `text` has appeared once more than before.
  bool step(const std::string& keys, const std::string& text) {
    const size_t before = session_.occurrences(text);
    session_.sendKeys(keys);
    return session_.waitFor(text, before + 1);
  }
  bool waitFor(const std::string& text) { return session_.waitFor(text); }
  // Waits until the program reads single keys again, after a line read that
  // shows nothing when it ends. The pauses only read the screen meanwhile.
  bool waitForKeyMode() {
    for (int i = 0; i < 200; ++i) {
      if (!(session_.mode().c_lflag & ICANON)) return true;
      session_.waitFor("\x01", 1, 50);
    }
    return false;
  }
  // Ends the run and answers its exit status (-1 when it did not end).
  int finish() { return session_.waitForExit() ? session_.exitStatus() : -1; }
  const std::string& screen() const { return session_.screen(); }

 private:
  std::unique_ptr<testing_support::ReachableProgram> program_;
  testing_support::PtySession session_;
};

constexpr char kMainMenu[] = "Main Menu";
constexpr char kDisplayOptions[] = "Display Options Menu";
constexpr char kExtensionList[] = "Update Extension Options";
constexpr char kRowPrompt[] = "Please enter the number ";
constexpr char kExtensionPrompt[] = "Please enter the new three character extension to use.";
constexpr char kColorPrompt[] = "Please tap the ";
constexpr char kExtendedQuestion[] = "is using extended mode (/X) press ";
constexpr char kQuitQuestion[] = "WITHOUT saving them? (Y/N)";
constexpr char kNoChanges[] = "No changes made: Quivel Pro not updated.";
constexpr char kUpdated[] = "Update successful!";

}  // namespace customizer_test
