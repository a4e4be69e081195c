// Reading a generated batch file in tests.
#pragma once

#include <string>

namespace testing_support {

// The generation time of a written file, "MM/DD/YY at HH:MM:SS", or a text
// that shows why it is missing.
std::string generationTime(const std::string& file);

}  // namespace testing_support
