// The batch writer over fuzzed templates, directories and names: every line
// it writes ends in one CR LF (the trailer's last line, which has none by
// design, apart), a line names its entry with each '%' of path and name
// doubled, and a listing gives exactly one line per entry besides "." and
// "..". The template comes through the /B switch and the names as the file
// view would give them (host text in CP437, entries under their 8.3
// aliases), so that the writer sees what a run would hand it; the file is
// written through the DOS view into the fixture drive and read back.
// Input: a flags byte, then NUL-separated fields: the template, a directory
// name, then the entries' host names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "lister/app/parse_options.h"
#include "lister/batch/batch.h"
#include "lister/files/dir_listing.h"
#include "lister/files/os_file.h"
#include "lister/options/options.h"
#include "platform/common/short_names.h"
#include "platform/cp437.h"
#include "platform/dos_services.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "tests/support/named_entry.h"

namespace {

using fuzz_support::fail;

constexpr size_t kMaxEntries = 24;

using FakeEntry = testing_support::NamedEntry;

std::string batchHostPath;

size_t countOf(const std::string& text, char c) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), c));
}

// Every CR is followed by LF and every LF follows a CR that follows no
// other CR; answers the lines, without their ends, and the text after the
// last line end.
std::vector<std::string> dosLines(const std::string& text, std::string& rest, const std::string& what) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) fail("CR without its LF", what);
    if (text[i] == '\n') {
      if (i == 0 || text[i - 1] != '\r') fail("LF without its CR", what);
      if (i >= 2 && text[i - 2] == '\r') fail("a line ends in CR CR LF", what);
      lines.push_back(text.substr(start, i - 1 - start));
      start = i + 1;
    }
  }
  rest = text.substr(start);
  return lines;
}

std::string readBack(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("the batch file was not written", path);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return text;
}

// One line of writeBatchLine: a single line, and every '%' of the path and
// the name doubled while those of the template stay as typed.
void checkLine(const COptions& options, const std::string& path, const FakeEntry& entry, bool quoted) {
  std::string text;
  writeBatchLine(text, options, path.c_str(), entry, quoted);
  const std::string what = std::string(options.batchTemplate) + " | " + path + entry.shortName();
  std::string rest;
  if (dosLines(text, rest, what).size() != 1 || !rest.empty()) fail("not exactly one line", what);
  const size_t percents =
      countOf(options.batchTemplate, '%') + 2 * (countOf(path, '%') + countOf(entry.shortName(), '%'));
  if (countOf(text, '%') != percents) fail("a '%' of the path or the name not doubled", what);
  const std::string named = std::string(quoted ? "\"" : "") + path + entry.shortName();
  std::string doubled;
  for (const char c : named) {
    if (c == '%') doubled += '%';
    doubled += c;
  }
  if (text.find(doubled) == std::string::npos) fail("the line does not name its entry", what);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::discardOutput();
  const std::string& root = fuzz_support::mapFixtureDrives();
  const std::string out = root + "/OUT";
  if (::mkdir(out.c_str(), 0755) != 0) fail("batch directory", out);
  setenv("QVELBATCH", "C:\\OUT\\B.BAT", 1);
  batchHostPath = out + "/B.BAT";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::vector<std::string> fields = fuzz_support::splitFields(data + 1, size - 1, '\0', kMaxEntries + 2);
  fields.resize(std::max<size_t>(fields.size(), 2));

  COptions options;
  setDefaultOptions(options);
  // The template as the switch takes it: host text, upper-cased, at most
  // 40 characters.
  const std::string switchText =
      "/B" + cp437::fromHost(fields[0]).substr(0, sizeof options.batchTemplate - 1);
  ArgumentRefusal refusal;
  if (!parseArgument(options, refusal, switchText.c_str()))
    fail("a template of 40 characters refused", switchText);

  // The directory: the drive's root, a directory of the fixture, or one
  // named by the input (upper case, as the parser leaves a path).
  std::string directory = cp437::fromHost(fields[1]).substr(0, 64);
  for (char& c : directory) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '\\' || c == '/') c = '_';
  }
  static const char* const kDirectories[] = {"C:\\", "C:\\DOCS\\", "C:\\LONG DIRECTORY\\", nullptr};
  const char* fixed = kDirectories[flags & 3];
  std::string path = fixed ? fixed : "C:\\" + directory + (directory.empty() ? "" : "\\");
  if (path == "C:\\OUT\\") path = "C:\\";  // never the batch file's own directory
  std::snprintf(options.dirPath, sizeof options.dirPath, "%s", path.c_str());
  std::snprintf(options.filePatterns, sizeof options.filePatterns, "*.*");
  options.makeBatch = 'Y';
  if (flags & 4) options.subdirectories = 'Y';
  if (flags & 8) options.forceDosCalls = 'Y';

  // The entries of one directory under their aliases, in the input's order
  // (any sort order may stand), "." and ".." first when the flags say so.
  std::set<std::string> unique;
  for (size_t i = 2; i < fields.size(); ++i)
    if (!fields[i].empty() && fields[i] != "." && fields[i] != "..") unique.insert(fields[i].substr(0, 255));
  const std::vector<std::string> hostNames(unique.begin(), unique.end());
  const std::vector<std::string> aliases = dos::view::assignAliases(hostNames);
  // The walk of /S reports the directories below the start under the path
  // it grows from the start and their aliases.
  std::string listingPath = path;
  if ((flags & 32) && !aliases.empty() && path + aliases[0] + "\\" != "C:\\OUT\\")
    listingPath = path + aliases[0] + "\\";

  CDirListing listing;
  size_t expectedLines = 0;
  const auto add = [&](FakeEntry* entry) {
    if (listing.entries.tail())
      listing.entries.insertAfter(listing.entries.tail(), entry, nullptr);
    else
      listing.entries.pushFront(entry, nullptr);
    ++listing.entryCount;
  };
  if (flags & 16) {
    add(new FakeEntry(".", true));
    add(new FakeEntry("..", true));
  }
  for (size_t i = 0; i < hostNames.size(); ++i) {
    const bool directoryEntry = (hostNames[i].size() + i) % 3 == 0;
    auto* entry = new FakeEntry(aliases[i], directoryEntry, cp437::fromHost(hostNames[i]));
    checkLine(options, listingPath, *entry, false);
    checkLine(options, listingPath, *entry, true);
    add(entry);
    ++expectedLines;
  }

  // The whole file: header, one line per entry, trailer.
  BatchFileState state;
  if (!writeBatchEntries(state, options, listing, listingPath.c_str()))
    fail("the batch file could not be opened");
  finishBatchFile(state);
  listing.entries.clear();
  const std::string text = readBack(batchHostPath);
  ::unlink(batchHostPath.c_str());

  const std::string what = switchText + " | " + listingPath;
  std::string rest;
  const std::vector<std::string> lines = dosLines(text, rest, what);
  if (rest.compare(0, 5, "ECHO ") != 0 || rest.size() < 18 ||
      rest.compare(rest.size() - 18, 18, "Batch file ending.") != 0)
    fail("the file does not end in the trailer's last line", rest);
  const auto headerEnd = std::find(lines.begin(), lines.end(), "@ECHO ON");
  if (headerEnd == lines.end()) fail("no end of the header", what);
  if (lines.size() < 2 || lines[lines.size() - 2] != "@ECHO OFF" || !lines.back().empty())
    fail("no trailer", what);
  const size_t entryLines = static_cast<size_t>(lines.end() - headerEnd) - 3;
  if (entryLines != expectedLines)
    fail("not one line per entry",
         what + " gave " + std::to_string(entryLines) + " for " + std::to_string(expectedLines));
  return 0;
}
