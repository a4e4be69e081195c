// The batch file on Windows: written under a hidden temporary name beside
// its own (".NAME.pid.n"), put on the disk (FlushFileBuffers) and only then
// moved over the name (MoveFileExW, replacing and written through), so that
// a full disk, a failed run or Ctrl+C never leaves a file cut in the middle
// of a line and the name keeps what it held until then. A name that is a
// directory, a read-only file, a link or a device is never replaced: the
// open fails, as DOS refuses to create over such a name.
#include <cstring>
#include <string>

#include "platform/dos_services.h"
#include "platform/process.h"
#include "platform/windows/text.h"
#include "platform/windows/view.h"

namespace dos {
namespace {

struct OpenFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring name;       // the full host path it is to take
  std::wstring temporary;  // where it is written until then
};
constexpr int kOpenFiles = 4;
OpenFile openFiles[kOpenFiles];
int lastError = 0;
unsigned temporaryCount = 0;

OpenFile* fileOf(int handle) {
  if (handle < 1 || handle > kOpenFiles) return nullptr;
  OpenFile& file = openFiles[handle - 1];
  return file.handle != INVALID_HANDLE_VALUE ? &file : nullptr;
}

void drop(OpenFile& file) {
  CloseHandle(file.handle);
  DeleteFileW(windows_view::hostApiPath(file.temporary).c_str());
  file = OpenFile();
}

// A run ended by Ctrl+C or Ctrl+Break leaves no temporary file behind.
void dropAllOnSignal() {
  for (OpenFile& file : openFiles)
    if (file.handle != INVALID_HANDLE_VALUE) {
      CloseHandle(file.handle);
      DeleteFileW(windows_view::hostApiPath(file.temporary).c_str());
    }
}

bool sameHostPath(const std::wstring& a, const std::wstring& b) { return windows_text::sameName(a, b); }

// The full host path a DOS path names or would name, or false.
bool hostPathOf(const char* path, std::wstring& host, const windows_view::Entry** entry) {
  windows_view::DosPath parsed;
  windows_view::Resolved resolved;
  if (!windows_view::parseDosPath(path, parsed) || parsed.components.empty() || parsed.trailingSeparator ||
      !windows_view::resolve(parsed, parsed.components.size(), true, resolved))
    return false;
  if (entry) *entry = resolved.missingName.empty() ? resolved.chain.back() : nullptr;
  host = resolved.hostPath;
  return true;
}

}  // namespace

int createFile(const char* path) {
  if (!path || std::strpbrk(path, "*?")) return -1;
  int handle = 0;
  for (int i = 0; i < kOpenFiles && !handle; ++i)
    if (openFiles[i].handle == INVALID_HANDLE_VALUE) handle = i + 1;
  if (!handle) return -1;
  std::wstring name;
  const windows_view::Entry* existing = nullptr;
  if (!hostPathOf(path, name, &existing)) return -1;
  const size_t cut = name.find_last_of(L'\\');
  const std::wstring leaf = name.substr(cut + 1);
  if (windows_view::isDeviceName(windows_text::toCp437(leaf))) return -1;
  // Asked of the name now, not of the snapshot the path was resolved in.
  const DWORD attributes = existing ? GetFileAttributesW(windows_view::hostApiPath(name).c_str()) : 0;
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT |
                     FILE_ATTRIBUTE_DEVICE)))
    return -1;
  OpenFile& file = openFiles[handle - 1];
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring temporary = name.substr(0, cut + 1) + L"." + leaf + L"." +
                                   std::to_wstring(GetCurrentProcessId()) + L"." +
                                   std::to_wstring(++temporaryCount);
    HANDLE h = CreateFileW(windows_view::hostApiPath(temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      file.handle = h;
      file.name = name;
      file.temporary = temporary;
      process::removeOnAbruptEnd(dropAllOnSignal);
      return handle;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  lastError = static_cast<int>(GetLastError());
  return -1;
}

bool writeFile(int handle, const char* data, size_t size) {
  OpenFile* file = fileOf(handle);
  if (!file) return false;
  while (size > 0) {
    const DWORD piece = size > (1u << 20) ? (1u << 20) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file->handle, data, piece, &written, nullptr) || written == 0) {
      lastError = static_cast<int>(GetLastError() ? GetLastError() : ERROR_DISK_FULL);
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

bool isOpenFile(int handle, const char* path) {
  const OpenFile* file = fileOf(handle);
  std::wstring host;
  if (!file || !hostPathOf(path, host, nullptr)) return false;
  return sameHostPath(host, file->name) || sameHostPath(host, file->temporary);
}

bool closeFile(int handle) {
  OpenFile* file = fileOf(handle);
  if (!file) return false;
  if (!FlushFileBuffers(file->handle)) {
    lastError = static_cast<int>(GetLastError());
    drop(*file);
    return false;
  }
  CloseHandle(file->handle);
  file->handle = INVALID_HANDLE_VALUE;
  const std::wstring temporary = windows_view::hostApiPath(file->temporary);
  const std::wstring name = windows_view::hostApiPath(file->name);
  *file = OpenFile();
  // The name may have become a directory or a read-only file meanwhile:
  // the move then fails, and the name keeps it.
  SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!MoveFileExW(temporary.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    lastError = static_cast<int>(GetLastError());
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

void discardFile(int handle) {
  if (OpenFile* file = fileOf(handle)) drop(*file);
}

int fileError() { return lastError; }

}  // namespace dos
