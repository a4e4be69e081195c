// Directory entries as objects over the two DOS find services: CDosFile
// wraps the classic find record (8.3 names only), CVfatFile what the
// long-name find returns (a short and a long name); and CListedFile, what a
// listing keeps of either. Everything above works through COSFile only.
#pragma once

#include <cstdint>

#include "lister/files/date_time.h"
#include "lister/files/object_base.h"
#include "lister/files/object_list.h"

// Whether the file view keeps the totals of the directories inside a subtree
// it has counted: the walk of /S lists those directories next and asks again.
enum class InnerTotals { dropped, kept };

// The size of a directory whose subtree could not be counted (/D): no
// listing shows it, totals it or compares it as a number. No subtree holds
// this many bytes.
constexpr uint64_t kSizeNotCounted = UINT64_MAX;

class COSFile : public CObjectBase {
 public:
  virtual const char* shortName() const = 0;
  virtual const char* longName() const = 0;
  // Attribute tests answer the masked bit itself.
  virtual unsigned isArchive() const = 0;
  virtual unsigned isDirectory() const = 0;
  virtual unsigned isHidden() const = 0;
  virtual unsigned isSystem() const = 0;
  virtual unsigned isReadOnly() const = 0;
  virtual uint32_t sizeHigh() const = 0;
  virtual uint32_t size() const = 0;
  virtual CDateTime dateTime() const = 0;
  virtual bool hasLongName() const;
  virtual bool isDotDirectory() const;
  // With /D: a directory's size becomes the size of its subtree ("." and
  // ".." get 0), or kSizeNotCounted. False for an entry that is not a
  // directory.
  virtual bool setDirectorySize(const char* parentPath, InnerTotals inner);
  // The next entry of the same search as a new object, or null.
  virtual COSFile* findNext(const char* searchSpec) = 0;
  // The same next entry, made in this very object where its kind allows,
  // so that a walk through a directory needs no new object an entry: this
  // object, or a new one (this one then unchanged), or null at the end.
  virtual COSFile* findNextInPlace(const char* searchSpec) { return findNext(searchSpec); }
  // Sizes are 64-bit: setSize stores both words.
  virtual void setSize(uint64_t value) = 0;
  // Total of every file below this directory, at any depth; kSizeNotCounted
  // when a directory inside could not be read for lack of resources (each
  // such directory is recorded for takeSizesNotCounted).
  virtual uint64_t directorySize(const char* parentPath, InnerTotals inner);
  // A new search of this entry's own kind; the object itself is not used.
  virtual COSFile* findFirst(const char* searchSpec) = 0;
  // Ends the search that this entry came from before its last entry: a
  // long-name search holds a handle until then; the others hold nothing.
  virtual void endSearch() {}
  // The entry is a symbolic link; the walk never descends through one.
  virtual bool isLink() const = 0;

  uint64_t fullSize() const { return (static_cast<uint64_t>(sizeHigh()) << 32) | size(); }
  bool sizeCounted() const { return fullSize() != kSizeNotCounted; }
};

// The classic find record (43 bytes as DOS writes it) in a 44-byte block,
// and beside it what the record has no field for: the upper 32 bits of the
// size and the link flag, as the file view answers them for a found entry.
class CDosFile : public COSFile {
 public:
  static constexpr unsigned kRecordBlockSize = 44;
  CDosFile();                          // owns a zero-filled record
  explicit CDosFile(uint8_t* record);  // wraps without owning; null: placeholder
  ~CDosFile() override;
  CDosFile(const CDosFile&) = delete;
  CDosFile& operator=(const CDosFile&) = delete;

  bool isValid() const override { return record_ != nullptr; }
  CObjectBase* clone() override;
  const char* shortName() const override;
  const char* longName() const override;
  unsigned isArchive() const override;
  unsigned isDirectory() const override;
  unsigned isHidden() const override;
  unsigned isSystem() const override;
  unsigned isReadOnly() const override;
  uint32_t sizeHigh() const override;
  uint32_t size() const override;
  CDateTime dateTime() const override;
  COSFile* findNext(const char* searchSpec) override;
  COSFile* findNextInPlace(const char* searchSpec) override;
  void setSize(uint64_t value) override;
  COSFile* findFirst(const char* searchSpec) override;
  bool isLink() const override;

  uint8_t* record() const { return record_; }
  // Takes the facts beside the record from the file view, right after a
  // find call filled it.
  void takeFoundExtras();
  void setFoundExtras(uint32_t sizeHigh, bool link);

 private:
  uint8_t* record_;
  uint16_t ownsRecord_;
  bool link_ = false;
  uint32_t sizeHigh_ = 0;
};

struct VfatFileRecord {
  uint32_t attributes;
  uint32_t packedDateTime;  // DOS time in the lower word, DOS date in the upper
  uint32_t sizeHigh;
  uint32_t sizeLow;
  char* longName;         // owned, or pointing at shortName when the names are equal
  uint16_t longCapacity;  // of the owned buffer, kept for the next name
  char shortName[13];
  uint16_t searchHandle;  // 0 once the search was closed
};

class CVfatFile : public COSFile {
 public:
  CVfatFile();  // owns a zero-filled record
  ~CVfatFile() override;
  CVfatFile(const CVfatFile&) = delete;
  CVfatFile& operator=(const CVfatFile&) = delete;

  // Sets every field from a long-name find record (318 bytes).
  void fillFromFind(uint16_t handle, const uint8_t* findRecord);
  bool closeSearch();
  void endSearch() override { closeSearch(); }

  bool isValid() const override;
  CObjectBase* clone() override;
  const char* shortName() const override;
  const char* longName() const override;
  unsigned isArchive() const override;
  unsigned isDirectory() const override;
  unsigned isHidden() const override;
  unsigned isSystem() const override;
  unsigned isReadOnly() const override;
  uint32_t sizeHigh() const override;
  uint32_t size() const override;
  CDateTime dateTime() const override;
  COSFile* findNext(const char* searchSpec) override;
  COSFile* findNextInPlace(const char* searchSpec) override;
  void setSize(uint64_t value) override;
  COSFile* findFirst(const char* searchSpec) override;
  bool isLink() const override;

  const VfatFileRecord& record() const { return *record_; }

 private:
  VfatFileRecord* record_;
};

// An entry as a listing keeps it: every fact of the entry found, made in the
// listing's storage together with its long name, instead of a search record
// and its strings in several allocations. It is no search: its findFirst and
// findNext find nothing.
class CListedFile final : public COSFile, public CStoredObject {
 public:
  // A copy of the entry, made in storage.
  static CListedFile* store(const COSFile& found, CObjectStorage& storage);

  bool isValid() const override { return shortName_[0] != 0; }
  const char* shortName() const override { return shortName_; }
  const char* longName() const override {
    return ownLongName_ ? reinterpret_cast<const char*>(this + 1) : shortName_;
  }
  unsigned isArchive() const override;
  unsigned isDirectory() const override;
  unsigned isHidden() const override;
  unsigned isSystem() const override;
  unsigned isReadOnly() const override;
  uint32_t sizeHigh() const override { return static_cast<uint32_t>(size_ >> 32); }
  uint32_t size() const override { return static_cast<uint32_t>(size_); }
  CDateTime dateTime() const override;
  COSFile* findNext(const char*) override { return nullptr; }
  void setSize(uint64_t value) override { size_ = value; }
  COSFile* findFirst(const char*) override { return nullptr; }
  bool isLink() const override { return link_; }

 private:
  CListedFile() = default;
  CListedFile(const CListedFile&) = delete;
  CListedFile& operator=(const CListedFile&) = delete;

  // 40 bytes in all, a listing may hold a million of them, and a long name
  // that differs from the short one follows the entry in the same piece of
  // the storage, so that it needs no pointer.
  uint64_t size_ = 0;
  uint16_t year_ = 0;
  uint8_t time_[5] = {};    // month, day, hour, minute, second: each below 64 in a DOS time
  uint8_t attributes_ = 0;  // the DOS bits, as both find records hold them
  bool link_ = false;
  bool ownLongName_ = false;  // the long name follows the entry; else it is shortName_
  char shortName_[13] = {};
};
