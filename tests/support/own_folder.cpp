// The run of a test program in a folder of its own (own_folder.h).
#include "tests/support/own_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "tests/support/fixture_tree.h"

namespace testing_support {
namespace {

class OwnFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    folder_ = std::make_unique<FixtureTree>(FixtureReach::everyone);
    ASSERT_EQ(::chdir(folder_->root().c_str()), 0) << folder_->root();
  }
  void TearDown() override {
    // Back where the program was started, or at the root when that folder
    // cannot be reached, so that the folder can go.
    if (home_ < 0 || ::fchdir(home_) != 0) {
      EXPECT_EQ(::chdir("/"), 0);
    }
    if (home_ >= 0) ::close(home_);
    home_ = -1;
    folder_.reset();
  }

 private:
  int home_ = -1;
  std::unique_ptr<FixtureTree> folder_;
};

}  // namespace

bool runInOwnFolder() {
  ::testing::AddGlobalTestEnvironment(new OwnFolder);
  return true;
}

}  // namespace testing_support
