// Subtree sizes: the state behind dos::subtreeSize.
#pragma once

#include <cstddef>

namespace dos::view {

// Forgets the totals counted ahead of the walk, and what the counts learned
// of the directories that the walk has not listed yet.
void resetSubtreeSizes();

}  // namespace dos::view
