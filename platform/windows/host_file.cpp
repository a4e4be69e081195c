// Host files on Windows, for the customizer: the file is a system handle
// behind the C runtime's descriptor that the interface keeps. A program
// that is running cannot be opened for writing (the system answers with a
// sharing violation), as Linux answers ETXTBSY.
#include "platform/host_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cwchar>
#include <string>
#include <string_view>

#include "platform/process.h"
#include "platform/windows/text.h"

namespace host_file {
namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

int adopt(HANDLE h) {
  if (h == INVALID_HANDLE_VALUE) return -1;
  // Only a file on a disk: never a device, a pipe or a console.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(h);
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
  if (fd < 0) CloseHandle(h);
  return fd;
}

std::wstring wide(const char* path) { return windows_text::fromUtf8(path); }

// The copy being written, for a run ended by Ctrl+C meanwhile: the handler
// closes it and removes it.
HANDLE volatile copyInProgress = INVALID_HANDLE_VALUE;
wchar_t copyInProgressName[32768];

void removeCopyInProgress() {
  const HANDLE h = copyInProgress;
  if (h == INVALID_HANDLE_VALUE) return;
  copyInProgress = INVALID_HANDLE_VALUE;
  CloseHandle(h);
  DeleteFileW(copyInProgressName);
}

// The tail of a copy's temporary name: ".<process>.<count>".
bool isCopyTail(std::wstring_view tail) {
  const size_t dot = tail.find(L'.');
  if (dot == 0 || dot == std::wstring_view::npos || dot + 1 == tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (i != dot && (tail[i] < L'0' || tail[i] > L'9')) return false;
  return true;
}

bool identity(HANDLE h, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileInformationByHandle(h, &info) != 0;
}

}  // namespace

bool File::openForUpdate(const char* path) {
  close();
  // No sharing of writes: a running program, which the system keeps open
  // for its image, is refused, and so is a file marked read-only.
  fd_ = adopt(CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return fd_ >= 0;
}

bool File::openForReading(const char* path) {
  close();
  fd_ = adopt(CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return fd_ >= 0;
}

void File::close() {
  error_ = 0;
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
}

long File::read(void* buffer, size_t count) {
  char* at = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    DWORD n = 0;
    const DWORD piece = count - done > (1u << 20) ? (1u << 20) : static_cast<DWORD>(count - done);
    if (!ReadFile(handleOf(fd_), at + done, piece, &n, nullptr)) {
      error_ = static_cast<int>(GetLastError());
      return -1;
    }
    if (n == 0) break;
    done += n;
  }
  return static_cast<long>(done);
}

long File::write(const void* buffer, size_t count) {
  const char* at = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    DWORD n = 0;
    const DWORD piece = count - done > (1u << 20) ? (1u << 20) : static_cast<DWORD>(count - done);
    if (!WriteFile(handleOf(fd_), at + done, piece, &n, nullptr) || n == 0) {
      error_ = static_cast<int>(n == 0 && GetLastError() == 0 ? ERROR_DISK_FULL : GetLastError());
      return done > 0 ? static_cast<long>(done) : -1;
    }
    done += n;
  }
  return static_cast<long>(done);
}

bool File::seek(uint64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(position);
  if (SetFilePointerEx(handleOf(fd_), to, nullptr, FILE_BEGIN)) return true;
  error_ = static_cast<int>(GetLastError());
  return false;
}

bool File::position(uint64_t& position) const {
  LARGE_INTEGER zero{}, at;
  if (!SetFilePointerEx(handleOf(fd_), zero, &at, FILE_CURRENT)) return false;
  position = static_cast<uint64_t>(at.QuadPart);
  return true;
}

bool File::size(uint64_t& size) const {
  LARGE_INTEGER n;
  if (!GetFileSizeEx(handleOf(fd_), &n)) return false;
  size = static_cast<uint64_t>(n.QuadPart);
  return true;
}

bool File::sync() {
  if (FlushFileBuffers(handleOf(fd_))) return true;
  error_ = static_cast<int>(GetLastError());
  return false;
}

// The open for update shares no writing: a second customizer's open of the
// same file fails already, so the session holds the file as a lock would.
File::Lock File::lockForSession() { return Lock::held; }

bool File::isSameFileAs(const char* path) const {
  HANDLE other = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (other == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION mine, theirs;
  const bool same = identity(handleOf(fd_), mine) && identity(other, theirs) &&
                    mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
                    mine.nFileIndexHigh == theirs.nFileIndexHigh &&
                    mine.nFileIndexLow == theirs.nFileIndexLow;
  CloseHandle(other);
  return same;
}

bool File::copyTo(const char* name) const {
  const std::wstring target = wide(name);
  static unsigned count = 0;
  std::wstring temporary;
  HANDLE out = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && out == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(++count);
    out =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (out == INVALID_HANDLE_VALUE) return false;
  if (temporary.size() < sizeof copyInProgressName / sizeof copyInProgressName[0]) {
    wcscpy(copyInProgressName, temporary.c_str());
    copyInProgress = out;
    process::removeOnAbruptEnd(removeCopyInProgress);
  }
  // Reads at offsets of its own move a synchronous handle's position too:
  // it is put back after the copy.
  LARGE_INTEGER zero{}, saved{};
  SetFilePointerEx(handleOf(fd_), zero, &saved, FILE_CURRENT);
  bool ok = true;
  static char buffer[65536];
  for (uint64_t offset = 0; ok;) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    if (!ReadFile(handleOf(fd_), buffer, sizeof buffer, &n, &at)) {
      ok = GetLastError() == ERROR_HANDLE_EOF;
      break;
    }
    if (n == 0) break;
    DWORD written = 0;
    ok = WriteFile(out, buffer, n, &written, nullptr) && written == n;
    offset += n;
  }
  SetFilePointerEx(handleOf(fd_), saved, nullptr, FILE_BEGIN);
  ok = ok && FlushFileBuffers(out);
  copyInProgress = INVALID_HANDLE_VALUE;
  ok = CloseHandle(out) && ok;
  ok = ok &&
       MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

// A temporary file of a copy that a live customizer still writes is open
// without sharing and cannot be deleted; every other is.
void removeAbandonedCopies(const char* name) {
  const std::wstring target = wide(name);
  const size_t slash = target.find_last_of(L"\\/:");
  const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
  const std::wstring prefix = (slash == std::wstring::npos ? target : target.substr(slash + 1)) + L".";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + prefix + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring_view entry = found.cFileName;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (entry.size() > prefix.size() && windows_text::sameName(entry.substr(0, prefix.size()), prefix) &&
        isCopyTail(entry.substr(prefix.size())))
      DeleteFileW((folder + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Windows keeps a name's case as it was given.
std::string nameOnDisk(const char* name) { return name; }

}  // namespace host_file
