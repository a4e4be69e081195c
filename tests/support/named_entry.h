// Just enough of a directory entry for the batch writer: its two names and
// the directory bit. Header-only, so that the fuzz targets take it too.
#pragma once

#include <cstdint>
#include <string>

#include "lister/files/os_file.h"
#include "platform/dos_services.h"

namespace testing_support {

class NamedEntry : public COSFile {
 public:
  explicit NamedEntry(std::string shortName, bool directory = false, std::string longName = std::string())
      : shortName_(std::move(shortName)),
        longName_(longName.empty() ? shortName_ : std::move(longName)),
        directory_(directory) {}
  bool isValid() const override { return true; }
  const char* shortName() const override { return shortName_.c_str(); }
  const char* longName() const override { return longName_.c_str(); }
  unsigned isArchive() const override { return directory_ ? 0 : dos::kAttrArchive; }
  unsigned isDirectory() const override { return directory_ ? dos::kAttrDirectory : 0; }
  unsigned isHidden() const override { return 0; }
  unsigned isSystem() const override { return 0; }
  unsigned isReadOnly() const override { return 0; }
  uint32_t sizeHigh() const override { return 0; }
  uint32_t size() const override { return 0; }
  CDateTime dateTime() const override { return CDateTime(); }
  COSFile* findNext(const char*) override { return nullptr; }
  void setSize(uint64_t) override {}
  COSFile* findFirst(const char*) override { return nullptr; }
  bool isLink() const override { return false; }

 private:
  std::string shortName_;
  std::string longName_;
  bool directory_;
};

}  // namespace testing_support
