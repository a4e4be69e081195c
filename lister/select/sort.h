// The comparator that keeps each listing in the order chosen with /O.
#pragma once

#include <cstdint>

#include "lister/files/object_base.h"

struct SortKey;

// options: the COptions whose sortKey and sortDirection give the order, the
// context that the listing hands its list along with this comparator.
int compareEntries(const void* options, const CObjectBase* existing, const CObjectBase* added);

// The same order as compareEntries, as keys for the one-pass build.
bool entrySortKey(const void* options, const CObjectBase* entry, uint32_t position, SortKey& key);
// The key of ascending byte order by a name, strictly: of two equal names
// the later first.
bool nameSortKey(const char* name, uint32_t position, SortKey& key);
