// Fixture trees for tests.
#include "tests/support/fixture_tree.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {
namespace {

void makeParents(const std::string& path) {
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
    mkdir(path.substr(0, pos).c_str(), 0755);
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  chmod(path, 0755);  // a directory made unreadable by a test
  return remove(path);
}

int unlockEntry(const char* path, const struct stat* st, int type, struct FTW*) {
  if (type == FTW_D || type == FTW_DNR || S_ISDIR(st->st_mode)) chmod(path, 0755);
  return 0;
}

}  // namespace

FixtureTree::FixtureTree(FixtureReach reach) {
  const char* tmp = std::getenv("TMPDIR");
  const bool ownTemp = reach == FixtureReach::owner && tmp && *tmp;
  std::string pattern = std::string(ownTemp ? tmp : "/tmp") + "/qvel-fixture-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  root_ = pattern;
  if (reach == FixtureReach::everyone && chmod(root_.c_str(), 0755) != 0) std::abort();
}

FixtureTree::~FixtureTree() {
  nftw(root_.c_str(), unlockEntry, 64, FTW_PHYS);
  nftw(root_.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS);
}

void FixtureTree::file(const std::string& relative, uint64_t size, time_t mtime, mode_t mode) {
  const std::string p = path(relative);
  makeParents(p);
  const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  if (size > 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) std::abort();
  close(fd);
  if (mtime) setTime(relative, mtime);
  chmod(p.c_str(), mode);
}

void FixtureTree::fileWithContent(const std::string& relative, const std::string& content, time_t mtime) {
  const std::string p = path(relative);
  makeParents(p);
  std::ofstream(p, std::ios::binary) << content;
  if (mtime) setTime(relative, mtime);
}

void FixtureTree::dir(const std::string& relative, time_t mtime, mode_t mode) {
  const std::string p = path(relative);
  makeParents(p + "/");
  mkdir(p.c_str(), 0755);
  if (mtime) setTime(relative, mtime);
  chmod(p.c_str(), mode);
}

void FixtureTree::symlink(const std::string& relative, const std::string& target) {
  const std::string p = path(relative);
  makeParents(p);
  if (::symlink(target.c_str(), p.c_str()) != 0) std::abort();
}

void FixtureTree::setTime(const std::string& relative, time_t mtime) {
  const timespec times[2] = {{mtime, 0}, {mtime, 0}};
  utimensat(AT_FDCWD, path(relative).c_str(), times, AT_SYMLINK_NOFOLLOW);
}

void FixtureTree::setMode(const std::string& relative, mode_t mode) { chmod(path(relative).c_str(), mode); }

time_t utcTime(int year, int month, int day, int hour, int minute, int second) {
  struct tm t = {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return timegm(&t);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace testing_support
