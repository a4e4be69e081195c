// The comparator that keeps each listing in the order chosen with /O.
#pragma once

#include "lister/files/object_base.h"

// options: the COptions whose sortKey and sortDirection give the order, the
// context that the listing hands its list along with this comparator.
int compareEntries(const void* options, const CObjectBase* existing, const CObjectBase* added);
