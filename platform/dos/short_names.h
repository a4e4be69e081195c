// The 8.3 names of the file view: which names are valid short names, and the
// alias that every host name of a directory gets (rules in short_names.cpp).
// Pure functions, no system calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dos::view {

// A valid upper-case 8.3 name (NAME or NAME.EXT) of the characters the file
// view allows in short names.
bool isValidShortName(std::string_view name);

// One host name of a directory and the string that receives its alias.
struct AliasSlot {
  std::string_view name;
  std::string* alias;
};

// Gives every slot its alias; the slots in ascending byte order of their
// names, as a directory's snapshot holds them. The names must outlive the
// call; the aliases are only written.
void assignAliases(AliasSlot* slots, size_t n);

// The position of the name whose alias is upperAlias among sortedNames
// (ascending byte order, the names of one whole directory), or n when no
// name has it. Only the names that could compete for that alias get one.
size_t aliasOwner(const std::string_view* sortedNames, size_t n, std::string_view upperAlias);

// The 8.3 alias of each host name of one directory; hostNames in ascending
// byte order, the result in the same order.
std::vector<std::string> assignAliases(const std::vector<std::string>& hostNames);

}  // namespace dos::view
