// The batch command file of /B. The file is a DOS batch file: CP437 bytes,
// every line ended by CR LF as a DOS program writing in text mode would, and
// a '%' of a listed path or name doubled so that COMMAND.COM passes it on as
// one '%' instead of taking it for a variable or a batch parameter.
// COMMAND.COM also splits a command at a blank, at & | < > and at the
// separators , ; = (and " ^ and control characters are no safer), so a
// directory of the listed path whose name holds one of them is written as
// its 8.3 alias, which never does.
#include "lister/batch/batch.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lister/files/search.h"
#include "lister/options/product.h"
#include "lister/options/run_faults.h"
#include "lister/select/filter_summary.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/dos_services.h"
#include "platform/environment.h"

namespace {

constexpr char kSubstitutionMark = '^';

// Appends text, writing each line feed as CR LF.
void appendDosText(std::string& text, const char* piece) {
  for (const char* p = piece; *p; ++p) {
    if (*p == '\n') text += '\r';
    text += *p;
  }
}

void appendFormatted(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendFormatted(std::string& text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    std::string piece(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(piece.data(), piece.size(), format, again);
    appendDosText(text, piece.c_str());
  }
  va_end(again);
}

// A path or name as the batch file must spell it: COMMAND.COM reads "%%" as
// one '%', while a single one would start a variable name.
void appendBatchName(std::string& text, const char* name) {
  for (const char* p = name; *p; ++p) {
    if (*p == '%') text += '%';
    text += *p;
  }
}

// A character at which COMMAND.COM would end the word or the command it
// reads: blanks and other control characters, the separators , ; =, the
// redirections and the pipe, the quote and escape characters, and '+',
// which COPY reads as joining two files.
bool splitsBatchWord(unsigned char c) {
  return c <= ' ' || c == 0x7F || std::strchr("&|<>^\",;=+", c) != nullptr;
}

bool splitsBatchWord(const std::string& text) {
  for (const char c : text)
    if (splitsBatchWord(static_cast<unsigned char>(c))) return true;
  return false;
}

// Reads a search to its end, which closes a long-name search and frees the
// slot of a classic one, and keeps the alias of the first directory whose
// long name is the component. The comparison matters: a component with '*'
// or '?' is a pattern to the search and may match other directories first.
bool takeAlias(COSFile* entry, const char* searchSpec, const std::string& component, std::string& alias) {
  bool found = false;
  while (entry) {
    if (!found && entry->isDirectory() && ascii::equalsIgnoringCase(entry->longName(), component) &&
        entry->shortName()[0] && !splitsBatchWord(entry->shortName())) {
      alias = entry->shortName();
      found = true;
    }
    COSFile* next = entry->findNext(searchSpec);
    delete entry;
    entry = next;
  }
  return found;
}

// The 8.3 alias of the directory that searchSpec names, through the listing's own
// search. The classic search of /WD matches short names only; where the
// drive offers long names, the long-name search finds the directory then.
bool findAlias(const COptions& options, const std::string& searchSpec, const std::string& component,
               std::string& alias) {
  if (takeAlias(findFirstEntry(options, searchSpec.c_str()), searchSpec.c_str(), component, alias))
    return true;
  if (!isOn(options.forceDosCalls) || !longNameSupport(options.driveSpec)) return false;
  CVfatFile search;
  return takeAlias(search.findFirst(searchSpec.c_str()), searchSpec.c_str(), component, alias);
}

// Appends the components of rest (separated and ended by backslashes) to
// safe, which holds the safe form of the path before them.
void appendSafeComponents(std::string& safe, const COptions& options, const char* rest) {
  while (*rest) {
    const char* separator = std::strchr(rest, '\\');
    const size_t length = separator ? static_cast<size_t>(separator - rest) : std::strlen(rest);
    const std::string component(rest, length);
    std::string alias;
    if (splitsBatchWord(component) && findAlias(options, safe + component, component, alias))
      safe += alias;
    else
      safe += component;
    if (!separator) return;
    safe += '\\';
    rest = separator + 1;
  }
}

// The path as a batch line may name it: each component that would split
// the command becomes the directory's alias, looked up in its parent; every
// other component stays exactly as given, and so does one whose alias
// cannot be found. The drive ("C:\") is kept as it is.
std::string batchSafePath(const COptions& options, const char* path) {
  const char* root = std::strchr(path, '\\');
  if (!root) return path;
  std::string safe(path, static_cast<size_t>(root + 1 - path));
  appendSafeComponents(safe, options, root + 1);
  return safe;
}

// A write that fails (a full disk) ends the file: what was written is
// dropped, since a batch file cut in the middle of a line could act on
// something else entirely ("DEL C:\\" of "DEL C:\\DIR\\X"), and nothing more is
// written this run. Reported once; the run then ends with status 1.
void reportWriteFailure(int hostError) {
  const std::string what = "write error on the batch file " + batchFileName();
  reportRunFault(what.c_str(), hostError);
}

bool writeToFile(int file, const std::string& text) {
  if (text.empty() || dos::writeFile(file, text.data(), text.size())) return true;
  reportWriteFailure(dos::fileError());
  dos::discardFile(file);
  return false;
}

void writeToFile(BatchFileState& state, const std::string& text) {
  if (state.batchFile == kNoBatchFile || writeToFile(state.batchFile, text)) return;
  state.batchFile = kNoBatchFile;
  state.batchState = 'N';
}

}  // namespace

void writeBatchFilters(std::string& text, const COptions& options) {
  appendDosText(text, "REM Filters:\n");
  const FilterSummary summary = describeFilters(options);
  if (!summary.any) {
    appendDosText(text, "REM    None\n");
    return;
  }
  if (summary.attributes[0]) appendFormatted(text, "REM    Attr[%s]\n", summary.attributes);
  if (summary.date[0]) appendFormatted(text, "REM    Date[%s]\n", summary.date);
  if (summary.size[0]) appendFormatted(text, "REM    Size[%s]\n", summary.size);
  if (summary.excluded[0]) appendFormatted(text, "REM    Excluded[%s]\n", summary.excluded);
  if (summary.caseSensitive) appendDosText(text, "REM    Case[On]\n");
  if (summary.shortNamesOnly) appendDosText(text, "REM    Names[8.3 Only]\n");
  if (summary.longNamesOnly) appendDosText(text, "REM    Names[Long Only]\n");
}

void writeBatchHeader(std::string& text, const COptions& options) {
  const TimeStamp now = timeStamp(clock_service::now());

  appendDosText(text, "@ECHO OFF\n");
  appendDosText(text, "REM *************************************************************\n");
  appendFormatted(text, "REM        %s %s Generated Batch File Template         \n", productName(),
                  productVersion());
  appendDosText(text, "REM Each line below applies the template to one listed entry.\n");
  appendDosText(text, "REM \n");
  appendDosText(text, "REM Review the lines before running this file.\n");
  appendDosText(text, "REM -------------------------------------------------------------\n");
  appendDosText(text, "REM Generation criteria\n");
  appendDosText(text, "REM \n");
  appendDosText(text, "REM Path:\n");
  appendFormatted(text, "REM    %s%s\n", options.dirPath, options.filePatterns);
  appendDosText(text, isOn(options.subdirectories) ? "REM    Subdirectories searched.\n"
                                                   : "REM    Subdirectories NOT searched.\n");
  writeBatchFilters(text, options);
  appendDosText(text, "REM Template Line:\n");
  appendFormatted(text, "REM    \"%s\"\n", options.batchTemplate);
  appendDosText(text, "REM \n");
  appendDosText(text, "REM -------------------------------------------------------------\n");
  appendDosText(text, "REM \n");
  appendFormatted(text, "REM This file generated on %s at %s\n", now.date, now.time);
  appendDosText(text, "REM *************************************************************\n\n");
  appendFormatted(text, "ECHO Running %s %s Batch file template...\n", productName(), productVersion());
  appendDosText(text, "BREAK ON\n");
  appendDosText(text, "@ECHO ON\n");
}

void writeBatchLine(std::string& text, const COptions& options, const char* path, const COSFile& entry,
                    bool quoted) {
  // Only the first mark is replaced; a second one stays as typed. Without a
  // mark the entry follows the template after one blank, so an empty
  // template gives a line that begins with a blank.
  const char* templateText = options.batchTemplate;
  const char* mark = std::strchr(templateText, kSubstitutionMark);
  if (mark) {
    text.append(templateText, static_cast<size_t>(mark - templateText));
  } else {
    text += templateText;
    text += ' ';
  }
  if (quoted) text += '"';
  appendBatchName(text, path);
  appendBatchName(text, entry.shortName());
  if (quoted) text += '"';
  if (mark) text += mark + 1;
  text += "\r\n";
}

namespace {

// The file's own name, without drive or directories.
std::string lastComponent(const std::string& name) {
  const size_t cut = name.find_last_of("\\/:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// With /S the walk may reach the directory that holds the batch file; a
// line for the file itself would have the batch act on itself while
// COMMAND.COM is still reading it.
bool isTheBatchFile(const BatchFileState& state, const char* path, const COSFile& entry) {
  // The file is written under a hidden name beside its own (".NAME.pid.n")
  // until the end of the run: that one is the batch file too.
  const std::string temporaryStart = "." + state.batchName + ".";
  if (entry.isDirectory() || state.batchName.empty() ||
      !(ascii::equalsIgnoringCase(entry.shortName(), state.batchName) ||
        ascii::equalsIgnoringCase(entry.longName(), state.batchName) ||
        ascii::equalsIgnoringCase(std::string(entry.longName()).substr(0, temporaryStart.size()),
                                  temporaryStart)))
    return false;
  const std::string entryPath = std::string(path) + entry.shortName();
  return dos::isOpenFile(state.batchFile, entryPath.c_str());
}

}  // namespace

std::string batchFileName() {
  std::string name;
  if (!environment::get("QVELBATCH", name)) name = kDefaultBatchName;
  return name;
}

int openBatchFile(const COptions& options) {
  const int file = dos::createFile(batchFileName().c_str());
  if (file < 0) return kNoBatchFile;
  std::string header;
  writeBatchHeader(header, options);
  return writeToFile(file, header) ? file : kNoBatchFile;
}

bool writeBatchEntries(BatchFileState& state, const COptions& options, const CDirListing& listing,
                       const char* path) {
  if (state.batchFile == kNoBatchFile && state.batchState == 'Y') {
    const bool faultsBefore = runFaulted();
    state.batchFile = openBatchFile(options);
    state.batchName = lastComponent(batchFileName());
    if (state.batchFile == kNoBatchFile) {
      state.batchState = 'N';
      // A header that could not be written is reported as such already.
      return runFaulted() != faultsBefore;
    }
  }
  if (state.batchState == 'N') return true;

  // The starting directory is looked up once per run; below it the walk
  // appends aliases, which are safe as they are.
  // The walk lists the path as typed; its lines name it in upper case,
  // with an alias where upper case would name another directory.
  if (state.startingPath != options.walkPath) {
    state.startingPath = options.walkPath;
    char upper[sizeof options.walkPath + 16];
    state.safeStartingPath = batchSafePath(
        options, dos::upperCasePath(options.walkPath, upper, sizeof upper) ? upper : options.dirPath);
  }
  std::string safePath;
  const std::string& start = state.startingPath;
  if (!start.empty() && std::strncmp(path, start.c_str(), start.size()) == 0) {
    safePath = state.safeStartingPath;
    appendSafeComponents(safePath, options, path + start.size());
  } else {
    safePath = batchSafePath(options, path);
  }

  // A part whose alias could not be found (a drive without long names
  // shows its searches 8.3 names only) still would split the command: the
  // name is quoted then, which keeps it one word. A part that holds a quote
  // itself cannot be quoted; its lines become remarks, which act on nothing.
  const bool quoted = splitsBatchWord(safePath);
  const bool disabled = quoted && safePath.find('"') != std::string::npos;

  // One write per directory rather than one per line.
  std::string lines;
  for (const CListNode* node = listing.entries.head(); node; node = node->next()) {
    const COSFile& entry = *static_cast<const COSFile*>(node->object());
    if (entry.isDirectory() && ascii::isDotName(entry.shortName())) continue;
    if (isTheBatchFile(state, path, entry)) continue;
    if (disabled) lines += "REM ";
    writeBatchLine(lines, options, safePath.c_str(), entry, quoted && !disabled);
  }
  writeToFile(state, lines);
  return true;
}

void finishBatchFile(BatchFileState& state) {
  if (state.batchFile == kNoBatchFile) return;
  std::string trailer;
  appendDosText(trailer, "@ECHO OFF\n");
  appendFormatted(trailer, "\nECHO %s %s Batch file ending.", productName(), productVersion());
  writeToFile(state, trailer);
  if (state.batchFile == kNoBatchFile) return;
  if (!dos::closeFile(state.batchFile)) reportWriteFailure(dos::fileError());
  state.batchFile = kNoBatchFile;
}

void discardBatchFile(BatchFileState& state) {
  if (state.batchFile == kNoBatchFile) return;
  dos::discardFile(state.batchFile);
  state.batchFile = kNoBatchFile;
}
