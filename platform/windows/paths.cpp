// Drives, current directories and paths of the DOS view on Windows: the
// current drive and each drive's current directory as cmd keeps them, the
// full and upper-case forms of a path, attributes of a path, subtree sizes
// and the form a batch line gives a path for cmd.
#include <cstring>
#include <map>
#include <string>

#include "platform/ascii.h"
#include "platform/dos_services.h"
#include "platform/windows/text.h"
#include "platform/windows/view.h"

namespace dos {
namespace {

using windows_view::DosPath;
using windows_view::Entry;
using windows_view::Resolved;

bool copyOut(const std::string& text, char* out, size_t outSize) {
  if (!out || text.size() + 1 > outSize) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

std::string joined(const DosPath& path, const std::vector<std::string>& components) {
  std::string text{static_cast<char>('A' + path.drive - 1), ':'};
  for (const std::string& component : components) {
    text += '\\';
    text += component;
  }
  if (components.empty() || path.trailingSeparator) text += '\\';
  return text;
}

// Inner totals of subtrees counted with keepInner, by host path, each
// answered once.
std::map<std::wstring, uint64_t>& keptTotals() {
  static auto* v = new std::map<std::wstring, uint64_t>;
  return *v;
}

// Whether a search failed for lack of resources rather than because the
// directory may not be read or is gone.
bool outOfResources(DWORD error) {
  return error == ERROR_TOO_MANY_OPEN_FILES || error == ERROR_NOT_ENOUGH_MEMORY ||
         error == ERROR_OUTOFMEMORY || error == ERROR_NO_SYSTEM_RESOURCES;
}

// Every file below a host directory, at any depth; a directory reached
// through a link (a reparse point) adds nothing and is not entered. A
// directory left unread for lack of resources sets unreadError (its host
// error) and makes the totals above it incomplete: they are not kept.
uint64_t countSubtree(const std::wstring& hostDir, bool keepInner, DWORD& unreadError) {
  uint64_t total = 0;
  WIN32_FIND_DATAW found;
  const std::wstring pattern = windows_view::hostApiPath(hostDir + L"\\*");
  HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (outOfResources(error)) unreadError = error;
    return 0;
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
      const std::wstring inner = hostDir + L"\\" + found.cFileName;
      DWORD innerError = 0;
      const uint64_t innerTotal = countSubtree(inner, keepInner, innerError);
      if (innerError != 0) unreadError = innerError;
      if (keepInner && innerError == 0) keptTotals()[inner] = innerTotal;
      total += innerTotal;
    } else if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      total += (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return total;
}

// A character at which cmd would end a word or act: blanks and control
// characters, & | < > ^ " , ; = + ( ), and '!' under delayed expansion.
bool actsOn(const std::string& text) {
  for (const char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b <= ' ' || b == 0x7F || std::strchr("&|<>^\",;=+()!", b)) return true;
  }
  return false;
}

// Whether a component as given reaches its entry through cmd as it
// stands: a name the volume knows for it, nothing cmd acts on, no device
// name.
bool reachesAsGiven(const std::string& component, const Entry& entry) {
  if (actsOn(component) || windows_view::isDeviceName(component)) return false;
  if (ascii::equalsIgnoringCase(component, entry.alias)) return !entry.aliasMadeUp;
  return ascii::equalsIgnoringCase(component, entry.name) && windows_text::convertsLosslessly(entry.host);
}

}  // namespace

int currentDrive() { return windows_view::currentDriveNumber(); }

bool currentDirectory(int driveNumber, char* out, size_t outSize) {
  if (!windows_view::driveExists(driveNumber)) return false;
  const char drive[3] = {static_cast<char>('A' + driveNumber - 1), ':', 0};
  DosPath path;
  if (!windows_view::parseDosPath(drive, path)) return false;
  std::string text(1, '\\');
  for (size_t i = 0; i < path.components.size(); ++i) {
    if (i > 0) text += '\\';
    text += path.components[i];
  }
  return copyOut(text, out, outSize);
}

bool currentDirectoryFound(int& hostError) {
  hostError = 0;
  wchar_t buffer[MAX_PATH];
  const DWORD n = GetCurrentDirectoryW(MAX_PATH, buffer);
  const DWORD attributes = n > 0 && n < MAX_PATH ? GetFileAttributesW(buffer) : INVALID_FILE_ATTRIBUTES;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  hostError = static_cast<int>(GetLastError() ? GetLastError() : ERROR_PATH_NOT_FOUND);
  return false;
}

// A host path on Windows is a path of the view already ("/etc" is no
// Windows path): nothing to tell the user.
bool hostPathToType(const char*, char*, size_t, bool&) { return false; }

bool fullPath(const char* path, char* out, size_t outSize) {
  DosPath parsed;
  if (!windows_view::parseDosPath(path, parsed)) return false;
  if (copyOut(joined(parsed, parsed.components), out, outSize)) return true;
  // Too long: the components that name something in their 8.3 names.
  std::vector<std::string> shortForm = parsed.components;
  Resolved resolved;
  for (size_t count = parsed.components.size(); count > 0; --count)
    if (windows_view::resolve(parsed, count, false, resolved)) {
      for (size_t i = 0; i < resolved.chain.size(); ++i) shortForm[i] = resolved.chain[i]->alias;
      break;
    }
  return copyOut(joined(parsed, shortForm), out, outSize);
}

bool upperCasePath(const char* path, char* out, size_t outSize) {
  DosPath parsed;
  if (!windows_view::parseDosPath(path, parsed)) return false;
  // A volume that tells case apart (a Linux folder under wine) may hold
  // PROJ beside Proj: a component whose upper-case form names another entry
  // is given as the 8.3 name of its own.
  std::vector<std::string> upper;
  std::wstring dir = windows_view::driveRoot(parsed.drive);
  bool resolving = windows_view::driveExists(parsed.drive);
  for (const std::string& component : parsed.components) {
    std::string text = ascii::upperCopy(component);
    windows_view::SnapshotPtr snapshot = resolving ? windows_view::snapshotOf(dir) : nullptr;
    const long at = snapshot ? windows_view::findComponent(*snapshot, component) : -1;
    if (at < 0) {
      resolving = false;
    } else {
      const Entry& entry = snapshot->entries[static_cast<size_t>(at)];
      if (windows_view::findComponent(*snapshot, text) != at) text = entry.alias;
      dir += entry.host + L"\\";
    }
    upper.push_back(text);
  }
  return copyOut(joined(parsed, upper), out, outSize);
}

bool getFileAttributes(const char* path, uint8_t& attributes) {
  DosPath parsed;
  Resolved resolved;
  if (!windows_view::parseDosPath(path, parsed) ||
      !windows_view::resolve(parsed, parsed.components.size(), false, resolved))
    return false;
  attributes = resolved.chain.empty() ? kAttrDirectory
                                      : windows_view::dosAttributes(resolved.chain.back()->attributes);
  return true;
}

SubtreeCount subtreeSize(const char* directoryPath, bool keepInner, uint64_t& total, int& hostError) {
  DosPath parsed;
  Resolved resolved;
  if (!windows_view::parseDosPath(directoryPath, parsed) ||
      !windows_view::resolve(parsed, parsed.components.size(), false, resolved))
    return SubtreeCount::noDirectory;
  if (!resolved.chain.empty() && !(resolved.chain.back()->attributes & FILE_ATTRIBUTE_DIRECTORY))
    return SubtreeCount::noDirectory;
  std::wstring host = resolved.hostPath;
  if (host.back() == L'\\') host.pop_back();
  auto& kept = keptTotals();
  const auto it = kept.find(host);
  if (it != kept.end()) {
    total = it->second;
    kept.erase(it);
    return SubtreeCount::counted;
  }
  DWORD unreadError = 0;
  const uint64_t counted = countSubtree(host, keepInner, unreadError);
  if (unreadError != 0) {
    hostError = static_cast<int>(unreadError);
    return SubtreeCount::notCounted;
  }
  total = counted;
  return SubtreeCount::counted;
}

// The searches hold no handle between calls: a directory is never unread
// for want of one.
bool takeResourceFailure(int& hostError) {
  hostError = 0;
  return false;
}

BatchPathForm batchPathForm(const char* path, std::string& longPath) {
  DosPath parsed;
  Resolved resolved;
  if (!windows_view::parseDosPath(path, parsed) ||
      !windows_view::resolve(parsed, parsed.components.size(), false, resolved))
    return BatchPathForm::asGiven;
  bool asGiven = true;
  for (size_t i = 0; i < resolved.chain.size(); ++i)
    asGiven = asGiven && reachesAsGiven(parsed.components[i], *resolved.chain[i]);
  if (asGiven) return BatchPathForm::asGiven;
  // Each component by its long name, or by the volume's 8.3 name where
  // CP437 cannot spell the long one.
  bool reachable = true;
  bool device = false;
  std::string text{static_cast<char>('A' + parsed.drive - 1), ':'};
  for (const Entry* entry : resolved.chain) {
    std::string name = entry->name;
    if (!windows_text::convertsLosslessly(entry->host)) {
      if (entry->aliasMadeUp)
        reachable = false;
      else
        name = entry->alias;
    }
    device = device || windows_view::isDeviceName(name);
    reachable = reachable && name.find('!') == std::string::npos && name.find('"') == std::string::npos;
    text += '\\';
    text += name;
  }
  longPath = device ? "\\\\?\\" + text : text;
  return reachable ? BatchPathForm::longPath : BatchPathForm::unreachable;
}

}  // namespace dos
