// DOS paths over the drive table and the snapshots.
//
// Path resolution. A DOS path is a drive, components separated by '\' or
// '/', "." and ".." applied (".." at the root stays there). A directory
// component is matched in its parent: first the host name exactly (the
// component converted to UTF-8), then the 8.3 aliases ignoring case, then
// the CP437 long names exactly, then the long names ignoring the case of
// a-z; the first host name in byte order wins each step. The aliases come
// before the case-blind long names so that a path built from aliases always
// resolves back to the same entries (a lossy long name such as "AB_~1" could
// otherwise shadow another entry's alias). Resolved directories are cached by
// their DOS path, so the walk's "parent + alias + \" costs one lookup.
//
#include "platform/posix/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/dos_services.h"
#include "platform/posix/attributes.h"
#include "platform/posix/drives.h"
#include "platform/posix/host_directory.h"
#include "platform/posix/short_names.h"
#include "platform/posix/snapshots.h"

namespace dos {
namespace view {
namespace {

constexpr size_t kResolvedPaths = 512;

struct Resolved {
  std::unordered_map<std::string, std::string> directories;  // host directory by DOS path
  bool cwdDosKnown = false;
  std::vector<std::string> cwdDos;  // the current directory in CP437, an alias where the long name is lossy
};

Resolved& state() {
  static Resolved* r = new Resolved;  // lives for the run; never destroyed, so no exit-order issue
  return *r;
}

// The entry of a snapshot that a DOS component names: the host name
// exactly, then the 8.3 alias, then the CP437 long name, then the long name
// ignoring the case of a-z.
const SnapEntry* findComponent(Snapshot& snapshot, const std::string& exact, const std::string& component) {
  if (const SnapEntry* e = snapshot.byHost(exact)) return e;
  if (const SnapEntry* e = snapshot.byAlias(ascii::upperCopy(component))) return e;
  for (const SnapEntry& e : snapshot.entries)
    if (e.name() == component) return &e;
  for (const SnapEntry& e : snapshot.entries)
    if (ascii::equalsIgnoringCase(e.name(), component)) return &e;
  return nullptr;
}

// The host name in parentHost that component names, from the directory's
// names alone, for a component that is not a host name as typed: no entry
// is examined, no snapshot is kept, and only the names that could hold the
// alias asked for are given aliases.
bool matchByNames(const std::string& parentHost, const std::string& exact, const std::string& component,
                  std::string& host, bool* knownDirectory) {
  const int fd = host_directory::openDirectory(parentHost);
  if (fd < 0) return false;
  host_directory::SortedNames list;
  host_directory::readSortedNames(fd, list);
  close(fd);
  std::vector<std::string_view> names(list.names.size());
  for (size_t i = 0; i < names.size(); ++i) names[i] = list.at(i);
  const auto take = [&](size_t i) {
    host = names[i];
    if (knownDirectory) *knownDirectory = list.names[i].type == DT_DIR;
    return true;
  };
  const auto exactAt = std::lower_bound(names.begin(), names.end(), std::string_view(exact));
  if (exactAt != names.end() && *exactAt == exact) return take(static_cast<size_t>(exactAt - names.begin()));
  const size_t owner = aliasOwner(names.data(), names.size(), ascii::upperCopy(component));
  if (owner < names.size()) return take(owner);
  std::vector<std::string> longNames(names.size());
  for (size_t i = 0; i < names.size(); ++i)
    if (!ascii::isPrintable(names[i])) longNames[i] = cp437::fromHost(names[i]);
  const auto longName = [&](size_t i) {
    return longNames[i].empty() ? names[i] : std::string_view(longNames[i]);
  };
  for (size_t i = 0; i < names.size(); ++i)
    if (longName(i) == component) return take(i);
  for (size_t i = 0; i < names.size(); ++i)
    if (ascii::equalsIgnoringCase(longName(i), component)) return take(i);
  return false;
}

const std::vector<std::string>& currentDosComponents() {
  Resolved& v = state();
  if (v.cwdDosKnown) return v.cwdDos;
  v.cwdDosKnown = true;
  const int current = currentDrive();
  const Drive* drive = driveOf(current);
  std::string host = drive->root;
  for (const std::string& part : view::currentHostComponents()) {
    std::string name = cp437::fromHost(part);
    // A drive without long names knows its folders by their aliases only, as
    // DOS's current directory names them there; elsewhere a lossy long name
    // might name a sibling, and the alias cannot.
    if (!drive->longNames || !cp437::convertsLosslessly(part)) {
      SnapshotPtr snapshot = snapshotOf(current, host);
      if (const SnapEntry* e = snapshot ? snapshot->byHost(part) : nullptr) name = e->alias;
    }
    v.cwdDos.push_back(name);
    host = host_directory::join(host, part);
  }
  return v.cwdDos;
}

}  // namespace

bool parseDosPath(const char* text, bool keepLast, DosPath& out) {
  std::string_view s(text ? text : "");
  out = DosPath();
  if (s.size() >= 2 && s[1] == ':') {
    out.drive = driveFromLetter(s[0]);
    if (!out.drive) return false;
    s.remove_prefix(2);
  } else {
    out.drive = currentDrive();
  }
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t next = s.find_first_of("\\/", pos);
    if (next == std::string_view::npos) next = s.size();
    if (next > pos) parts.emplace_back(s.substr(pos, next - pos));
    pos = next + 1;
  }
  out.trailingSeparator = !s.empty() && (s.back() == '\\' || s.back() == '/');
  const bool absolute = !s.empty() && (s.front() == '\\' || s.front() == '/');
  if (!absolute && out.drive == currentDrive() && driveOf(out.drive)) out.components = currentDosComponents();
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size() && !out.trailingSeparator;
    if (keepLast && last) {
      out.components.push_back(parts[i]);
    } else if (parts[i] == ".") {
    } else if (parts[i] == "..") {
      if (!out.components.empty()) out.components.pop_back();
    } else {
      out.components.push_back(parts[i]);
    }
  }
  return true;
}

bool matchComponent(int drive, const std::string& parentHost, const std::string& component, std::string& host,
                    bool* knownDirectory) {
  if (knownDirectory) *knownDirectory = false;
  const std::string exact = cp437::toUtf8(component);
  const SnapEntry* found = nullptr;
  SnapshotPtr snapshot;
  if (Snapshot* kept = keptSnapshot(drive, parentHost)) {
    // The walk names a directory that it has just listed: the kept snapshot
    // answers without a look at the disk. Only a name it does not hold is
    // asked again of a fresh one.
    found = findComponent(*kept, exact, component);
    if (!found) {
      snapshot = snapshotOf(drive, parentHost);
      if (snapshot) found = findComponent(*snapshot, exact, component);
    }
  } else {
    // A host name as typed costs one probe; anything else is looked up in
    // the directory's names.
    struct stat st;
    if (exact.find('/') == std::string::npos &&
        host_directory::statPath(host_directory::join(parentHost, exact), st, false)) {
      host = exact;
      if (knownDirectory) *knownDirectory = S_ISDIR(st.st_mode);
      return true;
    }
    return matchByNames(parentHost, exact, component, host, knownDirectory);
  }
  if (!found) return false;
  host = found->host;
  if (knownDirectory) *knownDirectory = found->type == DT_DIR;
  return true;
}

bool resolveDir(int drive, const std::vector<std::string>& components, size_t count, std::string& host) {
  Resolved& v = state();
  const Drive* d = driveOf(drive);
  if (!d) return false;
  if (count == 0) {
    host = d->root;
    return true;
  }
  std::string key(1, static_cast<char>('A' + drive - 1));
  for (size_t i = 0; i < count; ++i) key += "\\" + components[i];
  if (const auto it = v.directories.find(key); it != v.directories.end()) {
    host = it->second;
    return true;
  }
  std::string parent, name;
  if (!resolveDir(drive, components, count - 1, parent)) return false;
  bool knownDirectory = false;
  if (!matchComponent(drive, parent, components[count - 1], name, &knownDirectory)) return false;
  host = host_directory::join(parent, name);
  struct stat st;
  if (!knownDirectory && (!host_directory::statPath(host, st, true) || !S_ISDIR(st.st_mode))) return false;
  if (v.directories.size() >= kResolvedPaths) v.directories.clear();
  v.directories.emplace(key, host);
  return true;
}

void resetPaths() {
  Resolved& v = state();
  v.directories.clear();
  v.cwdDos.clear();
  v.cwdDosKnown = false;
}

}  // namespace view

using view::DosPath;

bool currentDirectory(int driveNumber, char* out, size_t outSize) {
  if (!view::driveOf(driveNumber) || !out || outSize == 0) return false;
  std::string text = "\\";
  if (driveNumber == currentDrive()) {
    const auto& parts = view::currentDosComponents();
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? "\\" : "") + parts[i];
  }
  if (text.size() >= outSize) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

bool fullPath(const char* path, char* out, size_t outSize) {
  DosPath p;
  if (!out || outSize == 0 || !view::parseDosPath(path, false, p)) return false;
  const auto compose = [&](const std::vector<std::string>& parts) {
    std::string text(1, static_cast<char>('A' + p.drive - 1));
    text += ":\\";
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? "\\" : "") + parts[i];
    if (p.trailingSeparator && !parts.empty()) text += "\\";
    return text;
  };
  std::string text = compose(p.components);
  if (text.size() >= outSize) {
    // Too long: the same path in 8.3 names, as far as it exists.
    std::vector<std::string> shortParts = p.components;
    std::string host;
    for (size_t i = 0; i < shortParts.size(); ++i) {
      std::string name;
      if (!view::resolveDir(p.drive, p.components, i, host) ||
          !view::matchComponent(p.drive, host, p.components[i], name))
        break;
      view::SnapshotPtr snapshot = view::snapshotOf(p.drive, host);
      if (const view::SnapEntry* e = snapshot ? snapshot->byHost(name) : nullptr) shortParts[i] = e->alias;
    }
    text = compose(shortParts);
    if (text.size() >= outSize) return false;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

bool upperCasePath(const char* path, char* out, size_t outSize) {
  DosPath p;
  if (!out || outSize == 0 || !view::parseDosPath(path, false, p)) return false;
  std::string text(1, static_cast<char>('A' + p.drive - 1));
  text += ":\\";
  std::string host;
  bool known = view::resolveDir(p.drive, p.components, 0, host);
  for (size_t i = 0; i < p.components.size(); ++i) {
    const std::string& typed = p.components[i];
    std::string part = ascii::upperCopy(typed);
    std::string named, upperNamed;
    known = known && view::matchComponent(p.drive, host, typed, named);
    // A device name (PRN) would have DOS open the device, whatever it names
    // here: the entry's alias names it instead.
    if (known && (view::isDeviceName(part) ||
                  (part != typed &&
                   (!view::matchComponent(p.drive, host, part, upperNamed) || upperNamed != named)))) {
      view::SnapshotPtr snapshot = view::snapshotOf(p.drive, host);
      if (const view::SnapEntry* e = snapshot ? snapshot->byHost(named) : nullptr) part = e->alias;
    }
    if (known) host = host_directory::join(host, named);
    text += (i ? "\\" : "") + part;
  }
  if (p.trailingSeparator && !p.components.empty()) text += "\\";
  if (text.size() >= outSize) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

bool getFileAttributes(const char* path, uint8_t& attributes) {
  DosPath p;
  if (!view::parseDosPath(path, false, p)) return false;
  std::string host;
  if (!view::resolveDir(p.drive, p.components, p.components.empty() ? 0 : p.components.size() - 1, host))
    return false;
  std::string name;
  if (!p.components.empty()) {
    if (!view::matchComponent(p.drive, host, p.components.back(), name)) return false;
    host = host_directory::join(host, name);
  }
  struct stat st;
  if (!host_directory::statPath(host, st, true)) {
    // A dangling link is a file of size 0, as the searches show it.
    if (!host_directory::statPath(host, st, false)) return false;
    st.st_mode = S_IFREG | (st.st_mode & 07777);
  }
  attributes = view::attributesOf(st, cp437::fromHost(name));
  if (view::driveOf(p.drive)->dosAttrib) attributes = view::withStoredAttributes(host, attributes);
  return true;
}

}  // namespace dos
