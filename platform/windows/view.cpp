// The DOS view of Windows volumes: snapshots of directories with their 8.3
// names, and DOS paths resolved against them.
//
// The 8.3 name of an entry is the volume's own wherever it has one: the
// short name that FindFirstFileExW gives in cAlternateFileName, or, where it
// gives none, the long name itself when that already is a valid 8.3 name
// (the system makes no second name then), in upper case. Only where the
// volume knows no 8.3 name for a long name (NTFS volumes with 8.3 names
// turned off, or a name made while they were) does the view make one up,
// by the Linux view's rules (ANNUAL~1.DOC); so does it for a name whose
// base is a DOS device name (nul.txt), which the system would open as the
// device. A made-up name is unique in its directory, never one of its long
// names, never a device name; the programs reach the entry through it, and
// a batch line names such an entry by its long path instead.
#include "platform/windows/view.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/ascii.h"
#include "platform/common/short_names.h"
#include "platform/windows/text.h"

namespace windows_view {
namespace {

constexpr size_t kKeptSnapshots = 8;

struct SnapshotIndex {
  std::unordered_map<std::string, size_t> byName, byAlias, byUpperName;
};

struct Kept {
  SnapshotPtr snapshot;
  std::shared_ptr<SnapshotIndex> index;
};

std::vector<Kept>& kept() {
  static auto* v = new std::vector<Kept>;  // for the run; never destroyed
  return *v;
}

// The upper-case 8.3 form of a name that is already a valid 8.3 name in
// the sense of the file system (FAT's characters, % ^ & among them), or
// empty. Letters above 127 are upper-cased where the page has the capital.
std::string fatShortForm(const std::string& name) {
  if (name.empty() || name.size() > 12 || ascii::isDotName(name)) return {};
  const size_t dot = name.find('.');
  if (dot != name.rfind('.')) return {};
  const size_t baseLength = dot == std::string::npos ? name.size() : dot;
  const size_t extLength = dot == std::string::npos ? 0 : name.size() - dot - 1;
  if (baseLength == 0 || baseLength > 8 || extLength > 3 || (dot != std::string::npos && extLength == 0))
    return {};
  std::string out;
  for (const char c : name) {
    if (c == '.') {
      out += c;
      continue;
    }
    const char shortForm = dos::view::shortNameChar(c);
    if (shortForm)
      out += shortForm;
    else if (c == '%' || c == '^' || c == '&')
      out += c;
    else
      return {};
  }
  return out;
}

// A made-up 8.3 name for a name, free in the directory: the Linux view's
// basis and tail, the tail counted on while the name is taken or would be
// a device name.
std::string madeUpAlias(const std::string& utf8, const std::unordered_set<std::string>& taken) {
  std::string alias = dos::view::assignAliases(std::vector<std::string>{utf8}).front();
  if (!taken.count(alias) && !isDeviceName(alias) && alias.find('~') != std::string::npos) return alias;
  const size_t dot = alias.find('.');
  const std::string ext = dot == std::string::npos ? "" : alias.substr(dot);
  std::string base = alias.substr(0, dot);
  const size_t tilde = base.rfind('~');
  if (tilde != std::string::npos && tilde > 0 &&
      base.find_first_not_of("0123456789", tilde + 1) == std::string::npos)
    base.erase(tilde);
  for (unsigned n = 1;; ++n) {
    const std::string tail = "~" + std::to_string(n);
    const std::string candidate = base.substr(0, 8 - tail.size()) + tail + ext;
    if (!taken.count(candidate) && !isDeviceName(candidate)) return candidate;
  }
}

void giveAliases(Snapshot& snapshot, std::vector<std::string>& volumeShort, std::vector<std::string>& utf8) {
  std::unordered_set<std::string> taken;
  std::vector<Entry>& entries = snapshot.entries;
  for (const Entry& e : entries) taken.insert(ascii::upperCopy(e.name));
  for (size_t i = 0; i < entries.size(); ++i)
    if (!volumeShort[i].empty() && !isDeviceName(volumeShort[i])) {
      entries[i].alias = volumeShort[i];
      taken.insert(volumeShort[i]);
    }
  std::unordered_set<std::string> given;
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (!e.alias.empty() || !volumeShort[i].empty()) continue;
    // The name is its own 8.3 name; on a volume that tells case apart (a
    // Linux folder under wine) a second name of the same letters is not.
    const std::string own = windows_text::convertsLosslessly(e.host) ? fatShortForm(e.name) : "";
    if (own.empty() || isDeviceName(own) || given.count(own)) continue;
    e.alias = own;
    given.insert(own);
    taken.insert(own);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (!e.alias.empty()) continue;
    e.alias = madeUpAlias(utf8[i], taken);
    e.aliasMadeUp = true;
    taken.insert(e.alias);
  }
}

Entry entryOf(const WIN32_FIND_DATAW& found) {
  Entry e;
  e.host = found.cFileName;
  e.name = windows_text::toCp437(e.host);
  e.attributes = found.dwFileAttributes;
  e.written = found.ftLastWriteTime;
  e.size = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
               ? 0
               : (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  return e;
}

SnapshotPtr readDirectory(const std::wstring& hostDir, SnapshotIndex& index) {
  WIN32_FIND_DATAW found;
  const std::wstring pattern = hostApiPath(hostDir + L"*");
  HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return nullptr;
  auto snapshot = std::make_shared<Snapshot>();
  snapshot->hostDir = hostDir;
  snapshot->isRoot = hostDir.size() == 3 && hostDir[1] == L':';
  struct Read {
    Entry entry;
    std::string utf8;
    std::string volumeShort;
  };
  std::vector<Read> read;
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") {
      if (snapshot->isRoot) continue;
      Entry& dot = name == L"." ? snapshot->dot : snapshot->dotDot;
      dot = entryOf(found);
      dot.alias = dot.name;
      snapshot->hasDots = true;
      continue;
    }
    Read r{entryOf(found), windows_text::toUtf8(name),
           ascii::upperCopy(windows_text::toCp437(found.cAlternateFileName))};
    read.push_back(std::move(r));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(read.begin(), read.end(), [](const Read& a, const Read& b) { return a.utf8 < b.utf8; });
  std::vector<std::string> volumeShort, utf8;
  for (Read& r : read) {
    snapshot->entries.push_back(std::move(r.entry));
    volumeShort.push_back(std::move(r.volumeShort));
    utf8.push_back(std::move(r.utf8));
  }
  giveAliases(*snapshot, volumeShort, utf8);
  for (size_t i = 0; i < snapshot->entries.size(); ++i) {
    const Entry& e = snapshot->entries[i];
    index.byName.emplace(e.name, i);
    index.byAlias.emplace(e.alias, i);
    index.byUpperName.emplace(ascii::upperCopy(e.name), i);
  }
  return snapshot;
}

const SnapshotIndex* indexOf(const Snapshot& snapshot) {
  for (const Kept& k : kept())
    if (k.snapshot.get() == &snapshot) return k.index.get();
  return nullptr;
}

}  // namespace

std::wstring hostApiPath(const std::wstring& path) {
  // Past MAX_PATH the system takes a full path only in its \\?\ form.
  if (path.size() < 240 || path.rfind(L"\\\\", 0) == 0) return path;
  return L"\\\\?\\" + path;
}

bool isDeviceName(std::string_view name) {
  const std::string base = ascii::upperCopy(name.substr(0, name.find('.')));
  static const char* const kDevices[] = {"CON",    "PRN",     "AUX",      "NUL",
                                         "CLOCK$", "CONFIG$", "EMMXXXX0", "XMSXXXX0"};
  for (const char* device : kDevices)
    if (base == device) return true;
  return base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) && base[3] >= '1' &&
         base[3] <= '9';
}

SnapshotPtr snapshotOf(const std::wstring& hostDir) {
  std::vector<Kept>& list = kept();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].snapshot->hostDir == hostDir) {
      Kept k = list[i];
      list.erase(list.begin() + static_cast<long>(i));
      list.insert(list.begin(), k);
      return k.snapshot;
    }
  auto index = std::make_shared<SnapshotIndex>();
  SnapshotPtr snapshot = readDirectory(hostDir, *index);
  if (!snapshot) return nullptr;
  list.insert(list.begin(), Kept{snapshot, index});
  if (list.size() > kKeptSnapshots) list.pop_back();
  return snapshot;
}

long findComponent(const Snapshot& snapshot, std::string_view component) {
  const SnapshotIndex* index = indexOf(snapshot);
  if (!index) return -1;
  const std::string text(component);
  const std::string upper = ascii::upperCopy(text);
  for (const auto* map : {&index->byName, &index->byAlias, &index->byUpperName}) {
    const auto it = map->find(map == &index->byName ? text : upper);
    if (it != map->end()) return static_cast<long>(it->second);
  }
  return -1;
}

std::wstring driveRoot(int drive) {
  return std::wstring{static_cast<wchar_t>(L'A' + drive - 1), L':', L'\\'};
}

bool driveExists(int drive) { return drive >= 1 && drive <= 26 && (GetLogicalDrives() >> (drive - 1) & 1); }

int currentDriveNumber() {
  wchar_t buffer[MAX_PATH];
  const DWORD n = GetCurrentDirectoryW(MAX_PATH, buffer);
  if (n >= 2 && buffer[1] == L':') {
    const wchar_t letter = static_cast<wchar_t>(buffer[0] & ~0x20);
    if (letter >= L'A' && letter <= L'Z') return letter - L'A' + 1;
  }
  // A current directory on a share without a letter (\\server\share):
  // the view stands on C:.
  return 3;
}

bool currentHostComponents(int drive, std::vector<std::wstring>& out) {
  out.clear();
  if (!driveExists(drive)) return false;
  // "X:" alone names the drive's current directory, which cmd keeps for
  // every drive (the =X: variables).
  const wchar_t relative[3] = {static_cast<wchar_t>(L'A' + drive - 1), L':', 0};
  std::wstring full(32768, L'\0');
  const DWORD n = GetFullPathNameW(relative, static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n == 0 || n >= full.size()) return true;
  full.resize(n);
  if (full.size() < 3 || full[1] != L':') return true;
  size_t at = 3;
  while (at < full.size()) {
    size_t end = full.find(L'\\', at);
    if (end == std::wstring::npos) end = full.size();
    if (end > at) out.push_back(full.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

bool parseDosPath(const char* text, DosPath& out) {
  if (!text) return false;
  out = DosPath();
  const char* rest = text;
  if (text[0] && text[1] == ':') {
    const char letter = ascii::upper(text[0]);
    if (letter < 'A' || letter > 'Z') return false;
    out.drive = letter - 'A' + 1;
    rest += 2;
  } else {
    out.drive = currentDriveNumber();
  }
  const bool absolute = rest[0] == '\\' || rest[0] == '/';
  if (!absolute) {
    // The current directory in the names the view resolves: the long name
    // where it converts to CP437, else the 8.3 name.
    std::vector<std::wstring> host;
    currentHostComponents(out.drive, host);
    std::wstring dir = driveRoot(out.drive);
    for (const std::wstring& component : host) {
      std::string name = windows_text::toCp437(component);
      if (!windows_text::convertsLosslessly(component)) {
        if (SnapshotPtr snapshot = snapshotOf(dir))
          for (const Entry& e : snapshot->entries)
            if (e.host == component) name = e.alias;
      }
      out.components.push_back(name);
      dir += component + L"\\";
    }
  }
  const size_t length = std::strlen(rest);
  out.trailingSeparator = length > 0 && (rest[length - 1] == '\\' || rest[length - 1] == '/');
  for (const char* p = rest; *p;) {
    while (*p == '\\' || *p == '/') ++p;
    if (!*p) break;
    const char* end = p;
    while (*end && *end != '\\' && *end != '/') ++end;
    const std::string component(p, static_cast<size_t>(end - p));
    if (component == "..") {
      if (!out.components.empty()) out.components.pop_back();
    } else if (component != ".") {
      out.components.push_back(component);
    }
    p = end;
  }
  return true;
}

bool resolve(const DosPath& path, size_t count, bool lastMayBeMissing, Resolved& out) {
  out = Resolved();
  if (!driveExists(path.drive)) return false;
  if (count > path.components.size()) count = path.components.size();
  std::wstring dir = driveRoot(path.drive);
  out.hostPath = dir;
  for (size_t i = 0; i < count; ++i) {
    const bool last = i + 1 == count;
    SnapshotPtr snapshot = snapshotOf(dir);
    if (!snapshot) return false;
    const long at = findComponent(*snapshot, path.components[i]);
    if (at < 0) {
      if (!(last && lastMayBeMissing)) return false;
      out.missingName = windows_text::fromCp437(path.components[i]);
      out.hostPath = dir + out.missingName;
      return true;
    }
    const Entry& entry = snapshot->entries[static_cast<size_t>(at)];
    if (!last && !(entry.attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    out.holders.push_back(snapshot);
    out.chain.push_back(&entry);
    dir += entry.host;
    out.hostPath = dir;
    dir += L'\\';
  }
  return true;
}

uint32_t packedTime(const FILETIME& written) {
  SYSTEMTIME utc, local;
  if (!FileTimeToSystemTime(&written, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return 0x00210000;  // 1980-01-01 00:00:00
  if (local.wYear < 1980) return 0x00210000;
  if (local.wYear > 2107) return (127u << 25 | 12u << 21 | 31u << 16) | (23u << 11 | 59u << 5 | 29u);
  const uint32_t date = static_cast<uint32_t>((local.wYear - 1980) << 9 | local.wMonth << 5 | local.wDay);
  const uint32_t time = static_cast<uint32_t>(local.wHour << 11 | local.wMinute << 5 | local.wSecond / 2);
  return date << 16 | time;
}

uint8_t dosAttributes(DWORD attributes) {
  return static_cast<uint8_t>(attributes &
                              (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                               FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE));
}

}  // namespace windows_view
