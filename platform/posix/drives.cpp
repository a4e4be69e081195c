// The drive table. QVELDRIVES ("C=/path;D=/other,nolfn,dosattrib") is read
// once; Z: is "/" unless QVELDRIVES maps Z. The current drive is the mapped
// root that holds the host working directory most closely (Z: if none); its
// current directory is the rest of the working directory, every other drive
// stands at its root. What a drive tells of itself (free space, long names,
// its label) is answered here too.
#include "platform/posix/drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/dos_services.h"

namespace dos {
namespace view {
namespace {

struct Table {
  bool loaded = false;
  Drive drives[kDriveCount];
  int current = kDriveCount;         // 1-based
  std::vector<std::string> cwdHost;  // host components below the current drive's root
  int cwdError = 0;                  // why the working directory could not be found; 0 when it was
};

unsigned gVolumeInformationCalls = 0;

Table& table() {
  static Table* t = new Table;  // lives for the run; never destroyed, so no exit-order issue
  return *t;
}

std::string canonicalRoot(const std::string& path) {
  char buffer[PATH_MAX];
  std::string root = realpath(path.c_str(), buffer) ? std::string(buffer) : path;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

void splitHost(const std::string& path, std::vector<std::string>& out) {
  size_t pos = 0;
  while (pos < path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    if (next > pos) out.push_back(path.substr(pos, next - pos));
    pos = next + 1;
  }
}

// The drive (1 = A:) whose root holds the host path most closely, 0 when
// none does.
int holdingDrive(const Table& v, const std::string& host) {
  size_t best = 0;
  int drive = 0;
  for (int i = 0; i < kDriveCount; ++i) {
    const Drive& d = v.drives[i];
    if (!d.mapped) continue;
    const bool inside = d.root == "/" || host == d.root ||
                        (host.compare(0, d.root.size(), d.root) == 0 && host.size() > d.root.size() &&
                         host[d.root.size()] == '/');
    if (inside && d.root.size() + 1 > best) {
      best = d.root.size() + 1;
      drive = i + 1;
    }
  }
  return drive;
}

void loadDrives(Table& v) {
  v.loaded = true;
  v.drives[25] = {true, "/", true, false};
  if (const char* drivesText = std::getenv("QVELDRIVES")) {
    const std::string_view text(drivesText);
    std::string_view item;
    for (size_t pos = 0; ascii::nextToken(text, ";", pos, item);) {
      if (item.size() < 3 || item[1] != '=') continue;
      const char letter = ascii::upper(item[0]);
      if (letter < 'A' || letter > 'Z') continue;
      Drive drive;
      drive.mapped = true;
      const std::string_view rest = item.substr(2);
      const std::string_view path = rest.substr(0, rest.find(','));
      std::string_view option;
      for (size_t at = path.size(); ascii::nextToken(rest, ",", at, option);) {
        if (option == "nolfn") drive.longNames = false;
        if (option == "dosattrib") drive.dosAttrib = true;
      }
      if (path.empty()) continue;
      drive.root = canonicalRoot(std::string(path));
      v.drives[letter - 'A'] = drive;
    }
  }
  // Allocated by getcwd: a working directory deeper than PATH_MAX is still
  // found (the C library walks up through ".." when the kernel cannot say).
  // One that is gone stands for no directory; "/" only keeps the table whole.
  std::string host = "/";
  if (char* cwd = getcwd(nullptr, 0)) {
    host = cwd;
    std::free(cwd);
  } else {
    v.cwdError = errno;
  }
  // Z: is current when no root holds the working directory, at its root
  // then: a Z: mapped elsewhere than "/" says nothing of that directory.
  v.current = holdingDrive(v, host);
  if (v.current == 0) {
    v.current = 26;
    return;
  }
  const Drive& cur = v.drives[v.current - 1];
  splitHost(cur.root == "/" ? host : host.substr(cur.root.size()), v.cwdHost);
}

Table& loaded() {
  Table& v = table();
  if (!v.loaded) loadDrives(v);
  return v;
}

}  // namespace

const Drive* driveOf(int number) {
  Table& v = loaded();
  if (number < 1 || number > kDriveCount || !v.drives[number - 1].mapped) return nullptr;
  return &v.drives[number - 1];
}

int driveFromLetter(char c) {
  c = ascii::upper(c);
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : 0;
}

const std::vector<std::string>& currentHostComponents() { return loaded().cwdHost; }

void reloadDrives() {
  Table& v = table();
  v = Table();
  loadDrives(v);
}

bool volumeLabel(int drive, std::string& label) {
  const Drive* d = driveOf(drive);
  struct stat root;
  if (!d || stat(d->root.c_str(), &root) != 0) return false;
  DIR* dir = opendir("/dev/disk/by-label");
  if (!dir) return false;
  bool found = false;
  while (const dirent* e = readdir(dir)) {
    if (ascii::isDotName(e->d_name)) continue;
    struct stat st;
    if (fstatat(dirfd(dir), e->d_name, &st, 0) != 0 || !S_ISBLK(st.st_mode) || st.st_rdev != root.st_dev)
      continue;
    label = cp437::fromHost(unescapeUdevLabel(e->d_name));
    found = true;
    break;
  }
  closedir(dir);
  return found;
}

std::string dosLabelForm(std::string_view label) {
  std::string text(label.substr(0, 11));
  // DOS's label entry holds no dot of its own: the only one is the one put
  // after the eighth character, which readers of the entry drop again.
  std::replace(text.begin(), text.end(), '.', '_');
  if (text.size() > 8) text.insert(8, 1, '.');
  return text;
}

std::string unescapeUdevLabel(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
        std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
      out.push_back(static_cast<char>(std::strtoul(std::string(name.substr(i + 2, 2)).c_str(), nullptr, 16)));
      i += 3;
    } else {
      out.push_back(name[i]);
    }
  }
  return out;
}

unsigned volumeInformationCalls() { return gVolumeInformationCalls; }

}  // namespace view

int currentDrive() { return view::loaded().current; }

bool hostPathToType(const char* argument, char* out, size_t outSize, bool& folder) {
  struct stat found;
  if (argument == nullptr || argument[0] != '/' || stat(argument, &found) != 0) return false;
  const std::string host(argument);
  const int drive = view::holdingDrive(view::loaded(), host);
  if (drive == 0) return false;
  const std::string& root = view::loaded().drives[drive - 1].root;
  std::vector<std::string> names;
  view::splitHost(root == "/" ? host : host.substr(root.size()), names);
  std::string path = {static_cast<char>('A' + drive - 1), ':'};
  for (const std::string& name : names) path += '\\' + name;
  if (names.empty()) path += '\\';
  if (path.size() >= outSize) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  folder = S_ISDIR(found.st_mode);
  return true;
}

bool currentDirectoryFound(int& hostError) {
  hostError = view::loaded().cwdError;
  return hostError == 0;
}

bool getVolumeInformation(const char* rootName, uint16_t& fileSystemFlags) {
  ++view::gVolumeInformationCalls;
  if (!rootName || !rootName[0] || rootName[1] != ':') return false;
  const view::Drive* d = view::driveOf(view::driveFromLetter(rootName[0]));
  if (!d || !d->longNames) return false;
  fileSystemFlags = kLongNameSupportFlag;
  return true;
}

bool getDiskFreeSpace(int driveNumber, DiskSpace& space) {
  const view::Drive* d = view::driveOf(driveNumber);
  struct statvfs fs;
  if (!d || statvfs(d->root.c_str(), &fs) != 0) return false;
  space.freeBytes = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
  space.totalBytes = static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize;
  return true;
}

}  // namespace dos
