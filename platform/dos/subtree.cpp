// Subtree sizes of DOS directories: the DOS path resolved to its host
// directory, the bytes counted by tree_bytes, and with keepInner the totals
// of the directories inside (and beside) it kept until the walk asks.
#include "platform/dos/subtree.h"

#include <dirent.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/paths.h"
#include "platform/dos/resources.h"
#include "platform/dos/snapshots.h"
#include "platform/dos_services.h"
#include "platform/host_directory.h"
#include "platform/tree_bytes.h"

namespace dos {
namespace view {
namespace {

// Subtree totals already counted, by host path, until asked for.
std::unordered_map<std::string, uint64_t>& counted() {
  static auto* totals = new std::unordered_map<std::string, uint64_t>;  // never destroyed
  return *totals;
}

}  // namespace

void resetSubtreeSizes() { counted().clear(); }

}  // namespace view

bool subtreeSize(const char* directoryPath, bool keepInner, uint64_t& total) {
  std::unordered_map<std::string, uint64_t>& kept = view::counted();
  view::DosPath p;
  std::string host;
  if (!view::parseDosPath(directoryPath, false, p) ||
      !view::resolveDir(p.drive, p.components, p.components.size(), host))
    return false;
  if (const auto known = kept.find(host); known != kept.end()) {
    total = known->second;
    kept.erase(known);
    return true;
  }
  // When the inner totals are kept, the walk will ask for every directory
  // beside this one as well: counting them in the same run keeps the
  // threads busy, and each still counts once.
  std::vector<std::string> roots{host};
  const size_t cut = host.rfind('/');
  const std::string parentHost = cut == 0 ? "/" : host.substr(0, cut);
  const view::Snapshot* parent =
      keepInner && !p.components.empty() ? view::keptSnapshot(p.drive, parentHost) : nullptr;
  for (size_t i = 0; parent && i < parent->entries.size(); ++i) {
    const view::SnapEntry& e = parent->entries[i];
    if (e.type != DT_DIR) continue;
    std::string sibling = host_directory::join(parentHost, e.host);
    if (sibling != host && !kept.count(sibling)) roots.push_back(std::move(sibling));
  }
  total = 0;
  std::vector<tree_bytes::Total> totals = tree_bytes::subtreeTotals(roots, keepInner);
  // Out of descriptors: the view gives up its own and the count is made
  // once more; a directory still unread then is recorded.
  int hostError = 0;
  if (tree_bytes::takeResourceFailure(hostError)) {
    view::releaseAllFds();
    totals = tree_bytes::subtreeTotals(roots, keepInner);
    if (tree_bytes::takeResourceFailure(hostError)) view::noteResourceFailure(hostError);
  }
  for (tree_bytes::Total& t : totals) {
    if (t.hostPath == host)
      total = t.bytes;
    else
      kept[std::move(t.hostPath)] = t.bytes;
  }
  return true;
}

}  // namespace dos
