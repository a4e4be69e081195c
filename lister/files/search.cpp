// The directory search: the choice between the classic and the long-name
// service, and the search steps of both entry classes. Every step returns a
// new entry (or null) and leaves the entry it was called on unchanged.
#include "lister/files/search.h"

#include <cstdio>

#include "lister/options/options.h"
#include "platform/dos_services.h"

namespace {

// Read-only, hidden, system and directories besides normal files.
constexpr uint8_t kClassicMask = 0x17;
constexpr uint8_t kLongAllowed = 0x37;
constexpr uint8_t kLongRequired = 0x00;

enum class LongNames { notAsked, supported, notSupported };
// The answer of each drive by its letter (A: at 1), at 0 for a drive
// without one.
LongNames gLongNames[27] = {};

int driveIndex(const char* drive) {
  const char letter = drive && drive[0] && drive[1] == ':' ? drive[0] : 0;
  if (letter >= 'A' && letter <= 'Z') return letter - 'A' + 1;
  if (letter >= 'a' && letter <= 'z') return letter - 'a' + 1;
  return 0;
}

COSFile* classicFindFirst(const char* searchSpec) {
  CDosFile* entry = new CDosFile();
  dos::setDiskTransferArea(entry->record());
  if (dos::findFirst(searchSpec, kClassicMask)) {
    entry->takeFoundExtras();
    return entry;
  }
  delete entry;
  return nullptr;
}

COSFile* longFindFirst(const char* searchSpec) {
  uint8_t record[dos::kLongFindRecordSize] = {};
  uint16_t handle = 0;
  if (!dos::longFindFirst(searchSpec, kLongAllowed, kLongRequired, record, handle) || handle == 0)
    return nullptr;
  CVfatFile* entry = new CVfatFile();
  entry->fillFromFind(handle, record);
  return entry;
}

}  // namespace

bool longNameSupport(const char* drive) {
  LongNames& known = gLongNames[driveIndex(drive)];
  if (known == LongNames::notAsked) {
    char root[8];
    std::snprintf(root, sizeof root, "%.2s\\", drive ? drive : "");
    uint16_t flags = 0;
    const bool answered = dos::getVolumeInformation(root, flags);
    known = answered && (flags & dos::kLongNameSupportFlag) ? LongNames::supported : LongNames::notSupported;
  }
  return known == LongNames::supported;
}

void forgetLongNameSupport() {
  for (LongNames& known : gLongNames) known = LongNames::notAsked;
}

COSFile* findFirstEntry(const COptions& options, const char* searchSpec) {
  if (isOn(options.forceDosCalls)) return classicFindFirst(searchSpec);
  if (longNameSupport(options.driveSpec)) return longFindFirst(searchSpec);
  return classicFindFirst(searchSpec);
}

COSFile* CDosFile::findFirst(const char* searchSpec) { return classicFindFirst(searchSpec); }

// The copy carries the search state, so interleaved searches each continue
// from their own record.
COSFile* CDosFile::findNext(const char*) {
  CDosFile* next = static_cast<CDosFile*>(clone());
  dos::setDiskTransferArea(next->record());
  if (dos::findNext()) {
    next->takeFoundExtras();
    return next;
  }
  delete next;
  return nullptr;
}

// The search state lies in the record, which the next entry overwrites.
COSFile* CDosFile::findNextInPlace(const char*) {
  if (!ownsRecord_) return findNext(nullptr);
  dos::setDiskTransferArea(record_);
  if (!dos::findNext()) return nullptr;
  takeFoundExtras();
  return this;
}

COSFile* CVfatFile::findFirst(const char* searchSpec) { return longFindFirst(searchSpec); }

COSFile* CVfatFile::findNext(const char*) {
  uint8_t record[dos::kLongFindRecordSize] = {};
  if (!dos::longFindNext(record_->searchHandle, record)) {
    closeSearch();
    return nullptr;
  }
  CVfatFile* next = new CVfatFile();
  next->fillFromFind(record_->searchHandle, record);
  return next;
}

COSFile* CVfatFile::findNextInPlace(const char*) {
  uint8_t record[dos::kLongFindRecordSize];
  if (!dos::longFindNext(record_->searchHandle, record)) {
    closeSearch();
    return nullptr;
  }
  fillFromFind(record_->searchHandle, record);
  return this;
}

bool CVfatFile::closeSearch() {
  if (!dos::longFindClose(record_->searchHandle)) return false;
  record_->searchHandle = 0;
  return true;
}
