// The option parser over fuzzed argument vectors and QVELCMD presets. The
// input is cut at NUL bytes: the first field is QVELCMD (unset when empty),
// every further field one argument. Whatever the parser takes or refuses,
// the record it leaves must hold only what its fields can mean: every text
// ends inside its array and holds no control byte, every flag is one of its
// letters, and a parse that succeeded names an absolute upper-case
// directory; the empty input names the current directory. Parsing the same
// input again gives the same record.
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lister/app/arguments.h"
#include "lister/options/options.h"
#include "lister/output/channel.h"
#include "lister/output/stop.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

using fuzz_support::fail;

constexpr size_t kMaxArguments = 32;

// The way back from a run that would end: the paging prompt's Q and the
// out-of-memory stop both leave through the stop hook, which must return to
// the fuzzer instead of ending its process.
std::jmp_buf stopPoint;
void returnToFuzzer(RunEnd) { std::longjmp(stopPoint, 1); }

template <size_t N>
void checkText(const char (&field)[N], const char* name) {
  const void* end = std::memchr(field, '\0', N);
  if (!end) fail("text field without its NUL", name);
  for (const char* p = field; *p; ++p)
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) fail("control byte in a text field", name);
}

bool hasLowerCase(const char* text) {
  for (; *text; ++text)
    if (*text >= 'a' && *text <= 'z') return true;
  return false;
}

void checkRecord(const COptions& o, bool accepted, const std::string& input) {
  const char* flags[] = {
      &o.fullSizes,     &o.extendedColors,  &o.dirSizes,       &o.leftToRight,     &o.redirectable,
      &o.clearScreen,   &o.showHelp,        &o.showInfo,       &o.pauseOff,        &o.lowerCase,
      &o.ansiColors,    &o.subdirectories,  &o.showEmptyDirs,  &o.readOnlyInverse, &o.pauseAtEnd,
      &o.caseSensitive, &o.matchShortNames, &o.matchLongNames, &o.alwaysLongNames, &o.showFileList,
      &o.showVersion,   &o.forceDosCalls,   &o.minimumOutput,  &o.noTimestamp,     &o.makeBatch,
  };
  for (const char* flag : flags)
    if (*flag != 'Y' && *flag != 'N') fail("flag other than Y or N", input);
  if (static_cast<unsigned>(o.sortOrder) > static_cast<unsigned>(SortOrder::extension))
    fail("sort order", input);
  if (static_cast<unsigned>(o.layout) > static_cast<unsigned>(Layout::sixColumns))
    fail("column layout", input);

  checkText(o.attrFilter, "attrFilter");
  checkText(o.dateFilter, "dateFilter");
  checkText(o.sizeFilter, "sizeFilter");
  checkText(o.batchTemplate, "batchTemplate");
  checkText(o.dirPath, "dirPath");
  checkText(o.filePatterns, "filePatterns");
  checkText(o.driveSpec, "driveSpec");
  checkText(o.excludePatterns, "excludePatterns");

  for (const char* c = o.attrFilter; *c; ++c)
    if (!std::strchr("ADHRS-", *c)) fail("attribute filter letter", input);
  const size_t dateLength = std::strlen(o.dateFilter);
  if (dateLength != 0 && dateLength != 8 && dateLength != 13) fail("date filter length", input);
  const size_t sizeLength = std::strlen(o.sizeFilter);
  if (sizeLength != 0 && (sizeLength < 3 || sizeLength > 12)) fail("size filter length", input);

  if (!accepted) return;
  // A parse that succeeded has chosen the layout and the directory.
  if (!o.layoutDecided) fail("column choice left open", input);
  const char drive = o.driveSpec[0];
  if (drive < 'A' || drive > 'Z' || o.driveSpec[1] != ':' || o.driveSpec[2] != '\0') fail("drive", input);
  if (std::strncmp(o.dirPath, o.driveSpec, 2) != 0 || o.dirPath[2] != '\\') fail("directory's drive", input);
  const size_t pathLength = std::strlen(o.dirPath);
  if (o.dirPath[pathLength - 1] != '\\') fail("directory without its backslash", o.dirPath);
  if (hasLowerCase(o.dirPath)) fail("directory not upper case", o.dirPath);
  // A path whose directory part holds a wildcard ("A*\\") names no
  // directory and leaves no pattern; any other path leaves one.
  if (o.filePatterns[0] == '\0' && !std::strpbrk(o.dirPath, "*?")) fail("no file pattern", input);
  if (!isOn(o.caseSensitive) && (hasLowerCase(o.filePatterns) || hasLowerCase(o.excludePatterns)))
    fail("patterns not folded without /WC", input);
}

// One parse of the input's arguments into the record, as the program does it.
// Answers false also when the run was stopped through the hook.
COptions record;

bool parseOnce(std::vector<std::string>& arguments, bool& stopped) {
  std::vector<char*> argv;
  static char programName[] = "QVEL";
  argv.push_back(programName);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  startChannel();
  stopped = false;
  if (setjmp(stopPoint) != 0) {
    stopped = true;
    return false;
  }
  return parseAndResolve(record, static_cast<int>(argv.size() - 1), argv.data());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::discardOutput();
  fuzz_support::mapFixtureDrives();
  installStopHandler(returnToFuzzer);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> fields = fuzz_support::splitFields(data, size, '\0', kMaxArguments + 1);
  const std::string input = fuzz_support::escaped(std::string(reinterpret_cast<const char*>(data), size));
  if (fields[0].empty())
    unsetenv("QVELCMD");
  else
    setenv("QVELCMD", fields[0].c_str(), 1);
  std::vector<std::string> arguments(fields.begin() + 1, fields.end());

  bool stopped = false;
  const bool accepted = parseOnce(arguments, stopped);
  if (stopped) return 0;
  checkRecord(record, accepted, input);
  // No path at all lists the current directory, on a drive without long
  // names in its 8.3 form (the fixture's fx.1.Xbs).
  if (size == 0 && (!accepted || std::strcmp(record.dirPath, "W:\\FX~1.XBS\\") != 0 ||
                    std::strcmp(record.filePatterns, "*.*") != 0))
    fail("the current directory is not listed", std::string(record.dirPath) + record.filePatterns);
  const COptions first = record;

  bool stoppedAgain = false;
  const bool acceptedAgain = parseOnce(arguments, stoppedAgain);
  if (stoppedAgain || acceptedAgain != accepted || std::memcmp(&first, &record, sizeof first) != 0)
    fail("a second parse of the same input differs", input);
  return 0;
}
