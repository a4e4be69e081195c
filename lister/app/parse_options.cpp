// The command line and the QVELCMD presets into the option record: one parser
// for both sources, which prints nothing and reads no disk. Its refusals come
// back as reports for the run to print; the path comes back as typed, for
// the step that resolves it.
#include "lister/app/parse_options.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "lister/app/listed_path.h"
#include "lister/select/sort.h"
#include "platform/ascii.h"
#include "platform/environment.h"

// The parsers of the switches that take a text.
bool parseAttributeFilter(COptions& options, ArgumentRefusal& refusal, const char* text);
bool parseDateFilter(COptions& options, ArgumentRefusal& refusal, const char* text);
bool parseSizeFilter(COptions& options, ArgumentRefusal& refusal, const char* text);
bool parseSortOrder(COptions& options, ArgumentRefusal& refusal, const char* text);
bool parseBatchTemplate(COptions& options, ArgumentRefusal& refusal, const char* text);

namespace {

const char kColumnMessage[] = "Only 0, 1, 2, 3, 4, and 6 column displays are supported.";
const char kDirSizeMessage[] = "Directory size option does not take extra parameters.";
const char kWin32Message[] = "Valid Win32 options are A, C, S, L, or B.";
const char kUnrecognizedMessage[] = "Unrecognized parameter.";
const char kOnePathMessage[] = "Only one directory path may be passed in at a time.";
const char kSizeTooBigMessage[] = "Size too big.  Maximum size is 4,294,967,295.";
const char kNonNumericMessage[] = "Number portion of size filter contains non-numeric input.";
const char kExcludeTooLongMessage[] = "Exclusion list too long.  Limit is 256 characters.";

// Returns false so that a parser can record its refusal and leave in one statement. The message is
// kept as a pointer and must have static storage; the offending text is held as a string of its
// own, so a caller may pass the text of a local one.
bool refuse(ArgumentRefusal& refusal, const char* message, const char* offending) {
  refusal.message = message;
  refusal.offending = offending;
  return false;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True for a length of zero, so a caller that needs at least one digit checks for that itself.
bool allDigits(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (!isDigit(text[i])) return false;
  return true;
}

// Looks at the first two characters only, in upper case; what follows them is the caller's to
// check. A text of one character fails at its NUL.
bool isFilterOperator(const char* text) {
  static const char* const operators[] = {"GT", "GE", "LT", "LE", "EQ"};
  for (const char* op : operators)
    if (text[0] == op[0] && text[1] == op[1]) return true;
  return false;
}

// A switch of the on/off kind: on alone, off with an O right after its letters.
char onOff(char suffix) { return suffix == 'O' ? 'N' : 'Y'; }

// A text too long for the field would be cut without a sign, so the parsers check the length
// before they copy.
void copyText(char* field, size_t fieldSize, const char* text) {
  std::snprintf(field, fieldSize, "%s", text);
}

// A digit without a row leaves the layout as it was. Setting layoutDecided keeps resolveListedPath
// from replacing the choice with the automatic layout.
void setColumns(COptions& options, char digit) {
  const LayoutRow* row = layoutForDigit(digit);
  if (row == nullptr) return;
  options.layout = row->layout;
  options.layoutDecided = true;
}

// Only the A, C and D forms take an O for off. B, L and S are three settings of one pair of
// fields, so the last one given wins.
bool parseWin32Switch(COptions& options, ArgumentRefusal& refusal, const std::string& token) {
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
      return refuse(refusal, kWin32Message, token.c_str());
  }
}

bool parseDirectorySwitch(COptions& options, ArgumentRefusal& refusal, const std::string& token) {
  const char* text = token.c_str() + 2;
  if (*text == '\0') {
    options.dirSizes = 'Y';
    return true;
  }
  if (*text == 'O' && text[1] == '\0') {
    options.dirSizes = 'N';
    return true;
  }
  // A digit starts a date range and E, G or L starts a comparison, so /DGT013199 sets the date
  // filter and leaves dirSizes alone.
  if (isDigit(*text) || *text == 'E' || *text == 'G' || *text == 'L')
    return parseDateFilter(options, refusal, text);
  return refuse(refusal, kDirSizeMessage, token.c_str());
}

// Both fields are set together in each form without a size filter, so that a later /S form fully
// replaces an earlier or preset one: /S gives Y and N, /SA gives Y and Y, /SAO gives N and N, /SO
// gives N and Y.
bool parseSubdirectorySwitch(COptions& options, ArgumentRefusal& refusal, const std::string& token) {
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
      return parseSizeFilter(options, refusal, text);
    // Any other letter, or none, counts as a plain /S and is not refused.
    default:
      options.subdirectories = 'Y';
      options.showEmptyDirs = 'N';
      return true;
  }
}

bool parseSwitch(COptions& options, ArgumentRefusal& refusal, std::string token) {
  // An exclusion list keeps its case here, because a /WC that makes case count may still follow;
  // parseCommandLine raises it at the end if none did.
  if (token[1] != '!') ascii::upperInPlace(token);
  const char* text = token.c_str() + 2;
  // For a token of two characters the suffix is NUL, which onOff takes as on. Any suffix but O
  // means on as well, so extra letters are not refused here.
  const char suffix = token.size() > 2 ? token[2] : '\0';
  switch (token[1]) {
    case '!':
      // The field holds 256 characters; a longer list is refused rather than cut.
      if (std::strlen(text) >= sizeof options.excludePatterns) {
        return refuse(refusal, kExcludeTooLongMessage, text);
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
      return refuse(refusal, kColumnMessage, token.c_str());
    case '?':
    case 'H':
      options.showHelp = onOff(suffix);
      return true;
    case 'A':
      return parseAttributeFilter(options, refusal, text);
    case 'B':
      if (suffix == 'O') {
        options.makeBatch = 'N';
        return true;
      }
      // The template is stored first, so a refused one does not turn the batch file on.
      if (!parseBatchTemplate(options, refusal, text)) return false;
      options.makeBatch = 'Y';
      return true;
    case 'C':
      options.clearScreen = onOff(suffix);
      return true;
    case 'D':
      return parseDirectorySwitch(options, refusal, token);
    case 'E':
      // The reverse of its neighbours: /E alone clears the field and /EO sets it.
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
      // /LR is a switch of its own, so its O stands one place further on: /LRO turns leftToRight
      // off, while /LO turns lowerCase off.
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
      return parseSortOrder(options, refusal, text);
    case 'P':
      options.pauseOff = onOff(suffix);
      return true;
    case 'R':
      options.redirectable = onOff(suffix);
      return true;
    case 'S':
      return parseSubdirectorySwitch(options, refusal, token);
    case 'T':
      options.noTimestamp = onOff(suffix);
      return true;
    case 'W':
      return parseWin32Switch(options, refusal, token);
    case 'X':
      options.extendedColors = onOff(suffix);
      return true;
    case 'Z':
      options.pauseAtEnd = onOff(suffix);
      return true;
    default:
      return refuse(refusal, kUnrecognizedMessage, token.c_str());
  }
}

}  // namespace

bool isValidDate(const char* text) {
  // Checked one character at a time, so a short text stops at its NUL.
  for (int i = 0; i < 6; ++i)
    if (!isDigit(text[i])) return false;
  const int month = (text[0] - '0') * 10 + (text[1] - '0');
  const int day = (text[2] - '0') * 10 + (text[3] - '0');
  // The day is held against 31 whatever the month, and the year needs only to be two digits.
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool parseAttributeFilter(COptions& options, ArgumentRefusal& refusal, const char* text) {
  const size_t length = std::strlen(text);
  if (length >= sizeof options.attrFilter) {
    return refuse(refusal, "Too many attribute filters.", text);
  }
  if (length == 0) return true;  // keeps a preset filter
  // The filter is rebuilt from empty, so a new one replaces a preset one and does not add to it.
  // The NUL is moved along with each character, which keeps the field a valid string even when a
  // later character is refused.
  options.attrFilter[0] = '\0';
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '-') {
      // Two dashes in a row are refused; single ones may stand between letters, as in D-H.
      if (i > 0 && text[i - 1] == '-') {
        return refuse(refusal, "Improper use of exclusion flag (-).", text);
      }
    } else if (!std::strchr("ADHRS", c)) {
      return refuse(refusal, "Attribute filters should consist only of D,H,S,R,A, and -.", text);
    }
    options.attrFilter[i] = c;
    options.attrFilter[i + 1] = '\0';
  }
  return true;
}

bool parseDateFilter(COptions& options, ArgumentRefusal& refusal, const char* text) {
  const size_t length = std::strlen(text);
  // Eight is an operator and one date, 13 is two dates and a comma.
  if (length != 8 && length != 13) {
    return refuse(refusal, "Date filter format is XXMMDDYY (XX=GT,GE,LT,LE,EQ) or MMDDYY,MMDDYY for ranges.",
                  text);
  }
  if (isDigit(text[0])) {
    if (text[6] != ',') {
      return refuse(refusal, "Date filter range should be in form: MMDDYY,MMDDYY.", text);
    }
    if (!isValidDate(text)) {
      return refuse(refusal, "First date in MMDDYY,MMDDYY range is invalid.", text);
    }
    // A text such as 010199,1 has length 8 and gets this far; its second date then fails at the
    // NUL.
    if (!isValidDate(text + 7)) {
      return refuse(refusal, "Second date in MMDDYY,MMDDYY range is invalid.", text);
    }
  } else {
    if (!isFilterOperator(text)) {
      return refuse(refusal, "Date filter operator invalid.  Use GT,GE,LT,LE,EQ, or range MMDDYY,MMDDYY.",
                    text);
    }
    if (!isValidDate(text + 2)) {
      return refuse(refusal, "Date must be MMDDYY format.", text);
    }
  }
  copyText(options.dateFilter, sizeof options.dateFilter, text);
  return true;
}

bool parseSizeFilter(COptions& options, ArgumentRefusal& refusal, const char* text) {
  const size_t length = std::strlen(text);
  // Two operator letters and ten digits, the length of 4294967295, make 12.
  if (length > 12) {
    return refuse(refusal, "Size too large.  Maximum size is 4,294,967,295.", text);
  }
  if (length < 3) {
    return refuse(refusal, "Filter should be in the form of op#####[K,M].", text);
  }
  if (!isFilterOperator(text)) {
    return refuse(refusal, "Size filter format is op####[K,M] where op is GT,GE,LT,LE, or EQ.", text);
  }
  const char last = text[length - 1];
  // Without a suffix the digits are all that follows the operator: GT500 has length 5 and 3
  // digits. With K or M one character fewer counts.
  size_t digits = length - 2;
  uint32_t limit = 4294967295u;
  if (last == 'K' || last == 'M') {
    digits = length - 3;
    limit = last == 'K' ? 4294967u : 4294u;  // times 1,000 or 1,000,000 stays within 32 bits
    if (digits == 0) {
      return refuse(refusal, "No numeric size information specified.", text);
    }
  } else if (!isDigit(last)) {
    return refuse(refusal, "Size filter may end only with a digit, K, or M.", text);
  }
  const std::string number(text + 2, digits);
  if (!allDigits(number.c_str(), digits)) {
    return refuse(refusal, kNonNumericMessage, number.c_str());
  }
  // At most ten digits fit the field; compare those as text so that the
  // conversion below cannot overflow.
  if (digits == 10 && number.compare("4294967295") > 0) {
    return refuse(refusal, kSizeTooBigMessage, text);
  }
  uint64_t value = 0;
  for (char c : number) value = value * 10 + static_cast<uint64_t>(c - '0');
  // Decides the K and M forms: GT4294M passes and GT4295M is refused, as 4,295,000,000 would not
  // fit 32 bits. The value serves this check alone; the field keeps the text with its suffix.
  if (value > limit) {
    return refuse(refusal, kSizeTooBigMessage, text);
  }
  copyText(options.sizeFilter, sizeof options.sizeFilter, text);
  return true;
}

bool parseSortOrder(COptions& options, ArgumentRefusal& refusal, const char* text) {
  char letter = text[0];
  // Cleared first, so that /ON after a preset /O-N sorts forward again.
  options.sortReversed = false;
  if (letter == '-') {
    options.sortReversed = true;
    letter = text[1];
  }
  if (!sortOrderForLetter(letter, options.sortOrder)) {
    return refuse(refusal, "Invalid sort order option.  Use /O followed by N,S,D,G, or E.", text);
  }
  return true;
}

bool parseBatchTemplate(COptions& options, ArgumentRefusal& refusal, const char* text) {
  if (std::strlen(text) >= sizeof options.batchTemplate) {
    return refuse(refusal, "Batch file template information too long.  Limit is 40 characters.", text);
  }
  copyText(options.batchTemplate, sizeof options.batchTemplate, text);
  return true;
}

bool parseArgument(COptions& options, ArgumentRefusal& refusal, const char* token) {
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
  // The first character is not looked at from here on, so a path must be sorted out before the
  // call, as takeArgument does with isPath.
  return parseSwitch(options, refusal, token);
}

// Finds the shortest beginning of the token that sets the same options as the whole, each tried on
// a fresh default record. For /home, /h turns help on but /ho turns it off as the whole does, so
// the result is /HO. Where no shorter part agrees, as for /bin with its batch template IN, the
// whole token is returned; a refused token gives an empty string.
std::string switchAsRead(const char* token) {
  COptions whole;
  setDefaultOptions(whole);
  ArgumentRefusal refusal;
  if (!parseArgument(whole, refusal, token)) return {};
  std::string read(token);
  for (size_t length = 2; length < read.size(); ++length) {
    // The records are compared as raw bytes, so each try needs a new one filled by
    // setDefaultOptions. A member that owned memory would make equal settings differ.
    COptions part;
    setDefaultOptions(part);
    if (parseArgument(part, refusal, read.substr(0, length).c_str()) &&
        std::memcmp(&part, &whole, sizeof part) == 0) {
      read.resize(length);
      break;
    }
  }
  if (read[1] != '!') ascii::upperInPlace(read);
  return read;
}

namespace {

// One argument of either source: a path is kept as typed, for the step
// that resolves it, with the reports and the output mode that stood before
// it, since a path that cannot be resolved is reported where it stood.
void addReport(ParsedCommandLine& parsed, ArgumentReport::Kind kind, const ArgumentRefusal& refusal,
               const ReportMode& mode) {
  // A parse adds three reports at most: the refusal of a preset, the warning after it, and the
  // refusal of one argument. With the array full, a further one is dropped.
  if (parsed.reportCount == kMostReports) return;
  ArgumentReport& report = parsed.reports[parsed.reportCount++];
  report.kind = kind;
  report.refusal = refusal;
  report.mode = mode;
}

// Whatever does not begin with a slash is a path, so -h and an empty argument are paths too.
bool isPath(const char* token) {
  return token[0] != '/' && std::strcmp(token, "--help") != 0 && std::strcmp(token, "--version") != 0;
}

// pathTooLong: a path here is refused as too long for DOS.
bool takeArgument(ParsedCommandLine& parsed, const ReportMode& mode, const char* token, bool pathTooLong) {
  ArgumentRefusal refusal;
  if (isPath(token)) {
    // A path among the presets counts as the one path, so another on the command line is refused.
    if (parsed.pathGiven || pathTooLong) {
      refuse(refusal, pathTooLong ? kPathTooLongMessage : kOnePathMessage, token);
      addReport(parsed, ArgumentReport::Kind::refused, refusal, mode);
      return false;
    }
    parsed.pathGiven = true;
    parsed.path = token;
    // What stood before the path is saved now, because later arguments change it: resolveParsed
    // prints only this many reports if the path fails, and resolves it with this forceDosCalls.
    parsed.reportsBeforePath = parsed.reportCount;
    parsed.pathMode = mode;
    parsed.pathForceDosCalls = parsed.options.forceDosCalls;
    return true;
  }
  if (parseArgument(parsed.options, refusal, token)) return true;
  addReport(parsed, ArgumentReport::Kind::refused, refusal, mode);
  return false;
}

}  // namespace

ReportMode reportModeOf(const COptions& options) {
  return {options.redirectable, options.ansiColors, options.pauseOff, options.pauseAtEnd};
}

// Presets go first, so that the command line overrides them. A bad preset ends the presets only,
// while a bad argument ends the parse, and the options taken up to then stay in the record.
ParsedCommandLine parseCommandLine(int argc, char** argv, bool presetPathTooLong) {
  ParsedCommandLine parsed;
  COptions& options = parsed.options;
  setDefaultOptions(options);
  // Each report goes out in the mode of the arguments before it.
  ReportMode mode = reportModeOf(options);

  // Presets are split at blanks only: a double quote is an ordinary character.
  std::string presets;
  if (environment::get("QVELCMD", presets)) {
    size_t position = 0;
    std::string_view token;
    while (ascii::nextToken(presets, " ", position, token)) {
      const bool wasGiven = parsed.pathGiven;
      if (takeArgument(parsed, mode, std::string(token).c_str(), presetPathTooLong && !wasGiven)) {
        parsed.pathFromPresets = parsed.pathGiven;
        // Renewed only after an accepted token, so that a refusal is reported in the mode before
        // it: in /R /Q the report on /Q goes out as /R asks.
        mode = reportModeOf(options);
        continue;
      }
      addReport(parsed, ArgumentReport::Kind::presetsIgnored, {}, mode);
      break;
    }
  }

  for (int i = 1; i < argc; ++i) {
    // Set before the argument is taken, so that a refused one is counted and still gets its host
    // path hint.
    parsed.argumentsRead = i;
    if (!takeArgument(parsed, mode, environment::argument(argv[i]).c_str(), false)) {
      parsed.accepted = false;
      return parsed;
    }
    mode = reportModeOf(options);
  }

  // Done after the last argument, when the final state of /WC is known, wherever it stood relative
  // to the list.
  if (!isOn(options.caseSensitive)) ascii::upperInPlace(options.excludePatterns);
  parsed.accepted = true;
  return parsed;
}
