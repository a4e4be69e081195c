// The display-settings block inside a lister executable: the search for its
// marker, the read of the 439-byte region that starts there, and its rewrite
// in place. The file is reached through CFileAccess, so that the same code
// runs on the host's files and on a file held in memory.
#pragma once

#include <cstddef>
#include <cstdint>

// An open file, read and written at its current position.
class CFileAccess {
 public:
  virtual ~CFileAccess() = default;
  // Bytes read, fewer only at the end of the file; 0 at the end, -1 on an error.
  virtual long read(void* buffer, size_t count) = 0;
  // Bytes written, -1 on an error.
  virtual long write(const void* buffer, size_t count) = 0;
  virtual bool seek(uint64_t position) = 0;
  virtual uint64_t position() = 0;
  // Puts what was written on the disk itself.
  virtual bool flushToDisk() = 0;
  // The host's error number of the last operation that failed, 0 when
  // none is known.
  virtual int lastError() { return 0; }
};

// Status codes of the block operations.
enum BlockStatus : int {
  kBlockDone = 0,
  kBlockNoBuffer = 1,     // the scratch buffer cannot be allocated
  kBlockNotFound = 2,     // no marker between the start position and the end
  kBlockTruncated = 3,    // fewer bytes than asked could be read from the marker
  kBlockWriteShort = 4,   // fewer bytes than asked could be written
  kBlockNotConfirmed = 5  // the written bytes did not reach the disk or read back differently
};

// The search reads the file in chunks of this size.
constexpr size_t kSearchChunkSize = 2048;

// Searches from the file's current position for the key and reads `count`
// bytes from where it starts. On success the file stands at the marker.
int findBlock(const char* key, size_t keyLength, void* buffer, size_t count, CFileAccess& file);

// Searches from the current position again and writes `count` bytes of the
// buffer over the region at the marker. On success the file stands after
// the region.
int writeBlock(const char* key, size_t keyLength, const void* buffer, size_t count, CFileAccess& file);

// Puts the region just written by writeBlock on the disk and reads it back;
// kBlockDone when it holds the buffer's bytes. The file stands after the
// region again.
int confirmWrittenBlock(const void* buffer, size_t count, CFileAccess& file);

// Whether the `count` bytes at the file's current position are those of
// `expected`; the position is unchanged.
bool regionHolds(const void* expected, size_t count, CFileAccess& file);

// Copies `count` bytes at `position` from the backup over the same bytes of
// the target. It is judged by what the target then holds on the disk, not
// by the calls that wrote it: true when the region reads back as the
// backup's bytes after a flush that worked, also where a write was refused
// (a full disk) but the region was still as it had been. `error` gets the
// host error of a failed step, 0 when none was reported.
bool restoreRegion(CFileAccess& target, CFileAccess& backup, uint64_t position, size_t count, int& error);

enum class RewriteOutcome { written, restored, notRestored };

struct RewriteReport {
  RewriteOutcome outcome = RewriteOutcome::written;
  int status = kBlockDone;  // of the write and its confirmation
  int writeError = 0;       // the host error that made them fail, 0 when unknown
  int restoreError = 0;     // the host error of a restore that failed, 0 when unknown
};

// The update of a found block: writeBlock from the marker where the file
// stands, then confirmWrittenBlock. When either fails, the region is put
// back from the backup (a copy of the whole file as it was).
RewriteReport rewriteBlock(const char* key, size_t keyLength, const void* buffer, size_t count,
                           CFileAccess& file, CFileAccess& backup);
