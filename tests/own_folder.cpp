// This test program runs in a folder of its own, whatever folder it was
// started from.
#include "tests/support/own_folder.h"

namespace {
const bool kInOwnFolder = testing_support::runInOwnFolder();
}  // namespace
