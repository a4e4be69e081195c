// Subtree sizes: the state behind dos::subtreeSize.
#pragma once

#include <cstddef>

namespace dos::view {

// Forgets the totals counted ahead of the walk, and what the counts learned
// of the directories that the walk has not listed yet.
void resetSubtreeSizes();

// How much of what the counts learn is kept for the listings (64 MB unless
// a test sets less).
void setLearnedBudget(size_t bytes);

}  // namespace dos::view
