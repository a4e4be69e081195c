// A directory entry without a file system behind it, for the selection,
// sort and size tests: names, attribute bits, a 64-bit size and a packed
// DOS time, and optionally a volume in memory that its searches run over.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lister/files/os_file.h"

namespace select_test {

constexpr unsigned kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kDirectory = 0x10, kArchive = 0x20;

struct FakeVolume;

class FakeEntry : public COSFile {
 public:
  FakeEntry(std::string shortName, unsigned attributes = kArchive, uint64_t size = 0, uint32_t packedTime = 0,
            std::string longName = "")
      : short_(std::move(shortName)),
        long_(longName.empty() ? short_ : std::move(longName)),
        attributes_(attributes),
        size_(size),
        packedTime_(packedTime) {}

  FakeEntry* link() {
    link_ = true;
    return this;
  }

  bool isValid() const override { return true; }
  const char* shortName() const override { return short_.c_str(); }
  const char* longName() const override { return long_.c_str(); }
  unsigned isArchive() const override { return attributes_ & kArchive; }
  unsigned isDirectory() const override { return attributes_ & kDirectory; }
  unsigned isHidden() const override { return attributes_ & kHidden; }
  unsigned isSystem() const override { return attributes_ & kSystem; }
  unsigned isReadOnly() const override { return attributes_ & kReadOnly; }
  uint32_t sizeHigh() const override { return static_cast<uint32_t>(size_ >> 32); }
  uint32_t size() const override { return static_cast<uint32_t>(size_); }
  CDateTime dateTime() const override { return CDateTime(packedTime_); }
  void setSize(uint64_t value) override { size_ = value; }
  bool isLink() const override { return link_; }
  COSFile* findFirst(const char* searchSpec) override;
  COSFile* findNext(const char* searchSpec) override;

  // Where a search over the volume stands: the directory and the position.
  FakeVolume* volume = nullptr;
  std::string searchDirectory;
  size_t searchPosition = 0;

 private:
  std::string short_;
  std::string long_;
  unsigned attributes_;
  uint64_t size_;
  uint32_t packedTime_;
  bool link_ = false;
};

// Directories by their DOS path ("F:\TOP\SUB\"), each with its entries in
// search order. Every search started is counted per directory.
struct FakeVolume {
  std::map<std::string, std::vector<FakeEntry>> directories;
  std::map<std::string, int> searches;

  // A directory entry of this volume, as the scan of its parent would hold it.
  FakeEntry entry(const std::string& name) {
    FakeEntry directory(name, kDirectory);
    directory.volume = this;
    return directory;
  }
};

inline COSFile* startAt(FakeVolume* volume, const std::string& directory, size_t position) {
  auto found = volume->directories.find(directory);
  if (found == volume->directories.end() || position >= found->second.size()) return nullptr;
  FakeEntry* next = new FakeEntry(found->second[position]);
  next->volume = volume;
  next->searchDirectory = directory;
  next->searchPosition = position;
  return next;
}

inline COSFile* FakeEntry::findFirst(const char* searchSpec) {
  std::string directory = searchSpec;
  if (directory.size() >= 3 && directory.compare(directory.size() - 3, 3, "*.*") == 0) {
    directory.resize(directory.size() - 3);
  }
  ++volume->searches[directory];
  return startAt(volume, directory, 0);
}

inline COSFile* FakeEntry::findNext(const char*) {
  return startAt(volume, searchDirectory, searchPosition + 1);
}

// DOS packed date and time of a moment.
inline uint32_t packed(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  uint32_t time = static_cast<uint32_t>((hour << 11) | (minute << 5) | (second / 2));
  return (date << 16) | time;
}

}  // namespace select_test
