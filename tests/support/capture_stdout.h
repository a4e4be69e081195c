// What a piece of code writes to standard output, for unit tests of the
// output paths: the console's buffer is flushed before and after, so that
// nothing written earlier or left buffered is lost or misplaced.
#pragma once

#include <functional>
#include <string>

namespace testing_support {

std::string captureStdout(const std::function<void()>& calls);

}  // namespace testing_support
