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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/ascii.h"
#include "platform/common/short_names.h"
#include "platform/cp437.h"
#include "platform/dos_services.h"
#include "platform/posix/attributes.h"
#include "platform/posix/drives.h"
#include "platform/posix/host_directory.h"
#include "platform/posix/snapshots.h"

namespace dos {
namespace view {
namespace {

constexpr size_t kResolvedPaths = 512;

struct Resolved {
  std::unordered_map<std::string, std::string> directories;  // host directory by DOS path
  // The folders of a path resolved one component after another, each with
  // its host path: a walk asks next for a subfolder of a folder on it,
  // which then costs one match in that folder, no look-up by the whole path.
  struct ChainFolder {
    std::string component;  // as the path gave it
    std::string host;
  };
  int chainDrive = 0;
  std::vector<ChainFolder> chain;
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
    if (snapshot.name(e) == component) return &e;
  for (const SnapEntry& e : snapshot.entries)
    if (ascii::equalsIgnoringCase(snapshot.name(e), component)) return &e;
  return nullptr;
}

// At most this many letters in a typed component are tried in every case
// (2^n probes); a component with more is looked up in its folder's names.
constexpr size_t kMostProbedLetters = 6;

// The host names that a typed component can name, tried in every case of its
// letters, first in byte order first (capitals sort before small letters).
// Under the alias rules a component that is printable ASCII, a valid 8.3 name
// once upper-cased and free of '~' and '_' is the alias of one of its own case
// variants only, the first of them in byte order, and no other entry's long
// name equals it ignoring case: so the first variant that exists is exactly
// what a read of the whole folder would answer, and none means no entry.
// False where the rule does not apply; then found says nothing.
bool probeCaseVariants(const std::string& parentHost, const std::string& component, std::string& host,
                       bool* knownDirectory, bool& found) {
  if (!ascii::isPrintable(component) || component.find_first_of("~_") != std::string::npos ||
      !isValidShortName(ascii::upperCopy(component)))
    return false;
  std::vector<size_t> letters;
  for (size_t i = 0; i < component.size(); ++i)
    if (ascii::upper(component[i]) != ascii::lower(component[i])) letters.push_back(i);
  if (letters.size() > kMostProbedLetters) return false;
  const int fd = host_directory::openDirectory(parentHost);
  if (fd < 0) {
    found = false;
    return true;
  }
  std::string variant = component;
  found = false;
  const size_t variants = size_t{1} << letters.size();
  for (size_t bits = 0; bits < variants && !found; ++bits) {
    // The first letter is the highest bit, so the variants come in byte order.
    for (size_t k = 0; k < letters.size(); ++k) {
      const char c = component[letters[k]];
      variant[letters[k]] = (bits >> (letters.size() - 1 - k)) & 1 ? ascii::lower(c) : ascii::upper(c);
    }
    struct stat st;
    if (fstatat(fd, variant.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      found = true;
      host = variant;
      if (knownDirectory) *knownDirectory = S_ISDIR(st.st_mode);
    }
  }
  close(fd);
  return true;
}

// Whether a host name could hold an alias whose part before its tail starts
// with first: the first character of its basis name is that character.
bool mayHoldAlias(std::string_view name, char first) {
  for (const char c : name) {
    if (c == '.' || c == ' ') continue;
    if (static_cast<unsigned char>(c) >= 0x80) return true;  // its CP437 form decides
    const char shortForm = shortNameChar(c);
    return (shortForm ? shortForm : '_') == first;
  }
  return first == '_';
}

// The last folder read by name for a typed component, and what it answered:
// a path is resolved, and then its last component examined, by two callers
// that each look the same component up (the folder read once).
struct NamesAnswer {
  std::string parentHost;
  struct stat parent {};
  std::string component;
  bool found = false;
  std::string host;
  bool directory = false;
};

unsigned gComponentNameReads = 0;

NamesAnswer& lastNamesAnswer() {
  static NamesAnswer* answer = new NamesAnswer;  // lives for the run
  return *answer;
}

bool sameDirectoryState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The host name in parentHost that component names, from the directory's
// names alone, for a component that is not a host name as typed: no entry
// is examined, no snapshot is kept, and only the names that could hold the
// alias asked for are sorted and given aliases. Each step takes the first
// host name in byte order that passes it, as a sorted snapshot would.
bool matchByNames(const std::string& parentHost, const std::string& exact, const std::string& component,
                  std::string& host, bool* knownDirectory) {
  const int fd = host_directory::openDirectory(parentHost);
  if (fd < 0) return false;
  struct stat parent;
  const bool stated = fstat(fd, &parent) == 0;
  NamesAnswer& last = lastNamesAnswer();
  if (stated && last.parentHost == parentHost && last.component == component &&
      sameDirectoryState(last.parent, parent)) {
    close(fd);
    if (!last.found) return false;
    host = last.host;
    if (knownDirectory) *knownDirectory = last.directory;
    return true;
  }
  ++gComponentNameReads;
  host_directory::SortedNames list;
  host_directory::forEachName(fd, [&](const char* name, size_t length, unsigned char type) {
    list.names.push_back(
        {{0, 0}, static_cast<uint32_t>(list.store.size()), static_cast<uint16_t>(length), type});
    list.store.insert(list.store.end(), name, name + length + 1);
  });
  close(fd);
  const size_t n = list.names.size();
  size_t chosen = n;
  // The first in byte order of the names that pass.
  const auto firstPassing = [&](auto passes) {
    size_t best = n;
    for (size_t i = 0; i < n; ++i)
      if (passes(i) && (best == n || list.at(i) < list.at(best))) best = i;
    return best;
  };
  chosen = firstPassing([&](size_t i) { return list.at(i) == exact; });
  const std::string upper = ascii::upperCopy(component);
  if (chosen == n && isValidShortName(upper)) {
    const size_t tilde = upper.substr(0, upper.find('.')).rfind('~');
    const bool anyFirst = tilde == 0;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < n; ++i)
      if (anyFirst || mayHoldAlias(list.at(i), upper[0])) candidates.push_back(i);
    std::sort(candidates.begin(), candidates.end(),
              [&](size_t a, size_t b) { return list.at(a) < list.at(b); });
    std::vector<std::string_view> names(candidates.size());
    for (size_t k = 0; k < candidates.size(); ++k) names[k] = list.at(candidates[k]);
    const size_t owner = aliasOwner(names.data(), names.size(), upper);
    if (owner < names.size()) chosen = candidates[owner];
  }
  if (chosen == n) {
    std::string scratch;
    const auto longName = [&](size_t i) -> std::string_view {
      const std::string_view name = list.at(i);
      if (ascii::isPrintable(name)) return name;
      scratch = cp437::fromHost(name);
      return scratch;
    };
    chosen = firstPassing([&](size_t i) { return longName(i) == component; });
    if (chosen == n)
      chosen = firstPassing([&](size_t i) { return ascii::equalsIgnoringCase(longName(i), component); });
  }
  last.parentHost = parentHost;
  last.parent = parent;
  last.component = component;
  last.found = stated && chosen < n;
  if (!stated) last.parentHost.clear();
  if (chosen == n) return false;
  host = list.at(chosen);
  last.host = host;
  last.directory = list.names[chosen].type == DT_DIR;
  if (knownDirectory) *knownDirectory = last.directory;
  return true;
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
      if (const SnapEntry* e = snapshot ? snapshot->byHost(part) : nullptr) name = e->alias();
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
  out.trailingSeparator = !s.empty() && (s.back() == '\\' || s.back() == '/');
  const bool absolute = !s.empty() && (s.front() == '\\' || s.front() == '/');
  if (!absolute && out.drive == currentDrive() && driveOf(out.drive)) out.components = currentDosComponents();
  // Each part straight into the components, once for every folder a walk
  // enters: the part that ends the text is the last, kept as it stands
  // with keepLast.
  const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  out.components.reserve(out.components.size() +
                         static_cast<size_t>(std::count_if(s.begin(), s.end(), isSeparator)) + 1);
  for (size_t pos = 0; pos < s.size();) {
    size_t next = pos;
    while (next < s.size() && !isSeparator(s[next])) ++next;
    const std::string_view part = s.substr(pos, next - pos);
    if (part.empty()) {
    } else if (keepLast && next == s.size()) {
      out.components.emplace_back(part);
    } else if (part == ".") {
    } else if (part == "..") {
      if (!out.components.empty()) out.components.pop_back();
    } else {
      out.components.emplace_back(part);
    }
    pos = next + 1;
  }
  return true;
}

bool matchComponent(int drive, const std::string& parentHost, const std::string& component, std::string& host,
                    bool* knownDirectory) {
  if (knownDirectory) *knownDirectory = false;
  const std::string exact = cp437::toUtf8(component);
  const SnapEntry* found = nullptr;
  const Snapshot* owner = nullptr;  // the snapshot that holds found
  SnapshotPtr snapshot;
  if (Snapshot* kept = keptSnapshot(drive, parentHost)) {
    // The walk names a directory that it has just listed: the kept snapshot
    // answers without a look at the disk. Only a name it does not hold is
    // asked again of a fresh one.
    found = findComponent(*kept, exact, component);
    owner = kept;
    if (!found) {
      snapshot = snapshotOf(drive, parentHost);
      owner = snapshot.get();
      if (snapshot) found = findComponent(*snapshot, exact, component);
    }
  } else {
    // A subfolder of a folder on the walk's path is known by its alias
    // without a look at the disk; a host name as typed costs one probe, a
    // short name in another case a few; anything else is looked up in the
    // directory's names.
    if (ascii::isPrintable(component) &&
        subdirectoryByAlias(drive, parentHost, ascii::upperCopy(component), host, knownDirectory))
      return true;
    struct stat st;
    if (exact.find('/') == std::string::npos &&
        host_directory::statPath(host_directory::join(parentHost, exact), st, false)) {
      host = exact;
      if (knownDirectory) *knownDirectory = S_ISDIR(st.st_mode);
      return true;
    }
    bool probed = false;
    if (probeCaseVariants(parentHost, component, host, knownDirectory, probed)) return probed;
    return matchByNames(parentHost, exact, component, host, knownDirectory);
  }
  if (!found) return false;
  host = owner->host(*found);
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
  // How much of the path the chain holds.
  const auto held = [&] {
    size_t n = 0;
    if (v.chainDrive != drive) return n;
    const size_t most = std::min(count, v.chain.size());
    while (n < most && v.chain[n].component == components[n]) ++n;
    return n;
  };
  const size_t known = held();
  if (known == count) {
    host = v.chain[count - 1].host;
    return true;
  }
  // The last component in its parent's host directory.
  const auto resolveLast = [&](const std::string& parent) {
    std::string name;
    bool knownDirectory = false;
    if (!matchComponent(drive, parent, components[count - 1], name, &knownDirectory)) return false;
    host = host_directory::join(parent, name);
    struct stat st;
    return knownDirectory || (host_directory::statPath(host, st, true) && S_ISDIR(st.st_mode));
  };
  // The chain goes on from the parent where it holds the parent.
  const auto extendChain = [&] {
    v.chainDrive = drive;
    v.chain.resize(count - 1);
    v.chain.push_back({components[count - 1], host});
  };
  if (known == count - 1) {
    if (!resolveLast(count == 1 ? d->root : v.chain[count - 2].host)) return false;
    extendChain();
    return true;
  }
  std::string key(1, static_cast<char>('A' + drive - 1));
  for (size_t i = 0; i < count; ++i) key += "\\" + components[i];
  if (const auto it = v.directories.find(key); it != v.directories.end()) {
    host = it->second;
    return true;
  }
  std::string parent;
  if (!resolveDir(drive, components, count - 1, parent) || !resolveLast(parent)) return false;
  if (held() == count - 1) extendChain();
  if (v.directories.size() >= kResolvedPaths) v.directories.clear();
  v.directories.emplace(key, host);
  return true;
}

unsigned componentNameReads() { return gComponentNameReads; }

void resetPaths() {
  lastNamesAnswer() = NamesAnswer();
  Resolved& v = state();
  v.directories.clear();
  v.chainDrive = 0;
  v.chain.clear();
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
      if (const view::SnapEntry* e = snapshot ? snapshot->byHost(name) : nullptr) shortParts[i] = e->alias();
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
      if (const view::SnapEntry* e = snapshot ? snapshot->byHost(named) : nullptr) part = e->alias();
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
  attributes = view::attributesOf(st.st_mode, cp437::fromHost(name));
  if (view::driveOf(p.drive)->dosAttrib) attributes = view::withStoredAttributes(host, attributes);
  return true;
}

}  // namespace dos
