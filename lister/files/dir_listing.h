// The result of scanning one directory (lister/select/scan): the selected
// entries in sort order, their counts and totals, and the names of its
// subdirectories.
#pragma once

#include <cstdint>

#include "lister/files/object_list.h"
#include "lister/options/options.h"

// Made in the storage of the list of names: new (list.storage()) CDirName.
class CDirName : public CObjectBase, public CStoredObject {
 public:
  bool isValid() const override { return name_[0] != 0; }
  void setName(const char* name);
  const char* name() const { return name_; }

 private:
  char name_[13] = {};
};

class CDirListing {
 public:
  CDirListing();

  uint32_t entryCount = 0;      // listed entries, directories included
  uint32_t subdirCount = 0;     // subdirectories found ("." and ".." not), with /S only
  uint64_t fileBytes = 0;       // sizes of the listed files
  uint64_t dirBytes = 0;        // sizes of the listed directories (with /D)
  bool dirBytesCounted = true;  // false: a listed directory's size could not be counted
  uint32_t longestName = 0;     // longest long name listed
  // Pattern lists over 255 characters that the selection met, each cut to
  // that length: the walk warns of each.
  uint32_t overlongPatternLists = 0;
  CObjectList entries;
  CObjectList subdirs;
};
