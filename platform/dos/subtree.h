// Subtree sizes: the state behind dos::subtreeSize.
#pragma once

namespace dos::view {

// Forgets the totals counted ahead of the walk.
void resetSubtreeSizes();

}  // namespace dos::view
