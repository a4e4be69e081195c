// Environment variables and process arguments, converted to CP437 as they
// arrive.
#pragma once

#include <string>

namespace environment {

// The variable's value in CP437; false when it is not set.
bool get(const char* name, std::string& value);

// A process argument (UTF-8 from the host) in CP437.
std::string argument(const char* hostText);

}  // namespace environment
