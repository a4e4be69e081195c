// The block search and rewrite.
#include "customizer/block_file.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Reads chunks from the current position until the key is found. The match
// index is carried from one chunk to the next, so that a marker split across
// two chunks is found. A byte that breaks a partial match is not tried again
// as the key's first character: a marker that directly follows a partial
// copy of itself is not found, as the DOS program's search does not find it.
// Answers kBlockDone with the marker's position, or kBlockNoBuffer or
// kBlockNotFound (the file back at the start position).
int searchKey(const char* key, size_t keyLength, CFileAccess& file, uint64_t& markerPosition) {
  std::unique_ptr<unsigned char[]> scratch(new (std::nothrow) unsigned char[kSearchChunkSize]);
  if (!scratch) return kBlockNoBuffer;
  const uint64_t start = file.position();
  size_t matched = 0;
  for (;;) {
    const uint64_t chunkStart = file.position();
    const long n = file.read(scratch.get(), kSearchChunkSize);
    if (n <= 0) break;
    for (long i = 0; i < n; ++i) {
      if (scratch[i] != static_cast<unsigned char>(key[matched])) {
        matched = 0;
        continue;
      }
      if (++matched == keyLength) {
        markerPosition = chunkStart + static_cast<uint64_t>(i) - (keyLength - 1);
        return kBlockDone;
      }
    }
  }
  file.seek(start);
  return kBlockNotFound;
}

}  // namespace

int findBlock(const char* key, size_t keyLength, void* buffer, size_t count, CFileAccess& file) {
  const uint64_t start = file.position();
  uint64_t marker = 0;
  const int status = searchKey(key, keyLength, file, marker);
  if (status != kBlockDone) return status;
  file.seek(marker);
  const long n = file.read(buffer, count);
  if (n < 0 || static_cast<size_t>(n) < count) {
    file.seek(start);
    return kBlockTruncated;
  }
  file.seek(marker);
  return kBlockDone;
}

int writeBlock(const char* key, size_t keyLength, const void* buffer, size_t count, CFileAccess& file) {
  const uint64_t start = file.position();
  uint64_t marker = 0;
  const int status = searchKey(key, keyLength, file, marker);
  if (status != kBlockDone) return status;
  // The seek also separates the reads of the search from the write.
  file.seek(marker);
  const long n = file.write(buffer, count);
  if (n < 0 || static_cast<size_t>(n) < count) {
    file.seek(start);
    return kBlockWriteShort;
  }
  return kBlockDone;
}

int confirmWrittenBlock(const void* buffer, size_t count, CFileAccess& file) {
  const uint64_t end = file.position();
  if (end < count || !file.flushToDisk()) return kBlockNotConfirmed;
  std::unique_ptr<unsigned char[]> readBack(new (std::nothrow) unsigned char[count]);
  if (!readBack) return kBlockNoBuffer;
  const uint64_t marker = end - count;
  const bool same = file.seek(marker) && file.read(readBack.get(), count) == static_cast<long>(count) &&
                    std::memcmp(readBack.get(), buffer, count) == 0;
  file.seek(end);
  return same ? kBlockDone : kBlockNotConfirmed;
}

bool regionHolds(const void* expected, size_t count, CFileAccess& file) {
  std::unique_ptr<unsigned char[]> found(new (std::nothrow) unsigned char[count]);
  if (!found) return false;
  const uint64_t start = file.position();
  const bool same = file.read(found.get(), count) == static_cast<long>(count) &&
                    std::memcmp(found.get(), expected, count) == 0;
  file.seek(start);
  return same;
}

bool restoreRegion(CFileAccess& target, CFileAccess& backup, uint64_t position, size_t count, int& error) {
  error = 0;
  std::unique_ptr<unsigned char[]> original(new (std::nothrow) unsigned char[count]);
  if (!original || !backup.seek(position) || backup.read(original.get(), count) != static_cast<long>(count)) {
    error = backup.lastError();
    return false;
  }
  if (!target.seek(position) || target.write(original.get(), count) != static_cast<long>(count))
    error = target.lastError();
  const bool flushed = target.flushToDisk();
  if (!flushed && error == 0) error = target.lastError();
  const bool restored = flushed && target.seek(position) && regionHolds(original.get(), count, target);
  if (restored) error = 0;
  target.seek(position + count);
  return restored;
}

RewriteReport rewriteBlock(const char* key, size_t keyLength, const void* buffer, size_t count,
                           CFileAccess& file, CFileAccess& backup) {
  RewriteReport report;
  const uint64_t marker = file.position();
  report.status = writeBlock(key, keyLength, buffer, count, file);
  if (report.status == kBlockDone) report.status = confirmWrittenBlock(buffer, count, file);
  if (report.status == kBlockDone) return report;
  report.writeError = file.lastError();
  report.outcome = restoreRegion(file, backup, marker, count, report.restoreError)
                       ? RewriteOutcome::restored
                       : RewriteOutcome::notRestored;
  return report;
}
