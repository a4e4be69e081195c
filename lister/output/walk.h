// The walk over the directory tree and the report of each directory.
#pragma once

#include <cstdint>

#include "lister/files/dir_listing.h"
#include "lister/files/listing_sink.h"
#include "lister/options/options.h"
#include "lister/output/grand_totals.h"

// The report of each directory on the screen (or standard output).
class CScreenReport final : public CListingSink {
 public:
  explicit CScreenReport(const COptions& options) : options_(options) {}
  void take(const CDirListing& listing, const char* path) override;

 private:
  const COptions& options_;
};

// Walks the tree from path, handing every listing to the sinks in their
// order; sinks ends with a null.
void processDirs(const COptions& options, const char* path, GrandTotals& totals, CListingSink* const* sinks);
