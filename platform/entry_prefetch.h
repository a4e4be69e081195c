// Examining the entries of a large directory on a few threads at once, so
// that a search of it finds every entry's status already known. Host level
// only, like the subtree totals: the threads share nothing but the
// directory's descriptor and an index of the next entries to examine.
#pragma once

#include <cstddef>

#include "platform/tree_bytes.h"

namespace entry_prefetch {

// Below this many entries a directory is quicker examined one entry at a
// time, as a search reaches it, than together ahead of it.
constexpr size_t kLeastEntries = 2048;

// The i-th entry to examine: its NUL-ended name, and its d_type in type.
using EntryAt = const char* (*)(const void* entries, size_t i, unsigned char& type);

// For every i below count, out[i] is the status of entry i of the open
// directory fd as tree_bytes::entryStatus gives it; present false where it
// gives none. Every thread only reads entries; each takes a block of a few
// hundred at a time, so a short list is examined by one thread alone.
void statAll(int fd, size_t count, EntryAt entryAt, const void* entries, tree_bytes::EntryStatus* out);

}  // namespace entry_prefetch
