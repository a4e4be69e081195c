// What takes each finished listing of the walk: the screen report, and under
// /B the batch writer. The run hands the walk its sinks, so that the walk
// knows none of them.
#pragma once

#include "lister/files/dir_listing.h"

class CListingSink {
 public:
  // path is the listing's directory, ending in a backslash.
  virtual void take(const CDirListing& listing, const char* path) = 0;

 protected:
  ~CListingSink() = default;
};
