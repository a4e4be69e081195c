// The comparator that keeps each listing in the order chosen with /O.
#pragma once

#include "lister/files/object_base.h"

// Reads sortKey and sortDirection of the run's options on every call.
int compareEntries(const CObjectBase* existing, const CObjectBase* added);
