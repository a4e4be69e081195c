// The find services: the state behind dos::findFirst and its kin.
#pragma once

namespace dos::view {

// Ends every open search, classic and long-name; the disk transfer area
// stays where it was set.
void resetSearches();

}  // namespace dos::view
