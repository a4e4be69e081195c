// The shared setup of the fuzz targets, over POSIX directly: a test
// harness, not a part of the programs.
#include "tests/fuzz/support/fuzz_support.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/dos_services.h"

namespace fuzz_support {

void discardOutput() {
  // TIOCNOTTY on the terminal detaches the process from it; a session
  // leader would hang up its whole session instead, so it keeps the
  // terminal (libFuzzer is never started as one from a shell or CI).
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0) {
    if (getsid(0) != getpid()) ioctl(tty, TIOCNOTTY);
    ::close(tty);
  }
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    ::close(null);
  }
}

namespace {

void makeFile(const std::string& path, const char* content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("fixture file", path);
  for (const char* p = content; *p;) {
    const ssize_t n = ::write(fd, p, std::string_view(p).size());
    if (n <= 0) fail("fixture write", path);
    p += n;
  }
  ::close(fd);
}

void makeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0) fail("fixture directory", path);
}

std::string fixtureRoot;

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

void removeFixture() {
  if (!fixtureRoot.empty()) nftw(fixtureRoot.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

const std::string& mapFixtureDrives() {
  static const std::string root = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvel-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) fail("fixture root", pattern);
    const std::string& r = pattern;
    makeFile(r + "/README.TXT", "read me\n");
    makeFile(r + "/Annual Report 1997.doc", "report\n");
    makeFile(r + "/50%.txt", "half\n");
    makeFile(r + "/.profile", "profile\n");
    makeDirectory(r + "/DOCS");
    makeFile(r + "/DOCS/A.TXT", "a\n");
    makeDirectory(r + "/Long Directory");
    makeFile(r + "/Long Directory/b.c", "b\n");
    const std::string work = r + "/Long Directory/fx.1.Xbs";
    makeDirectory(work);
    makeFile(work + "/c.txt", "c\n");
    const std::string drives = "C=" + r + ";D=" + r + ",nolfn;W=" + r + "/Long Directory,nolfn;Z=" + r;
    setenv("QVELDRIVES", drives.c_str(), 1);
    fixtureRoot = r;
    std::atexit(removeFixture);
    // The DOS view reads the working directory once, with its drive table:
    // the table is loaded in the fixture's own folder, so that no run
    // depends on the folder it was started from, and the process goes back
    // there, where libFuzzer finds the paths it was given.
    const int home = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (home < 0 || ::chdir(work.c_str()) != 0) fail("fixture working directory", work);
    dos::currentDrive();
    if (::fchdir(home) != 0) fail("return to the starting folder");
    ::close(home);
    return pattern;
  }();
  return root;
}

std::vector<std::string> splitFields(const uint8_t* data, size_t size, char separator, size_t limit) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == separator && fields.size() < limit)
      fields.emplace_back();
    else
      fields.back().push_back(c);
  }
  return fields;
}

bool checkKnownFaults() {
  static const bool on = std::getenv("QVEL_FUZZ_KNOWN_FAULTS") != nullptr;
  return on;
}

std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out.push_back(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

void fail(const char* check, std::string_view detail) {
  std::fprintf(stderr, "\n*** fuzz check failed: %s\n", check);
  if (!detail.empty()) std::fprintf(stderr, "    %s\n", escaped(detail).c_str());
  std::abort();
}

}  // namespace fuzz_support
