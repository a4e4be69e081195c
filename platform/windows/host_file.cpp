// Host files on Windows, for the customizer: the file is a system handle
// behind the C runtime's descriptor that the interface keeps. A program
// that is running cannot be opened for writing (the system answers with a
// sharing violation), as Linux answers ETXTBSY.
#include "platform/host_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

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
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
}

long File::read(void* buffer, size_t count) {
  char* at = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    DWORD n = 0;
    const DWORD piece = count - done > (1u << 20) ? (1u << 20) : static_cast<DWORD>(count - done);
    if (!ReadFile(handleOf(fd_), at + done, piece, &n, nullptr)) return -1;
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
    if (!WriteFile(handleOf(fd_), at + done, piece, &n, nullptr) || n == 0)
      return done > 0 ? static_cast<long>(done) : -1;
    done += n;
  }
  return static_cast<long>(done);
}

bool File::seek(uint64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(position);
  return SetFilePointerEx(handleOf(fd_), to, nullptr, FILE_BEGIN) != 0;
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

bool File::sync() { return FlushFileBuffers(handleOf(fd_)) != 0; }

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
  ok = CloseHandle(out) && ok;
  ok = ok &&
       MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

}  // namespace host_file
