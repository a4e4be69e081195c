// DOS's two wildcard rules: the classic searches compare 8.3 names in their
// 11-character FCB form, the long-name searches match '*' and '?' against
// either name of an entry. Pure functions, no system calls.
#pragma once

#include <string_view>

namespace dos::view {

// Classic find: the last component of a search path against an 8.3 name,
// both in their 11-character FCB form ("*.*" matches every name).
bool matchesClassic(std::string_view pattern, std::string_view shortName);
// Long-name find: '*' and '?' against a long name, ignoring the case of a-z;
// "*.*" and a trailing ".*" also match names without a dot.
bool matchesLong(std::string_view pattern, std::string_view name);

}  // namespace dos::view
