// The batch command file of /B: a DOS batch file that applies the command
// template to every listed entry, with a REM header that records how it was
// made and a short trailer.
#pragma once

#include <string>

#include "lister/files/dir_listing.h"
#include "lister/files/os_file.h"
#include "lister/options/options.h"

// The DOS handle of a batch file that is not open.
constexpr int kNoBatchFile = -1;

// The writer's run-wide state. The lister keeps one for the whole run
// (behind writeBatchEntries and finishBatchFile without a state); a test
// keeps its own.
struct BatchFileState {
  int batchFile = kNoBatchFile;
  char batchState = 'Y';  // 'N' once opening failed: nothing more this run
  // The starting directory as given and in its batch-safe form, worked out
  // once: every path of the walk begins with it.
  std::string startingPath;
  std::string safeStartingPath;
  // The last component of the batch file's name: an entry of that name is
  // checked for being the batch file itself.
  std::string batchName;
};

// Appends a line per entry of the listing (in its order, "." and ".." left
// out), opening the file on first use. path is the listing's directory,
// ending in a backslash; its lines name it in its batch-safe form.
void writeBatchEntries(const COptions& options, const CDirListing& listing, const char* path);
void writeBatchEntries(BatchFileState& state, const COptions& options, const CDirListing& listing,
                       const char* path);
// Writes the trailer and closes the file when one is open.
void finishBatchFile();
void finishBatchFile(BatchFileState& state);

// Creates the file named by QVELBATCH (else QVELTEMP.BAT in the current
// directory) and writes its header; reports a failure through the output
// channel and answers kNoBatchFile.
int openBatchFile(const COptions& options);

// The pieces of the file, appended to text with DOS line ends (CR LF).
void writeBatchHeader(std::string& text, const COptions& options);
void writeBatchFilters(std::string& text, const COptions& options);
// writeBatchLine writes path as given (a '%' doubled), in double quotes
// when quoted; writeBatchEntries passes it the safe form.
void writeBatchLine(std::string& text, const COptions& options, const char* path, const COSFile& entry,
                    bool quoted = false);
