// Subtree sizes of DOS directories: the DOS path resolved to its host
// directory, the bytes counted by tree_bytes, and with keepInner the totals
// of the directories inside (and beside) it kept until the walk asks, and
// so is what the count learned of each directory, within a budget, until
// the walk lists it: the listing then reads and examines none of it again.
#include "platform/posix/subtree.h"

#include <dirent.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos_services.h"
#include "platform/posix/host_directory.h"
#include "platform/posix/paths.h"
#include "platform/posix/snapshots.h"
#include "platform/posix/tree_bytes.h"

namespace dos {
namespace view {
namespace {

// Subtree totals already counted, by host path, until asked for.
std::unordered_map<std::string, uint64_t>& counted() {
  static auto* totals = new std::unordered_map<std::string, uint64_t>;  // never destroyed
  return *totals;
}

struct Learned {
  std::unordered_map<std::string, tree_bytes::LearnedDirectory> byPath;
  size_t bytes = 0;
};

Learned& learned() {
  static auto* kept = new Learned;  // never destroyed
  return *kept;
}

// The snapshot store asks here before it reads a directory.
bool takeLearned(const std::string& hostPath, tree_bytes::LearnedDirectory& out) {
  Learned& kept = learned();
  const auto known = kept.byPath.find(hostPath);
  if (known == kept.byPath.end()) return false;
  kept.bytes -= known->second.bytes();
  out = std::move(known->second);
  kept.byPath.erase(known);
  return true;
}

void keepLearned(std::vector<tree_bytes::LearnedDirectory>& directories) {
  Learned& kept = learned();
  for (tree_bytes::LearnedDirectory& d : directories) {
    kept.bytes += d.bytes();
    std::string path = d.hostPath;
    kept.byPath.insert_or_assign(std::move(path), std::move(d));
  }
  setLearnedSource(takeLearned);
}

}  // namespace

void resetSubtreeSizes() {
  counted().clear();
  learned().byPath.clear();
  learned().bytes = 0;
}

}  // namespace view

SubtreeCount subtreeSize(const char* directoryPath, bool keepInner, uint64_t& total, int& hostError) {
  std::unordered_map<std::string, uint64_t>& kept = view::counted();
  view::DosPath p;
  std::string host;
  if (!view::parseDosPath(directoryPath, false, p) ||
      !view::resolveDir(p.drive, p.components, p.components.size(), host))
    return SubtreeCount::noDirectory;
  if (const auto known = kept.find(host); known != kept.end()) {
    total = known->second;
    kept.erase(known);
    return SubtreeCount::counted;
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
    std::string sibling = host_directory::join(parentHost, parent->host(e));
    if (sibling != host && !kept.count(sibling)) roots.push_back(std::move(sibling));
  }
  // Only the walk of /S lists the directories counted; without it nothing
  // is learned.
  std::vector<tree_bytes::LearnedDirectory> learnedNow;
  const size_t used = view::learned().bytes;
  // The budget of what is kept for the listing of the walk: the directories
  // counted beyond it are read again when they are listed, so that memory
  // stays bounded however large the tree.
  const size_t budget = view::tuning().learnedBudget;
  const size_t room = budget > used ? budget - used : 0;
  std::vector<tree_bytes::Total> totals =
      tree_bytes::subtreeTotals(roots, keepInner, keepInner ? room : 0, learnedNow);
  // Out of descriptors or memory: the view gives up its descriptors and
  // the count is made once more by this thread alone, which needs one
  // descriptor and learns nothing. A total still incomplete then is no
  // size: it is neither given nor kept (a later call counts it again), so
  // a size that was not counted is never passed off as one.
  hostError = 0;
  if (tree_bytes::takeResourceFailure(hostError)) {
    view::releaseAllFds();
    learnedNow.clear();
    totals = tree_bytes::subtreeTotalsAlone(roots, keepInner);
    int again = 0;
    if (tree_bytes::takeResourceFailure(again)) hostError = again;
  }
  SubtreeCount result = SubtreeCount::notCounted;
  for (tree_bytes::Total& t : totals) {
    if (!t.complete) continue;
    if (t.hostPath == host) {
      total = t.bytes;
      result = SubtreeCount::counted;
    } else {
      kept[std::move(t.hostPath)] = t.bytes;
    }
  }
  view::keepLearned(learnedNow);
  return result;
}

}  // namespace dos
