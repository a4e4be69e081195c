// The command line and the QVELCMD presets into the option record: one parser
// for both sources, the path argument turned into directory, patterns and
// drive, and every argument error in its three-line report.
#include "lister/app/parse_options.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "lister/files/os_file.h"
#include "lister/files/search.h"
#include "lister/output/channel.h"
#include "lister/output/paging.h"
#include "lister/select/sort.h"
#include "platform/ascii.h"
#include "platform/dos_services.h"
#include "platform/environment.h"
#include "shared/display_settings.h"

namespace {

// DOS's own limit for a full path: the buffer of the path-forming service.
constexpr size_t kPathBufferSize = 256;

bool pathGiven = false;

const char kColumnMessage[] = "Only 0, 1, 2, 3, 4, and 6 column displays are supported.";
const char kDirSizeMessage[] = "Directory size option does not take extra parameters.";
const char kWin32Message[] = "Valid Win32 options are A, C, S, L, or B.";
const char kUnrecognizedMessage[] = "Unrecognized parameter.";
const char kOnePathMessage[] = "Only one directory path may be passed in at a time.";
const char kSizeTooBigMessage[] = "Size too big.  Maximum size is 4,294,967,295.";
const char kNonNumericMessage[] = "Number portion of size filter contains non-numeric input.";
const char kExcludeTooLongMessage[] = "Exclusion list too long.  Limit is 256 characters.";
const char kPathTooLongMessage[] = "Path too long.  Limit is 255 characters, also in 8.3 form.";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (!isDigit(text[i])) return false;
  return true;
}

bool isFilterOperator(const char* text) {
  static const char* const operators[] = {"GT", "GE", "LT", "LE", "EQ"};
  for (const char* op : operators)
    if (text[0] == op[0] && text[1] == op[1]) return true;
  return false;
}

// A switch of the on/off kind: on alone, off with an O right after its letters.
char onOff(char suffix) { return suffix == 'O' ? 'N' : 'Y'; }

void copyText(char* field, size_t fieldSize, const char* text) {
  std::snprintf(field, fieldSize, "%s", text);
}

void setColumns(COptions& options, char digit) {
  const LayoutRow* row = layoutForDigit(digit);
  if (row == nullptr) return;
  options.layout = row->layout;
  options.layoutDecided = true;
}

bool parseWin32Switch(COptions& options, const std::string& token) {
  const char* rest = token.c_str() + 3;
  switch (token[2]) {
    case 'A':
      options.alwaysLongNames = onOff(*rest);
      return true;
    case 'C':
      options.caseSensitive = onOff(*rest);
      return true;
    case 'D':
      options.forceDosCalls = onOff(*rest);
      return true;
    case 'B':
      options.matchShortNames = 'Y', options.matchLongNames = 'Y';
      return true;
    case 'L':
      options.matchShortNames = 'N', options.matchLongNames = 'Y';
      return true;
    case 'S':
      options.matchShortNames = 'Y', options.matchLongNames = 'N';
      return true;
    case 'V':
      return true;  // accepted for compatibility; changes nothing
    default:
      reportBadArgument(kWin32Message, token.c_str());
      return false;
  }
}

bool parseDirectorySwitch(COptions& options, const std::string& token) {
  const char* text = token.c_str() + 2;
  if (*text == '\0') {
    options.dirSizes = 'Y';
    return true;
  }
  if (*text == 'O' && text[1] == '\0') {
    options.dirSizes = 'N';
    return true;
  }
  if (isDigit(*text) || *text == 'E' || *text == 'G' || *text == 'L') return parseDateFilter(options, text);
  reportBadArgument(kDirSizeMessage, token.c_str());
  return false;
}

bool parseSubdirectorySwitch(COptions& options, const std::string& token) {
  const char* text = token.c_str() + 2;
  switch (*text) {
    case 'A':
      options.subdirectories = onOff(text[1]);
      options.showEmptyDirs = onOff(text[1]);
      return true;
    case 'O':
      options.subdirectories = 'N';
      options.showEmptyDirs = 'Y';
      return true;
    case 'E':
    case 'G':
    case 'L':
      return parseSizeFilter(options, text);
    default:
      options.subdirectories = 'Y';
      options.showEmptyDirs = 'N';
      return true;
  }
}

bool parseSwitch(COptions& options, std::string token) {
  if (token[1] != '!') ascii::upperInPlace(token);
  const char* text = token.c_str() + 2;
  const char suffix = token.size() > 2 ? token[2] : '\0';
  switch (token[1]) {
    case '!':
      // The field holds 256 characters; a longer list is refused rather than cut.
      if (std::strlen(text) >= sizeof options.excludePatterns) {
        reportBadArgument(kExcludeTooLongMessage, text);
        return false;
      }
      copyText(options.excludePatterns, sizeof options.excludePatterns, text);
      return true;
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '6':
      setColumns(options, token[1]);
      return true;
    case '5':
    case '7':
    case '8':
    case '9':
      reportBadArgument(kColumnMessage, token.c_str());
      return false;
    case '?':
    case 'H':
      options.showHelp = onOff(suffix);
      return true;
    case 'A':
      return parseAttributeFilter(options, text);
    case 'B':
      if (suffix == 'O') {
        options.makeBatch = 'N';
        return true;
      }
      if (!parseBatchTemplate(options, text)) return false;
      options.makeBatch = 'Y';
      return true;
    case 'C':
      options.clearScreen = onOff(suffix);
      return true;
    case 'D':
      return parseDirectorySwitch(options, token);
    case 'E':
      options.readOnlyInverse = suffix == 'O' ? 'Y' : 'N';
      return true;
    case 'F':
      options.fullSizes = onOff(suffix);
      return true;
    case 'I':
      options.showInfo = onOff(suffix);
      return true;
    case 'J':
      options.showFileList = onOff(suffix);
      return true;
    case 'L':
      if (suffix == 'R')
        options.leftToRight = onOff(token[3]);
      else
        options.lowerCase = onOff(suffix);
      return true;
    case 'M':
      options.minimumOutput = onOff(suffix);
      return true;
    case 'N':
      options.ansiColors = onOff(suffix);
      return true;
    case 'O':
      return parseSortOrder(options, text);
    case 'P':
      options.pauseOff = onOff(suffix);
      return true;
    case 'R':
      options.redirectable = onOff(suffix);
      return true;
    case 'S':
      return parseSubdirectorySwitch(options, token);
    case 'T':
      options.noTimestamp = onOff(suffix);
      return true;
    case 'W':
      return parseWin32Switch(options, token);
    case 'X':
      options.extendedColors = onOff(suffix);
      return true;
    case 'Z':
      options.pauseAtEnd = onOff(suffix);
      return true;
    default:
      reportBadArgument(kUnrecognizedMessage, token.c_str());
      return false;
  }
}

// The entry that the directory test found must not leave a long-name search
// open. findFirstEntry chose its service from /WD and the listed drive, so
// the same two facts tell which kind of entry came back.
void endDirectoryTest(const COptions& options, COSFile* entry) {
  if (!isOn(options.forceDosCalls) && longNameSupport(options.driveSpec))
    static_cast<CVfatFile*>(entry)->closeSearch();
  delete entry;
}

bool namesDirectory(const COptions& options, const char* absolutePath, const char* typed) {
  if (std::strpbrk(absolutePath, "*?")) return false;
  const size_t length = std::strlen(absolutePath);
  if (length > 0 && absolutePath[length - 1] == '\\') return true;
  const size_t typedLength = std::strlen(typed);
  if (typedLength > 0 && (typed[typedLength - 1] == '\\' || typed[typedLength - 1] == '/')) return true;
  // Where the listing's searches are long-name ones, the path is resolved as
  // the walk resolves it, an exact host name first; a search would take the
  // first entry in byte order that matches it ignoring case, and would read
  // the whole parent directory to find it.
  if (!isOn(options.forceDosCalls) && longNameSupport(options.driveSpec)) {
    uint8_t attributes = 0;
    return dos::getFileAttributes(absolutePath, attributes) && (attributes & dos::kAttrDirectory) != 0;
  }
  COSFile* entry = findFirstEntry(options, absolutePath);
  if (!entry) return false;
  const bool directory = entry->isDirectory() != 0;
  endDirectoryTest(options, entry);
  return directory;
}

}  // namespace

void resetPathGiven() { pathGiven = false; }

void reportBadArgument(const char* message, const char* offending) {
  const DisplaySettingsBlock& settings = displaySettings();
  endLine();
  setColor(settings.directoryColor, false);
  // Printed in pieces so that an offending text of any length is shown whole.
  printText("\"");
  printText(offending);
  printText("\" is invalid.");
  endLine();
  setColor(settings.directoryColor, false);
  printText(message);
  endLine();
  setColor(settings.textColor, false);
  printText("Use the /H option for help.");
  endLine();
}

bool isValidDate(const char* text) {
  // Checked one character at a time, so a short text stops at its NUL.
  for (int i = 0; i < 6; ++i)
    if (!isDigit(text[i])) return false;
  const int month = (text[0] - '0') * 10 + (text[1] - '0');
  const int day = (text[2] - '0') * 10 + (text[3] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool parseAttributeFilter(COptions& options, const char* text) {
  const size_t length = std::strlen(text);
  if (length >= sizeof options.attrFilter) {
    reportBadArgument("Too many attribute filters.", text);
    return false;
  }
  if (length == 0) return true;  // keeps a preset filter
  options.attrFilter[0] = '\0';
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '-') {
      if (i > 0 && text[i - 1] == '-') {
        reportBadArgument("Improper use of exclusion flag (-).", text);
        return false;
      }
    } else if (!std::strchr("ADHRS", c)) {
      reportBadArgument("Attribute filters should consist only of D,H,S,R,A, and -.", text);
      return false;
    }
    options.attrFilter[i] = c;
    options.attrFilter[i + 1] = '\0';
  }
  return true;
}

bool parseDateFilter(COptions& options, const char* text) {
  const size_t length = std::strlen(text);
  if (length != 8 && length != 13) {
    reportBadArgument("Date filter format is XXMMDDYY (XX=GT,GE,LT,LE,EQ) or MMDDYY,MMDDYY for ranges.",
                      text);
    return false;
  }
  if (isDigit(text[0])) {
    if (text[6] != ',') {
      reportBadArgument("Date filter range should be in form: MMDDYY,MMDDYY.", text);
      return false;
    }
    if (!isValidDate(text)) {
      reportBadArgument("First date in MMDDYY,MMDDYY range is invalid.", text);
      return false;
    }
    if (!isValidDate(text + 7)) {
      reportBadArgument("Second date in MMDDYY,MMDDYY range is invalid.", text);
      return false;
    }
  } else {
    if (!isFilterOperator(text)) {
      reportBadArgument("Date filter operator invalid.  Use GT,GE,LT,LE,EQ, or range MMDDYY,MMDDYY.", text);
      return false;
    }
    if (!isValidDate(text + 2)) {
      reportBadArgument("Date must be MMDDYY format.", text);
      return false;
    }
  }
  copyText(options.dateFilter, sizeof options.dateFilter, text);
  return true;
}

bool parseSizeFilter(COptions& options, const char* text) {
  const size_t length = std::strlen(text);
  if (length > 12) {
    reportBadArgument("Size too large.  Maximum size is 4,294,967,295.", text);
    return false;
  }
  if (length < 3) {
    reportBadArgument("Filter should be in the form of op#####[K,M].", text);
    return false;
  }
  if (!isFilterOperator(text)) {
    reportBadArgument("Size filter format is op####[K,M] where op is GT,GE,LT,LE, or EQ.", text);
    return false;
  }
  const char last = text[length - 1];
  size_t digits = length - 2;
  uint32_t limit = 4294967295u;
  if (last == 'K' || last == 'M') {
    digits = length - 3;
    limit = last == 'K' ? 4294967u : 4294u;  // times 1,000 or 1,000,000 stays within 32 bits
    if (digits == 0) {
      reportBadArgument("No numeric size information specified.", text);
      return false;
    }
  } else if (!isDigit(last)) {
    reportBadArgument("Size filter may end only with a digit, K, or M.", text);
    return false;
  }
  const std::string number(text + 2, digits);
  if (!allDigits(number.c_str(), digits)) {
    reportBadArgument(kNonNumericMessage, number.c_str());
    return false;
  }
  // At most ten digits fit the field; compare those as text so that the
  // conversion below cannot overflow.
  if (digits == 10 && number.compare("4294967295") > 0) {
    reportBadArgument(kSizeTooBigMessage, text);
    return false;
  }
  uint64_t value = 0;
  for (char c : number) value = value * 10 + static_cast<uint64_t>(c - '0');
  if (value > limit) {
    reportBadArgument(kSizeTooBigMessage, text);
    return false;
  }
  copyText(options.sizeFilter, sizeof options.sizeFilter, text);
  return true;
}

bool parseSortOrder(COptions& options, const char* text) {
  char letter = text[0];
  options.sortReversed = false;
  if (letter == '-') {
    options.sortReversed = true;
    letter = text[1];
  }
  if (!sortOrderForLetter(letter, options.sortOrder)) {
    reportBadArgument("Invalid sort order option.  Use /O followed by N,S,D,G, or E.", text);
    return false;
  }
  return true;
}

bool parseBatchTemplate(COptions& options, const char* text) {
  if (std::strlen(text) >= sizeof options.batchTemplate) {
    reportBadArgument("Batch file template information too long.  Limit is 40 characters.", text);
    return false;
  }
  copyText(options.batchTemplate, sizeof options.batchTemplate, text);
  return true;
}

bool setListPath(COptions& options, const char* path) {
  // DOS forms the full path in a buffer of its own size; a path that does not
  // fit even in its 8.3 form is refused, never cut.
  char absolute[kPathBufferSize];
  if (!dos::fullPath(*path ? path : ".", absolute, sizeof absolute) || std::strlen(absolute) < 2) {
    reportBadArgument(kPathTooLongMessage, *path ? path : ".");
    return false;
  }
  copyText(options.driveSpec, sizeof options.driveSpec, std::string(absolute, 2).c_str());
  ascii::upperInPlace(options.driveSpec);

  if (namesDirectory(options, absolute, path)) {
    copyText(options.filePatterns, sizeof options.filePatterns, "*.*");
    const size_t length = std::strlen(absolute);
    std::snprintf(options.dirPath, sizeof options.dirPath, absolute[length - 1] == '\\' ? "%s" : "%s\\",
                  absolute);
  } else {
    // The file name and extension stay together, which keeps a comma-separated
    // pattern list such as *.CPP,*.H whole.
    const char* lastSeparator = std::strrchr(absolute, '\\');
    const char* name = lastSeparator ? lastSeparator + 1 : absolute + 2;
    copyText(options.filePatterns, sizeof options.filePatterns, name);
    copyText(options.dirPath, sizeof options.dirPath,
             std::string(absolute, static_cast<size_t>(name - absolute)).c_str());
  }
  // The walk takes the path as typed, so that an exact host name is found
  // first (Proj beside PROJ); the heading shows it in upper case.
  copyText(options.walkPath, sizeof options.walkPath, options.dirPath);
  ascii::upperInPlace(options.dirPath);

  if (!options.layoutDecided) {
    if (longNameSupport(options.driveSpec)) options.layout = Layout::automatic;
    options.layoutDecided = true;
  }
  return true;
}

bool parseArgument(COptions& options, const char* token) {
  // The GNU-style entry points count only as whole arguments, in lower case
  // as typed: every other text keeps its DOS meaning (--HELP is a path).
  // Each sets its request where it stands, as /H does, so that what comes
  // before and after it acts as around a DOS switch.
  if (std::strcmp(token, "--help") == 0) {
    options.showHelp = 'Y';
    return true;
  }
  if (std::strcmp(token, "--version") == 0) {
    options.showVersion = 'Y';
    return true;
  }
  if (token[0] != '/') {
    if (pathGiven) {
      reportBadArgument(kOnePathMessage, token);
      return false;
    }
    // A path that is refused is not taken, so that a later one may still be.
    if (!setListPath(options, token)) return false;
    pathGiven = true;
    return true;
  }
  return parseSwitch(options, token);
}

bool parseOptions(COptions& options, int argc, char** argv) {
  setDefaultOptions(options);
  // Each report goes out in the mode of the arguments before it.
  selectOutput(options);

  // Presets are split at blanks only: a double quote is an ordinary character.
  std::string presets;
  if (environment::get("QVELCMD", presets)) {
    size_t position = 0;
    std::string_view token;
    while (ascii::nextToken(presets, " ", position, token)) {
      if (parseArgument(options, std::string(token).c_str())) {
        selectOutput(options);
        continue;
      }
      setColor(11, false);
      endLine();
      printText("*** Environment variable QVELCMD has INVALID default options.  ***");
      endLine();
      printText("*** QVELCMD var takes same params as QVEL.EXE use /H for help. ***");
      endLine();
      printText("*** WARNING: Some or all default options ignored.              ***");
      endLine();
      endLine();
      break;
    }
  }

  for (int i = 1; i < argc; ++i) {
    if (!parseArgument(options, environment::argument(argv[i]).c_str())) return false;
    selectOutput(options);
  }

  if (!isOn(options.caseSensitive)) {
    ascii::upperInPlace(options.excludePatterns);
    ascii::upperInPlace(options.filePatterns);
  }
  if (options.driveSpec[0] == '\0' && !setListPath(options, "")) return false;
  return true;
}
