// The backup copy and the host file view of the block operations.
#include "customizer/host_files.h"

#include <cstring>
#include <memory>
#include <new>

// Gives the block operations their view of a host file and makes the checked backup. makeBackup
// copies the target, opens the copy afresh and has sameBytes read both files from the start, so a
// copy counts as made only after its bytes were compared.
uint64_t CHostFileAccess::position() {
  uint64_t at = 0;
  file_.position(at);
  return at;
}

namespace {

// Small enough that both buffers fit the heap of a DOS machine without
// extended memory.
constexpr size_t kCompareChunk = 8192;

bool sameBytes(host_file::File& a, host_file::File& b) {
  uint64_t sizeA = 0, sizeB = 0;
  if (!a.size(sizeA) || !b.size(sizeB) || sizeA != sizeB) return false;
  std::unique_ptr<char[]> bufferA(new (std::nothrow) char[kCompareChunk]);
  std::unique_ptr<char[]> bufferB(new (std::nothrow) char[kCompareChunk]);
  if (!bufferA || !bufferB || !a.seek(0) || !b.seek(0)) return false;
  uint64_t compared = 0;
  for (;;) {
    const long n = a.read(bufferA.get(), kCompareChunk);
    const long m = b.read(bufferB.get(), kCompareChunk);
    // A read error on either side, or reads of unequal length, counts as a difference.
    if (n < 0 || n != m) return false;
    if (n == 0) break;
    if (std::memcmp(bufferA.get(), bufferB.get(), static_cast<size_t>(n)) != 0) return false;
    compared += static_cast<uint64_t>(n);
  }
  // Both files could stop early at the same place, so the bytes compared must add up to the size.
  return compared == sizeA;
}

}  // namespace

BackupResult makeBackup(host_file::File& target, const char* name) {
  if (target.isSameFileAs(name)) return BackupResult::wouldBeTarget;
  uint64_t position = 0;
  if (!target.position(position) || !target.copyTo(name)) return BackupResult::failed;
  host_file::File copy;
  const bool checked = copy.openForReading(name) && sameBytes(target, copy);
  // sameBytes has moved the target's position, so it is put back whatever the comparison found.
  target.seek(position);
  return checked ? BackupResult::made : BackupResult::failed;
}
