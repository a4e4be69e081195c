// Temporary stand-ins for functions whose modules have not landed yet. Each
// is weak, so the real definition wins as soon as it is linked.
#include "lister/batch/batch.h"

__attribute__((weak)) void writeBatchEntries(const COptions&, const CDirListing&, const char*) {}
