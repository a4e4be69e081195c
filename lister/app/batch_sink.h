// The batch writer as a sink of the walk (/B).
#pragma once

#include "lister/app/run.h"
#include "lister/files/listing_sink.h"

// It writes before the screen report of each listing that has entries, and
// its one report (the file cannot be opened) stands there in the listing,
// once: the writer tries no more that run.
class CBatchSink final : public CListingSink {
 public:
  explicit CBatchSink(Run& run) : run_(run) {}
  void take(const CDirListing& listing, const char* path) override;

 private:
  Run& run_;
};
