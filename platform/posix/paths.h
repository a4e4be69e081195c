// DOS paths of the file view: a typed path turned into its drive and
// absolute components, and components resolved to host directories and
// host names (rules in paths.cpp).
#pragma once

#include <string>
#include <vector>

namespace dos::view {

struct DosPath {
  int drive = 0;
  std::vector<std::string> components;  // absolute, "." and ".." applied
  bool trailingSeparator = false;
};

// Turns a DOS path into its absolute components. With keepLast, the last
// component is a search pattern and stays as typed. False for a drive that
// is no letter.
bool parseDosPath(const char* text, bool keepLast, DosPath& out);

// The host name in parentHost that a DOS component names. knownDirectory
// tells that the directory read itself showed a directory there (no link),
// so no stat needs to ask.
bool matchComponent(int drive, const std::string& parentHost, const std::string& component, std::string& host,
                    bool* knownDirectory = nullptr);

// The host directory of the first count components.
bool resolveDir(int drive, const std::vector<std::string>& components, size_t count, std::string& host);

// How often a folder's names were read to resolve a typed component (no
// snapshot kept of it) since the process started.
unsigned componentNameReads();

// Forgets the resolved directories and the DOS form of the current
// directory.
void resetPaths();

}  // namespace dos::view
