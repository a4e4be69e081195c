// The executable being customized and its backup, on the host's files: the
// block operations' view of a host file, the backup's name, and the backup
// copy made and checked before anything is written.
#pragma once

#include <string>

#include "customizer/block_file.h"
#include "platform/host_file.h"

class CHostFileAccess : public CFileAccess {
 public:
  explicit CHostFileAccess(host_file::File& file) : file_(file) {}
  long read(void* buffer, size_t count) override { return file_.read(buffer, count); }
  long write(const void* buffer, size_t count) override { return file_.write(buffer, count); }
  bool seek(uint64_t position) override { return file_.seek(position); }
  uint64_t position() override;
  bool flushToDisk() override { return file_.sync(); }
  int lastError() override { return file_.lastError(); }

 private:
  host_file::File& file_;
};

// The backup, made in the current directory.
constexpr char kBackupName[] = "qvelbu.exe";
// Its name as it stands on the disk, for messages.
inline std::string backupNameOnDisk() { return host_file::nameOnDisk(kBackupName); }

enum class BackupResult { made, wouldBeTarget, failed };

// Copies the whole target to `name` in the current directory and checks
// that the copy has the same size and bytes. A name that is the target
// itself (through any link) is refused before anything is copied. The
// target's position is unchanged.
BackupResult makeBackup(host_file::File& target, const char* name);
