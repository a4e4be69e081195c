// The two entry classes over the DOS find records: CDosFile (the classic
// record, 8.3 names) and CVfatFile (a short and a long name), what COSFile
// answers for both, and CListedFile, the copy that a listing keeps.
#include "lister/files/os_file.h"

#include <cstring>

#include "platform/dos_services.h"

bool COSFile::hasLongName() const { return std::strcmp(shortName(), longName()) != 0; }

bool COSFile::isDotDirectory() const {
  if (!isDirectory()) return false;
  const char* name = shortName();
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// ---------------------------------------------------------------- CDosFile

CDosFile::CDosFile() : record_(new uint8_t[kRecordBlockSize]()), ownsRecord_(1) {}

CDosFile::CDosFile(uint8_t* record) : record_(record), ownsRecord_(0) {}

CDosFile::~CDosFile() {
  if (ownsRecord_) delete[] record_;
}

CObjectBase* CDosFile::clone() {
  CDosFile* copy = new CDosFile();
  std::memcpy(copy->record_, record_, dos::kFindRecordSize);
  copy->setFoundExtras(sizeHigh_, link_);
  return copy;
}

const char* CDosFile::shortName() const {
  return reinterpret_cast<const char*>(record_ + dos::kFindNameOffset);
}
const char* CDosFile::longName() const { return shortName(); }
unsigned CDosFile::isArchive() const { return record_[dos::kFindAttributeOffset] & dos::kAttrArchive; }
unsigned CDosFile::isDirectory() const { return record_[dos::kFindAttributeOffset] & dos::kAttrDirectory; }
unsigned CDosFile::isHidden() const { return record_[dos::kFindAttributeOffset] & dos::kAttrHidden; }
unsigned CDosFile::isSystem() const { return record_[dos::kFindAttributeOffset] & dos::kAttrSystem; }
unsigned CDosFile::isReadOnly() const { return record_[dos::kFindAttributeOffset] & dos::kAttrReadOnly; }
// The record's size field has 32 bits; the upper word is kept beside it.
uint32_t CDosFile::sizeHigh() const { return sizeHigh_; }
uint32_t CDosFile::size() const { return dos::get32(record_ + dos::kFindSizeOffset); }

void CDosFile::setSize(uint64_t value) {
  dos::put32(record_ + dos::kFindSizeOffset, static_cast<uint32_t>(value));
  sizeHigh_ = static_cast<uint32_t>(value >> 32);
}

CDateTime CDosFile::dateTime() const {
  return CDateTime(dos::get16(record_ + dos::kFindTimeOffset), dos::get16(record_ + dos::kFindDateOffset));
}

bool CDosFile::isLink() const { return link_; }

void CDosFile::takeFoundExtras() {
  dos::FoundExtras extras;
  dos::lastFoundExtras(record_, extras);
  setFoundExtras(extras.sizeHigh, extras.link);
}

void CDosFile::setFoundExtras(uint32_t sizeHigh, bool link) {
  sizeHigh_ = sizeHigh;
  link_ = link;
}

// ---------------------------------------------------------------- CVfatFile

CVfatFile::CVfatFile() : record_(new VfatFileRecord()) { record_->longName = record_->shortName; }

CVfatFile::~CVfatFile() {
  if (record_->longName != record_->shortName) delete[] record_->longName;
  delete record_;
}

void CVfatFile::fillFromFind(uint16_t handle, const uint8_t* findRecord) {
  record_->searchHandle = handle;
  record_->attributes = dos::get32(findRecord + dos::kLongFindAttributesOffset);
  record_->packedDateTime = dos::get32(findRecord + dos::kLongFindWriteTimeOffset);
  record_->sizeHigh = dos::get32(findRecord + dos::kLongFindSizeHighOffset);
  record_->sizeLow = dos::get32(findRecord + dos::kLongFindSizeLowOffset);
  const char* longField = reinterpret_cast<const char*>(findRecord + dos::kLongFindLongNameOffset);
  const char* shortField = reinterpret_cast<const char*>(findRecord + dos::kLongFindShortNameOffset);
  // An empty short-name field says that the long name is itself the 8.3 name.
  std::memcpy(record_->shortName, shortField[0] ? shortField : longField, sizeof record_->shortName);
  record_->shortName[sizeof record_->shortName - 1] = 0;
  const size_t longLength = strnlen(longField, 260);
  // An owned buffer stays for the next name of the search that fits it.
  char* owned = record_->longName != record_->shortName ? record_->longName : nullptr;
  if (std::strlen(record_->shortName) == longLength &&
      std::memcmp(record_->shortName, longField, longLength) == 0) {
    delete[] owned;
    record_->longCapacity = 0;
    record_->longName = record_->shortName;
    return;
  }
  if (!owned || record_->longCapacity < longLength + 1) {
    delete[] owned;
    owned = new char[longLength + 1];
    record_->longCapacity = static_cast<uint16_t>(longLength + 1);
  }
  std::memcpy(owned, longField, longLength);
  owned[longLength] = 0;
  record_->longName = owned;
}

bool CVfatFile::isValid() const { return record_->shortName[0] != 0; }

CObjectBase* CVfatFile::clone() {
  CVfatFile* copy = new CVfatFile();
  *copy->record_ = *record_;
  if (record_->longName == record_->shortName) {
    copy->record_->longName = copy->record_->shortName;
  } else {
    const size_t length = std::strlen(record_->longName);
    copy->record_->longCapacity = static_cast<uint16_t>(length + 1);
    copy->record_->longName = new char[length + 1];
    std::memcpy(copy->record_->longName, record_->longName, length + 1);
  }
  return copy;
}

const char* CVfatFile::shortName() const { return record_->shortName; }
const char* CVfatFile::longName() const { return record_->longName; }
unsigned CVfatFile::isArchive() const { return record_->attributes & dos::kAttrArchive; }
unsigned CVfatFile::isDirectory() const { return record_->attributes & dos::kAttrDirectory; }
unsigned CVfatFile::isHidden() const { return record_->attributes & dos::kAttrHidden; }
unsigned CVfatFile::isSystem() const { return record_->attributes & dos::kAttrSystem; }
unsigned CVfatFile::isReadOnly() const { return record_->attributes & dos::kAttrReadOnly; }
uint32_t CVfatFile::sizeHigh() const { return record_->sizeHigh; }
uint32_t CVfatFile::size() const { return record_->sizeLow; }

void CVfatFile::setSize(uint64_t value) {
  record_->sizeLow = static_cast<uint32_t>(value);
  record_->sizeHigh = static_cast<uint32_t>(value >> 32);
}

CDateTime CVfatFile::dateTime() const { return CDateTime(record_->packedDateTime); }

bool CVfatFile::isLink() const { return (record_->attributes & dos::kLongAttrReparsePoint) != 0; }

// ---------------------------------------------------------------- CListedFile

static_assert(sizeof(CListedFile) <= 40, "a listed entry takes 40 bytes of the storage and its long name");

CListedFile* CListedFile::store(const COSFile& found, CObjectStorage& storage) {
  const char* shortName = found.shortName();
  const char* longName = found.longName();
  const size_t shortLength = strnlen(shortName, sizeof shortName_ - 1);
  const bool ownLongName = std::strncmp(longName, shortName, shortLength) != 0 || longName[shortLength] != 0;
  const size_t longBytes = ownLongName ? std::strlen(longName) + 1 : 0;
  void* piece = storage.allocate(sizeof(CListedFile) + longBytes, alignof(CListedFile));
  CListedFile* entry = ::new (piece) CListedFile;
  std::memcpy(entry->shortName_, shortName, shortLength);
  if (ownLongName) {
    entry->ownLongName_ = true;
    std::memcpy(static_cast<void*>(entry + 1), longName, longBytes);
  }
  entry->size_ = found.fullSize();
  const CDateTime t = found.dateTime();
  entry->year_ = t.year();
  const uint16_t fields[5] = {t.month(), t.day(), t.hour(), t.minute(), t.second()};
  for (int i = 0; i < 5; ++i) entry->time_[i] = static_cast<uint8_t>(fields[i]);
  entry->attributes_ = static_cast<uint8_t>(found.isReadOnly() | found.isHidden() | found.isSystem() |
                                            found.isDirectory() | found.isArchive());
  entry->link_ = found.isLink();
  return entry;
}

unsigned CListedFile::isArchive() const { return attributes_ & dos::kAttrArchive; }
unsigned CListedFile::isDirectory() const { return attributes_ & dos::kAttrDirectory; }
unsigned CListedFile::isHidden() const { return attributes_ & dos::kAttrHidden; }
unsigned CListedFile::isSystem() const { return attributes_ & dos::kAttrSystem; }
unsigned CListedFile::isReadOnly() const { return attributes_ & dos::kAttrReadOnly; }

CDateTime CListedFile::dateTime() const {
  return CDateTime(year_, time_[0], time_[1], time_[2], time_[3], time_[4]);
}
