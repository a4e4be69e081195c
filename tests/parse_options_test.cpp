// The switch parser: every switch and every argument message, each token
// parsed into a fresh record under redirect mode, the record compared whole
// and the report compared exactly; then the QVELCMD presets and the
// finishing rules of a whole parse.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lister/app/arguments.h"
#include "lister/options/options.h"
#include "lister/output/paging.h"
#include "platform/line_screen.h"
#include "tests/support/capture_stdout.h"

namespace {

using Change = void (*)(COptions&);

// Expected wording of a refusal, compared character for character, so the leading and trailing
// newlines count. The caller passes the offending text as the report quotes it: "/k" is refused as
// "/K", and "/AHX" as "HX".
std::string report(const std::string& offending, const std::string& message) {
  return "\n\"" + offending + "\" is invalid.\n" + message + "\nUse the /H option for help.\n";
}

// One argument parsed as the run takes it: a refusal is printed in the mode
// of the record as it stood before the argument.
bool parseArgument(COptions& options, const char* token) {
  // Filled in by the parser when it refuses the token, and read only on that path.
  ArgumentRefusal refusal;
  // A refused token may already have altered the record: "/AHX" leaves H in the attribute filter.
  // The copy keeps the state from before the token, from which the report's mode is taken.
  const COptions before = options;
  // The leading :: names the program's own parser, which also takes the refusal, rather than this
  // two-argument helper of the same name.
  if (::parseArgument(options, refusal, token)) return true;
  printArgumentReport({ArgumentReport::Kind::refused, refusal, reportModeOf(before)});
  return false;
}

// What the action prints.
template <class F>
std::string captured(F&& action) {
  return testing_support::captureStdout(action);
}

// The channel in redirect mode, whatever record a case parses into.
void plainOutput() {
  // A separate record is used so that choosing the output mode cannot disturb the options under
  // test. Callers run this before each case, so that no case depends on the channel an earlier one
  // left.
  COptions plain;
  setDefaultOptions(plain);
  plain.redirectable = 'Y';
  selectOutput(plain);
}

// Copies the text with a terminating NUL, cutting it if it is too long for the field. Bytes after
// the NUL keep their old content, so setting "" over "HS" leaves the S behind; the comparison
// stops at the NUL and does not see it.
void set(char* field, size_t size, const char* text) { std::snprintf(field, size, "%s", text); }
// The field must be a real array: sizeof on a pointer would give the pointer's size instead of the
// room available.
#define SET(field, text) set(field, sizeof field, text)

// Every field of the record, once: the comparisons below go through this
// list, and the test after it checks that the list covers the record byte
// for byte, so that a field added to the record cannot be left out.
struct Field {
  // A value is a single byte shown as a number; a text is a character array read up to its NUL.
  enum Kind { value, text };
  const char* name;
  // Offset and size let one loop read fields of different types straight from the record's bytes.
  size_t offset;
  size_t size;
  Kind kind;
};
// Entries must stand in the order the record declares its fields, because the coverage test
// expects each offset to equal the end of the entry before it. A field added to the record needs
// its entry at the same position here.
const Field kFields[] = {
    {"layout", offsetof(COptions, layout), sizeof COptions::layout, Field::value},
    {"layoutDecided", offsetof(COptions, layoutDecided), sizeof COptions::layoutDecided, Field::value},
    {"fullSizes", offsetof(COptions, fullSizes), sizeof COptions::fullSizes, Field::value},
    {"extendedColors", offsetof(COptions, extendedColors), sizeof COptions::extendedColors, Field::value},
    {"dirSizes", offsetof(COptions, dirSizes), sizeof COptions::dirSizes, Field::value},
    {"sortOrder", offsetof(COptions, sortOrder), sizeof COptions::sortOrder, Field::value},
    {"sortReversed", offsetof(COptions, sortReversed), sizeof COptions::sortReversed, Field::value},
    {"leftToRight", offsetof(COptions, leftToRight), sizeof COptions::leftToRight, Field::value},
    {"redirectable", offsetof(COptions, redirectable), sizeof COptions::redirectable, Field::value},
    {"clearScreen", offsetof(COptions, clearScreen), sizeof COptions::clearScreen, Field::value},
    {"showHelp", offsetof(COptions, showHelp), sizeof COptions::showHelp, Field::value},
    {"showInfo", offsetof(COptions, showInfo), sizeof COptions::showInfo, Field::value},
    {"pauseOff", offsetof(COptions, pauseOff), sizeof COptions::pauseOff, Field::value},
    {"lowerCase", offsetof(COptions, lowerCase), sizeof COptions::lowerCase, Field::value},
    {"ansiColors", offsetof(COptions, ansiColors), sizeof COptions::ansiColors, Field::value},
    {"subdirectories", offsetof(COptions, subdirectories), sizeof COptions::subdirectories, Field::value},
    {"showEmptyDirs", offsetof(COptions, showEmptyDirs), sizeof COptions::showEmptyDirs, Field::value},
    {"readOnlyInverse", offsetof(COptions, readOnlyInverse), sizeof COptions::readOnlyInverse, Field::value},
    {"pauseAtEnd", offsetof(COptions, pauseAtEnd), sizeof COptions::pauseAtEnd, Field::value},
    {"caseSensitive", offsetof(COptions, caseSensitive), sizeof COptions::caseSensitive, Field::value},
    {"matchShortNames", offsetof(COptions, matchShortNames), sizeof COptions::matchShortNames, Field::value},
    {"matchLongNames", offsetof(COptions, matchLongNames), sizeof COptions::matchLongNames, Field::value},
    {"alwaysLongNames", offsetof(COptions, alwaysLongNames), sizeof COptions::alwaysLongNames, Field::value},
    {"showFileList", offsetof(COptions, showFileList), sizeof COptions::showFileList, Field::value},
    {"showVersion", offsetof(COptions, showVersion), sizeof COptions::showVersion, Field::value},
    {"forceDosCalls", offsetof(COptions, forceDosCalls), sizeof COptions::forceDosCalls, Field::value},
    {"minimumOutput", offsetof(COptions, minimumOutput), sizeof COptions::minimumOutput, Field::value},
    {"noTimestamp", offsetof(COptions, noTimestamp), sizeof COptions::noTimestamp, Field::value},
    {"attrFilter", offsetof(COptions, attrFilter), sizeof COptions::attrFilter, Field::text},
    {"dateFilter", offsetof(COptions, dateFilter), sizeof COptions::dateFilter, Field::text},
    {"sizeFilter", offsetof(COptions, sizeFilter), sizeof COptions::sizeFilter, Field::text},
    {"makeBatch", offsetof(COptions, makeBatch), sizeof COptions::makeBatch, Field::value},
    {"batchTemplate", offsetof(COptions, batchTemplate), sizeof COptions::batchTemplate, Field::text},
    {"dirPath", offsetof(COptions, dirPath), sizeof COptions::dirPath, Field::text},
    {"walkPath", offsetof(COptions, walkPath), sizeof COptions::walkPath, Field::text},
    {"filePatterns", offsetof(COptions, filePatterns), sizeof COptions::filePatterns, Field::text},
    {"driveSpec", offsetof(COptions, driveSpec), sizeof COptions::driveSpec, Field::text},
    {"excludePatterns", offsetof(COptions, excludePatterns), sizeof COptions::excludePatterns, Field::text},
};

// The record as text, field by field, so that a failure names the field: a
// one-byte value as its number, a text up to its NUL.
std::string describe(const COptions& o) {
  std::string text;
  // Any object may be read through unsigned char, and being unsigned keeps byte values from
  // printing as negative numbers.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&o);
  for (const Field& f : kFields) {
    text += f.name;
    if (f.kind == Field::text) {
      // The length is bounded by the field size, so a text that fills its array without a NUL does
      // not run on into the next field.
      text += "=[" +
              std::string(reinterpret_cast<const char*>(bytes + f.offset),
                          strnlen(reinterpret_cast<const char*>(bytes + f.offset), f.size)) +
              "] ";
    } else {
      // Reads one byte, which is enough because the coverage test holds every value field to size
      // 1. A flag set to 'Y' appears as 89 and 'N' as 78.
      text += "=" + std::to_string(bytes[f.offset]) + " ";
    }
  }
  return text;
}

// Walks the list with a running end offset. A skipped field shows up as a gap before the next
// entry, and a field missing at the end as a difference from the size of the record. Padding would
// fail in the same way, so the record has to be packed without holes.
TEST(OptionFields, TheListCoversTheWholeRecord) {
  size_t end = 0;
  for (const Field& f : kFields) {
    EXPECT_EQ(f.offset, end) << f.name << " is not right after the field before it";
    if (f.kind == Field::value) {
      // A wider value would be compared by its first byte alone, and changes in its other bytes
      // would go unnoticed.
      EXPECT_EQ(f.size, 1u) << f.name;
    }
    // The next entry has to start exactly here: a text of 11 bytes at offset 28, for instance,
    // would require the following field at offset 39.
    end = f.offset + f.size;
  }
  EXPECT_EQ(end, sizeof(COptions)) << "a field of the record is missing from the list";
}

struct SwitchCase {
  const char* token;
  // Applied to the expected record even when the token is refused, since some refusals leave part
  // of their effect behind.
  Change change;                  // what the token does to the record
  // Null means that the token must be accepted and print nothing.
  const char* message = nullptr;  // the report's message, for a refused token
  // Must be given whenever there is a message, because a std::string is built from it. Depending
  // on the switch it is the whole token or just the part after the switch letters.
  const char* offending = nullptr;
  // Runs on the record before the expected copy is made, so the expectation starts from the preset
  // too.
  Change before = nullptr;  // a preset in force before the token
};

// The digit alone decides: "/8X" is refused for its 8, while "/1X" is accepted as "/1".
const char kColumns[] = "Only 0, 1, 2, 3, 4, and 6 column displays are supported.";
// Also the answer to "/DNE123196", where NE is no known operator; "/DLX123196" gets the message
// about operators instead.
const char kDirSize[] = "Directory size option does not take extra parameters.";
const char kWin32[] = "Valid Win32 options are A, C, S, L, or B.";
const char kUnknown[] = "Unrecognized parameter.";
// Given when the operator is missing, as in "123196", or when a digit too many follows the date,
// as in "GT1231960". A text of the right shape with an impossible date gets a different message.
const char kDateFormat[] = "Date filter format is XXMMDDYY (XX=GT,GE,LT,LE,EQ) or MMDDYY,MMDDYY for ranges.";
// The cases sit on both sides of the limit, with K counting as a thousand and M as a million:
// 4294967K is 4,294,967,000 and fits, 4294968K is 4,294,968,000 and does not; likewise 4294M and
// 4295M. Eleven digits, as in "GT42949672950", bring the separate "Size too large" wording.
const char kTooBig[] = "Size too big.  Maximum size is 4,294,967,295.";
// The quoted text is the number portion alone, without operator and unit: "/SLT-5K" is reported as
// "-5".
const char kNonNumeric[] = "Number portion of size filter contains non-numeric input.";
// A minus sign takes effect before the letter after it is checked, so "/O-X" is refused and still
// leaves the sort reversed.
const char kSortOrder[] = "Invalid sort order option.  Use /O followed by N,S,D,G, or E.";
// Letters are stored up to the bad one. "/AHX" leaves "H", and "/AX" leaves an empty filter even
// where "HS" was preset.
const char kLetters[] = "Attribute filters should consist only of D,H,S,R,A, and -.";

// For tokens that must leave the record as it was: refusals without side effects, accepted
// switches that change nothing such as "/WV", and "/ON", which asks for the order a default record
// already has.
void none(COptions&) {}

// The on/off switches: each starts from the opposite value, so that a switch
// that did nothing cannot pass.
struct FlagCase {
  const char* token;
  // A pointer to member lets one loop set and check a different flag in each row.
  char COptions::*field;
  char value;
};

// A trailing O switches off, while another letter such as the X in "/CX" is ignored and the switch
// counts as on. "/E" runs the other way round: it sets its flag to 'N', and "/EO" sets it to 'Y'.
const FlagCase kFlagCases[] = {
    {"/C", &COptions::clearScreen, 'Y'},      {"/co", &COptions::clearScreen, 'N'},
    {"/Co", &COptions::clearScreen, 'N'},     {"/CX", &COptions::clearScreen, 'Y'},
    {"/H", &COptions::showHelp, 'Y'},         {"/HO", &COptions::showHelp, 'N'},
    {"/?", &COptions::showHelp, 'Y'},         {"/?O", &COptions::showHelp, 'N'},
    {"/F", &COptions::fullSizes, 'Y'},        {"/FO", &COptions::fullSizes, 'N'},
    {"/I", &COptions::showInfo, 'Y'},         {"/IO", &COptions::showInfo, 'N'},
    {"/J", &COptions::showFileList, 'Y'},     {"/JO", &COptions::showFileList, 'N'},
    {"/L", &COptions::lowerCase, 'Y'},        {"/LO", &COptions::lowerCase, 'N'},
    {"/LX", &COptions::lowerCase, 'Y'},       {"/lr", &COptions::leftToRight, 'Y'},
    {"/LRO", &COptions::leftToRight, 'N'},    {"/LRX", &COptions::leftToRight, 'Y'},
    {"/M", &COptions::minimumOutput, 'Y'},    {"/MO", &COptions::minimumOutput, 'N'},
    {"/N", &COptions::ansiColors, 'Y'},       {"/NO", &COptions::ansiColors, 'N'},
    {"/P", &COptions::pauseOff, 'Y'},         {"/PO", &COptions::pauseOff, 'N'},
    {"/R", &COptions::redirectable, 'Y'},     {"/RO", &COptions::redirectable, 'N'},
    {"/T", &COptions::noTimestamp, 'Y'},      {"/TO", &COptions::noTimestamp, 'N'},
    {"/X", &COptions::extendedColors, 'Y'},   {"/XO", &COptions::extendedColors, 'N'},
    {"/Z", &COptions::pauseAtEnd, 'Y'},       {"/ZO", &COptions::pauseAtEnd, 'N'},
    {"/E", &COptions::readOnlyInverse, 'N'},  {"/EO", &COptions::readOnlyInverse, 'Y'},
    {"/WA", &COptions::alwaysLongNames, 'Y'}, {"/WAO", &COptions::alwaysLongNames, 'N'},
    {"/WC", &COptions::caseSensitive, 'Y'},   {"/wco", &COptions::caseSensitive, 'N'},
    {"/WD", &COptions::forceDosCalls, 'Y'},   {"/WDO", &COptions::forceDosCalls, 'N'},
    {"/D", &COptions::dirSizes, 'Y'},
};

const SwitchCase kSwitchCases[] = {
    // Column layouts: a later switch replaces the earlier one.
    {"/0",
     [](COptions& o) {
       o.layout = Layout::automatic;
       // Asking for the automatic layout marks the layout as decided, just as a fixed number of
       // columns does.
       o.layoutDecided = true;
     }},
    {"/1",
     [](COptions& o) {
       o.layout = Layout::oneColumn;
       o.layoutDecided = true;
     }},
    {"/1X",
     [](COptions& o) {
       // Text after a supported digit is ignored.
       o.layout = Layout::oneColumn;
       o.layoutDecided = true;
     }},
    {"/2",
     [](COptions& o) {
       o.layout = Layout::twoColumns;
       o.layoutDecided = true;
     }},
    {"/3",
     [](COptions& o) {
       o.layout = Layout::threeColumns;
       o.layoutDecided = true;
     }},
    {"/4",
     [](COptions& o) {
       o.layout = Layout::fourColumns;
       o.layoutDecided = true;
     },
     nullptr, nullptr, [](COptions& o) { o.layout = Layout::oneColumn; }},
    {"/6",
     [](COptions& o) {
       o.layout = Layout::sixColumns;
       o.layoutDecided = true;
     }},
    {"/0",
     [](COptions& o) {
       // Starts from six columns, so the row fails unless "/0" really puts the automatic layout
       // back.
       o.layout = Layout::automatic;
       o.layoutDecided = true;
     },
     nullptr, nullptr, [](COptions& o) { o.layout = Layout::sixColumns; }},
    {"/5", none, kColumns, "/5"},
    {"/7", none, kColumns, "/7"},
    {"/8X", none, kColumns, "/8X"},
    {"/9", none, kColumns, "/9"},

    // Exclusion list: case kept here, upper-cased by the finishing rules.
    {"/!*.exe,*.Com", [](COptions& o) { SET(o.excludePatterns, "*.exe,*.Com"); }},
    {"/!", [](COptions& o) { SET(o.excludePatterns, ""); }, nullptr, nullptr,
     [](COptions& o) { SET(o.excludePatterns, "*.BAK"); }},

    // Attribute filter.
    {"/Ahs-r", [](COptions& o) { SET(o.attrFilter, "HS-R"); }},
    {"/AH-", [](COptions& o) { SET(o.attrFilter, "H-"); }},
    {"/ADDD", [](COptions& o) { SET(o.attrFilter, "DDD"); }},
    {"/A", none, nullptr, nullptr, [](COptions& o) { SET(o.attrFilter, "HS"); }},
    {"/A-H-S-R-A-", [](COptions& o) { SET(o.attrFilter, "-H-S-R-A-"); }},
    {"/AH-S-R-A-D", [](COptions& o) { SET(o.attrFilter, "H-S-R-A-D"); }},
    {"/AHSRADHSRAD", [](COptions& o) { SET(o.attrFilter, "HSRADHSRAD"); }},
    {"/AHSRADHSRADH", none, "Too many attribute filters.", "HSRADHSRADH"},
    {"/A--", [](COptions& o) { SET(o.attrFilter, "-"); }, "Improper use of exclusion flag (-).", "--"},
    {"/AHX", [](COptions& o) { SET(o.attrFilter, "H"); }, kLetters, "HX"},
    {"/AX", [](COptions& o) { SET(o.attrFilter, ""); }, kLetters, "X",
     [](COptions& o) { SET(o.attrFilter, "HS"); }},

    // Batch file.
    {"/B",
     [](COptions& o) {
       o.makeBatch = 'Y';
       // A bare "/B" empties the template as well; the preset "OLD" would otherwise survive.
       SET(o.batchTemplate, "");
     },
     nullptr, nullptr, [](COptions& o) { SET(o.batchTemplate, "OLD"); }},
    {"/Battrib +r",
     [](COptions& o) {
       o.makeBatch = 'Y';
       // The template is upper-cased while the token is parsed, unlike the exclusion list, whose
       // case waits for the finishing rules.
       SET(o.batchTemplate, "ATTRIB +R");
     }},
    {"/BCOPY ^ A:",
     [](COptions& o) {
       o.makeBatch = 'Y';
       SET(o.batchTemplate, "COPY ^ A:");
     }},
    {"/BO", [](COptions& o) { o.makeBatch = 'N'; }, nullptr, nullptr,
     [](COptions& o) {
       o.makeBatch = 'Y';
       // The preset template stays in the expected record: "/BO" clears the flag and leaves the
       // text alone.
       SET(o.batchTemplate, "DEL");
     }},
    {"/B1234567890123456789012345678901234567890",
     [](COptions& o) {
       o.makeBatch = 'Y';
       // Exactly 40 characters, the longest template accepted. The next row has 41 and is refused
       // before the batch flag is set.
       SET(o.batchTemplate, "1234567890123456789012345678901234567890");
     }},
    {"/B12345678901234567890123456789012345678901", none,
     "Batch file template information too long.  Limit is 40 characters.",
     "12345678901234567890123456789012345678901"},

    // Directory sizes and the date filter.
    {"/D", [](COptions& o) { o.dirSizes = 'Y'; }},
    {"/DO", [](COptions& o) { o.dirSizes = 'N'; }, nullptr, nullptr, [](COptions& o) { o.dirSizes = 'Y'; }},
    {"/DOX", none, kDirSize, "/DOX"},
    {"/DX", none, kDirSize, "/DX"},
    {"/dgt123196", [](COptions& o) { SET(o.dateFilter, "GT123196"); }},
    {"/DLE010100", [](COptions& o) { SET(o.dateFilter, "LE010100"); }},
    {"/DEQ123100", [](COptions& o) { SET(o.dateFilter, "EQ123100"); }},
    {"/D010197,123197", [](COptions& o) { SET(o.dateFilter, "010197,123197"); }},
    {"/DGE010197,0202", [](COptions& o) { SET(o.dateFilter, "GE010197,0202"); }},
    {"/DGT133196", none, "Date must be MMDDYY format.", "GT133196"},
    {"/DGT003196", none, "Date must be MMDDYY format.", "GT003196"},
    {"/DGT123296", none, "Date must be MMDDYY format.", "GT123296"},
    {"/DGT120096", none, "Date must be MMDDYY format.", "GT120096"},
    {"/DGT12A196", none, "Date must be MMDDYY format.", "GT12A196"},
    {"/D123196", none, kDateFormat, "123196"},
    {"/DGT1231960", none, kDateFormat, "GT1231960"},
    {"/DLX123196", none, "Date filter operator invalid.  Use GT,GE,LT,LE,EQ, or range MMDDYY,MMDDYY.",
     "LX123196"},
    {"/DNE123196", none, kDirSize, "/DNE123196"},
    {"/D010197X123197", none, "Date filter range should be in form: MMDDYY,MMDDYY.", "010197X123197"},
    {"/D12345,7123197", none, "Date filter range should be in form: MMDDYY,MMDDYY.", "12345,7123197"},
    {"/D13 197,123197", none, "First date in MMDDYY,MMDDYY range is invalid.", "13 197,123197"},
    {"/D130197,123197", none, "First date in MMDDYY,MMDDYY range is invalid.", "130197,123197"},
    {"/D010197,123297", none, "Second date in MMDDYY,MMDDYY range is invalid.", "010197,123297"},
    {"/D010197,1", none, "Second date in MMDDYY,MMDDYY range is invalid.", "010197,1"},

    // Recursion and the size filter.
    {"/S",
     [](COptions& o) {
       o.subdirectories = 'Y';
       // Plain "/S" also turns off the showing of empty directories, whereas "/SA" leaves that
       // flag untouched.
       o.showEmptyDirs = 'N';
     }},
    {"/S100",
     [](COptions& o) {
       // Digits without an operator are no size filter, so "/S100" acts as plain "/S" and stores
       // nothing in the filter.
       o.subdirectories = 'Y';
       o.showEmptyDirs = 'N';
     }},
    {"/SA", [](COptions& o) { o.subdirectories = 'Y'; }},
    {"/SAO", [](COptions& o) { o.subdirectories = o.showEmptyDirs = 'N'; }, nullptr, nullptr,
     [](COptions& o) { o.subdirectories = 'Y'; }},
    {"/SO",
     [](COptions& o) {
       o.subdirectories = 'N';
       // "/SO" turns this flag back on, while "/SAO" above turns it off along with the recursion.
       o.showEmptyDirs = 'Y';
     },
     nullptr, nullptr,
     [](COptions& o) {
       // Both flags start opposite to the expected result, so the row needs "/SO" to write each of
       // them.
       o.subdirectories = 'Y';
       o.showEmptyDirs = 'N';
     }},
    {"/SGT4294967295", [](COptions& o) { SET(o.sizeFilter, "GT4294967295"); }},
    {"/sle100k", [](COptions& o) { SET(o.sizeFilter, "LE100K"); }},
    {"/SEQ0", [](COptions& o) { SET(o.sizeFilter, "EQ0"); }},
    {"/SGT4294967K", [](COptions& o) { SET(o.sizeFilter, "GT4294967K"); }},
    {"/SGT4294M", [](COptions& o) { SET(o.sizeFilter, "GT4294M"); }},
    {"/SGT0004294M", [](COptions& o) { SET(o.sizeFilter, "GT0004294M"); }},
    {"/SGT4294967296", none, kTooBig, "GT4294967296"},
    {"/SGT9999999999", none, kTooBig, "GT9999999999"},
    {"/SGT4294968K", none, kTooBig, "GT4294968K"},
    {"/SGT4295M", none, kTooBig, "GT4295M"},
    {"/SGT42949672950", none, "Size too large.  Maximum size is 4,294,967,295.", "GT42949672950"},
    {"/SG", none, "Filter should be in the form of op#####[K,M].", "G"},
    {"/SGX5", none, "Size filter format is op####[K,M] where op is GT,GE,LT,LE, or EQ.", "GX5"},
    {"/SGTK", none, "No numeric size information specified.", "GTK"},
    {"/SGTM", none, "No numeric size information specified.", "GTM"},
    {"/SGT12X", none, "Size filter may end only with a digit, K, or M.", "GT12X"},
    {"/SGT1X2", none, kNonNumeric, "1X2"},
    {"/SLT-5K", none, kNonNumeric, "-5"},

    // Sort orders.
    {"/ON", none},
    {"/ONAME", none},
    {"/OS", [](COptions& o) { o.sortOrder = SortOrder::size; }},
    {"/o-s",
     [](COptions& o) {
       o.sortOrder = SortOrder::size;
       // The minus sign stands before the order letter, and the letter may be in either case.
       o.sortReversed = true;
     }},
    {"/OD", [](COptions& o) { o.sortOrder = SortOrder::date; }},
    {"/OG", [](COptions& o) { o.sortOrder = SortOrder::directoriesFirst; }},
    {"/O-E",
     [](COptions& o) {
       o.sortOrder = SortOrder::extension;
       o.sortReversed = true;
     }},
    {"/OE",
     [](COptions& o) {
       o.sortOrder = SortOrder::extension;
       // An order given without a minus clears a reversal left by an earlier one, here the preset.
       o.sortReversed = false;
     },
     nullptr, nullptr, [](COptions& o) { o.sortReversed = true; }},
    {"/O", none, kSortOrder, ""},
    {"/OX", none, kSortOrder, "X"},
    {"/O-", [](COptions& o) { o.sortReversed = true; }, kSortOrder, "-"},
    {"/O-X", [](COptions& o) { o.sortReversed = true; }, kSortOrder, "-X"},

    // Windows 95 switches.
    {"/WS", [](COptions& o) { o.matchLongNames = 'N'; }},
    {"/WL", [](COptions& o) { o.matchShortNames = 'N'; }},
    {"/WB", [](COptions& o) { o.matchShortNames = 'Y'; }, nullptr, nullptr,
     [](COptions& o) { o.matchShortNames = 'N'; }},
    {"/WV", none},
    {"/WVO", none},
    {"/WV", none, nullptr, nullptr, [](COptions& o) { o.matchLongNames = 'N'; }},
    {"/W", none, kWin32, "/W"},
    {"/WX", none, kWin32, "/WX"},

    // Anything else.
    {"/", none, kUnknown, "/"},
    {"/G", none, kUnknown, "/G"},
    {"/k", none, kUnknown, "/K"},
    {"/Q", none, kUnknown, "/Q"},
    {"/U", none, kUnknown, "/U"},
    {"/V", none, kUnknown, "/V"},
    {"/Y", none, kUnknown, "/Y"},
    {"//", none, kUnknown, "//"},
    {"/[", none, kUnknown, "/["},
    {"/\x82X", none, kUnknown, "/.X"},  // redirect mode shows a high character as "."
};

// Each row gets a fresh default record, so rows do not depend on one another or on their order. A
// row checks the return value, the printed text and the whole record, which also catches a token
// that changes a field it should not.
TEST(ParseArgument, EverySwitchAndEveryMessage) {
  for (const SwitchCase& c : kSwitchCases) {
    SCOPED_TRACE(c.token);
    plainOutput();
    COptions options;
    setDefaultOptions(options);
    // Reports are printed in the mode of this record, so it needs redirect mode as well as the
    // channel; the expected texts are written for that mode.
    options.redirectable = 'Y';
    if (c.before) c.before(options);
    // Taken after the preset and before the parse. Copied earlier it would lack the preset, and
    // later it would already hold the parser's changes.
    COptions expected = options;
    c.change(expected);

    bool accepted = false;
    const std::string out = captured([&] { accepted = parseArgument(options, c.token); });

    EXPECT_EQ(accepted, c.message == nullptr);
    EXPECT_EQ(out, c.message ? report(c.offending, c.message) : "");
    EXPECT_EQ(describe(options), describe(expected));
  }
}

TEST(ParseArgument, OnOffSwitches) {
  for (const FlagCase& c : kFlagCases) {
    SCOPED_TRACE(c.token);
    plainOutput();
    COptions options;
    setDefaultOptions(options);
    // For "/C", which must give 'Y', the flag starts as 'N'; for "/CO" it starts as 'Y'.
    options.*c.field = c.value == 'Y' ? 'N' : 'Y';
    COptions expected = options;
    expected.*c.field = c.value;

    bool accepted = false;
    const std::string out = captured([&] { accepted = parseArgument(options, c.token); });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(out, "");
    // Comparing the whole record shows that the switch changed its own flag and nothing else.
    EXPECT_EQ(describe(options), describe(expected));
  }
}

TEST(ParseArgument, TextsLongerThanTheirFieldsAreRefusedWhole) {
  // The six characters of "*.TMP," and 251 more make 257, one over the limit.
  const std::string longList = "*.TMP," + std::string(251, 'A');  // 257 characters
  // Exactly at the limit, so it must be stored complete.
  const std::string fitting(256, 'B');
  struct Case {
    std::string token;
    bool accepted;
  } cases[] = {{"/!" + fitting, true}, {"/!" + longList, false}};
  for (const Case& c : cases) {
    // The length identifies the case well enough; the token itself would flood the failure
    // message.
    SCOPED_TRACE(c.token.size());
    plainOutput();
    COptions options;
    setDefaultOptions(options);
    bool accepted = false;
    const std::string out = captured([&] { accepted = parseArgument(options, c.token.c_str()); });
    EXPECT_EQ(accepted, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(out, "");
      // Dropping the first two characters removes "/!" and leaves the list as it should be stored.
      EXPECT_EQ(options.excludePatterns, c.token.substr(2));
    } else {
      EXPECT_EQ(out, report(c.token.substr(2), "Exclusion list too long.  Limit is 256 characters."));
      // The field keeps its empty default: the list is not cut down to its first 256 characters.
      EXPECT_STREQ(options.excludePatterns, "");
    }
  }
}

// 29 February 1999 passes although that year had none, so the day is not checked against leap
// years. Zero months and days, month 13, day 32, letters, a leading blank and texts that are too
// short are refused.
TEST(IsValidDate, MonthsDaysAndDigits) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"010100", true},  {"123199", true},  {"022999", true},  {"000101", false},
      {"130101", false}, {"010001", false}, {"013201", false}, {"0101A1", false},
      {" 10101", false}, {"0101", false},   {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isValidDate(c.text), c.valid);
  }
}

// A whole parse: presets from QVELCMD, then the arguments, then the finishing rules.
class ParseOptions : public testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so presets cannot leak into the next one.
  void TearDown() override { unsetenv("QVELCMD"); }

  // Null presets mean that the variable is not set at all, which is different from an empty one.
  // The arguments are taken by value because the parser receives writable pointers into them, and
  // the caller's strings must stay as they are.
  bool parse(const char* presets, std::vector<std::string> arguments, std::string& out) {
    if (presets)
      setenv("QVELCMD", presets, 1);
    else
      unsetenv("QVELCMD");
    // The program name has to go in before the pointers are collected, since inserting moves the
    // strings and would leave earlier pointers dangling.
    arguments.insert(arguments.begin(), "qvel");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    // Ends the array as main's argv does. The count passed below comes from the arguments and does
    // not include this entry.
    argv.push_back(nullptr);
    bool ok = false;
    out = captured([&] { ok = parseAndResolve(options, static_cast<int>(arguments.size()), argv.data()); });
    return ok;
  }

  COptions options;
};

// Follows the report of the refused preset, so tests expect the two texts joined in that order.
const char kEnvironmentWarning[] =
    "\n*** Environment variable QVELCMD has INVALID default options.  ***"
    "\n*** QVELCMD var takes same params as QVEL.EXE use /H for help. ***"
    "\n*** WARNING: Some or all default options ignored.              ***\n\n";

TEST_F(ParseOptions, BadPresetIsReportedAndTheRestOfTheVariableIgnored) {
  std::string out;
  // Leading and repeated blanks in the variable only separate tokens and produce no empty ones.
  ASSERT_TRUE(parse("  /R   /AH /Q /F", {"/S"}, out));
  EXPECT_EQ(out, report("/Q", kUnknown) + kEnvironmentWarning);
  EXPECT_EQ(options.redirectable, 'Y');
  EXPECT_STREQ(options.attrFilter, "H");
  EXPECT_EQ(options.fullSizes, 'N');       // after the bad token: ignored
  EXPECT_EQ(options.subdirectories, 'Y');  // the command line is still parsed
}

// The preset fails at X, after H was stored. What the refused token had changed is kept, and the
// tokens after it are not looked at.
TEST_F(ParseOptions, FailingPresetKeepsWhatItHadAlreadyChanged) {
  std::string out;
  ASSERT_TRUE(parse("/R /AHX /O-X", {}, out));
  EXPECT_EQ(out, report("HX", kLetters) + kEnvironmentWarning);
  EXPECT_STREQ(options.attrFilter, "H");
  // "/O-X" would have set this flag despite being refused, so false shows that it was never
  // parsed.
  EXPECT_FALSE(options.sortReversed);
}

TEST_F(ParseOptions, CommandLineOverridesPresetsAndQuotesArePlainInTheVariable) {
  std::string out;
  // Blanks split the variable into tokens, but "/BCOPY ^ A:" arrives as one argument and keeps its
  // blanks.
  ASSERT_TRUE(parse("/R /B\"DEL /C /OS", {"/CO", "/O-D", "/BCOPY ^ A:"}, out));
  EXPECT_EQ(out, "");
  EXPECT_EQ(options.clearScreen, 'N');
  EXPECT_EQ(options.sortOrder, SortOrder::date);
  EXPECT_TRUE(options.sortReversed);
  EXPECT_STREQ(options.batchTemplate, "COPY ^ A:");

  ASSERT_TRUE(parse("/R /B\"DEL", {}, out));
  // The quote is stored as an ordinary character of the template.
  EXPECT_STREQ(options.batchTemplate, "\"DEL");
}

TEST_F(ParseOptions, BadCommandLineArgumentStopsTheParse) {
  std::string out;
  EXPECT_FALSE(parse("/R", {"/F", "/5", "/L", "/Q"}, out));
  // One report: "/Q" also stands on the command line, but after "/5", and is never reached.
  EXPECT_EQ(out, report("/5", kColumns));
  // Switches before the refused argument keep their effect; "/L" after it has none.
  EXPECT_EQ(options.fullSizes, 'Y');
  EXPECT_EQ(options.lowerCase, 'N');
}

// A path in the variable uses up the single place, so one on the command line is then refused and
// the parse fails. When both paths stand in the variable, the second is just a bad preset: it is
// reported with the warning, and the parse still succeeds.
TEST_F(ParseOptions, OnePathOnlyCountingAPathInTheVariable) {
  const char kOnePath[] = "Only one directory path may be passed in at a time.";
  struct Case {
    const char* presets;
    std::vector<std::string> arguments;
    bool accepted;
    std::string out;
  } cases[] = {
      {"/R", {"DOCS", "/F", "work\\*.c"}, false, report("work\\*.c", kOnePath)},
      {"/R DOCS", {"other"}, false, report("other", kOnePath)},
      {"/R DOCS OTHER", {}, true, report("OTHER", kOnePath) + kEnvironmentWarning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presets);
    std::string out;
    EXPECT_EQ(parse(c.presets, c.arguments, out), c.accepted);
    EXPECT_EQ(out, c.out);
  }
}

TEST_F(ParseOptions, FinishingRulesUpperCasePatternsUnlessCaseSensitive) {
  std::string out;
  ASSERT_TRUE(parse("/R", {"/!*.bak,Old*", "*.cpp,*.H"}, out));
  EXPECT_STREQ(options.excludePatterns, "*.BAK,OLD*");
  EXPECT_STREQ(options.filePatterns, "*.CPP,*.H");

  // "/WC" comes after the exclusion list and still preserves its case, which works because
  // upper-casing waits until all arguments have been read.
  ASSERT_TRUE(parse("/R", {"/!*.bak,Old*", "/WC", "*.cpp,*.H"}, out));
  EXPECT_STREQ(options.excludePatterns, "*.bak,Old*");
  EXPECT_STREQ(options.filePatterns, "*.cpp,*.H");
}

}  // namespace

namespace {

// The parse itself prints nothing and resolves nothing: its refusals come
// back as reports, in the mode of the arguments before each, and the path
// as typed, even one that names nothing.
TEST(ParseCommandLine, PrintsNothingAndLeavesThePathAsTyped) {
  setenv("QVELCMD", "/R /Q /F", 1);
  // Held as std::string objects so that argv can point to writable text, as it does in main.
  std::string arguments[] = {"qvel", "no\\such\\dir", "/N", "/5", "/L"};
  char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(),
                  arguments[3].data(), arguments[4].data(), nullptr};
  ParsedCommandLine parsed;
  EXPECT_EQ(captured([&] { parsed = parseCommandLine(5, argv); }), "");
  // This test has no fixture to clean up after it, so the variable is removed before an ASSERT
  // below can end the test.
  unsetenv("QVELCMD");
  EXPECT_FALSE(parsed.accepted);
  // An ASSERT, because the checks that follow index the reports. The three are the refused "/Q",
  // the warning that the presets are ignored, and the refused "/5".
  ASSERT_EQ(parsed.reportCount, 3);
  EXPECT_EQ(parsed.reports[0].kind, ArgumentReport::Kind::refused);
  EXPECT_EQ(parsed.reports[0].refusal.offending, "/Q");
  // "/R" stood before "/Q" in the variable, so that report already carries redirect mode.
  EXPECT_EQ(parsed.reports[0].mode.redirectable, 'Y');
  EXPECT_EQ(parsed.reports[1].kind, ArgumentReport::Kind::presetsIgnored);
  EXPECT_EQ(parsed.reports[2].refusal.offending, "/5");
  // "/N" came before "/5", so this report is to be printed with colors on.
  EXPECT_EQ(parsed.reports[2].mode.ansiColors, 'Y');
  EXPECT_TRUE(parsed.pathGiven);
  EXPECT_EQ(parsed.path, "no\\such\\dir");
  // Both reports from the variable precede the path, and the one for "/5" follows it. The number
  // keeps that order for whoever prints the reports and resolves the path later.
  EXPECT_EQ(parsed.reportsBeforePath, 2);
  // The typed path is returned beside the options, and the directory field stays empty until the
  // path is resolved.
  EXPECT_STREQ(parsed.options.dirPath, "");
  EXPECT_EQ(parsed.options.fullSizes, 'N');  // after the refused preset
  EXPECT_EQ(parsed.options.lowerCase, 'N');  // after the refused argument
}

}  // namespace
