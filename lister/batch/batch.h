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

// The file's name without QVELBATCH: in the current directory.
constexpr const char* kDefaultBatchName = "QVELTEMP.BAT";

// The writer's run-wide state: the run keeps one, a test its own.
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
// ending in a backslash; its lines name it in its batch-safe form. False
// only when the file could not be opened by this call: the caller reports it
// (the writer prints nothing on the listing), and nothing is written this
// run. A failed write is reported on standard error by the writer itself.
bool writeBatchEntries(BatchFileState& state, const COptions& options, const CDirListing& listing,
                       const char* path);
// Writes the trailer and puts the complete file in place of its name, when
// one is open. A write that fails, here or before, is reported on standard
// error and leaves no file: the name keeps what it held before the run.
void finishBatchFile(BatchFileState& state);
// For a run that fails: the file is dropped, the name keeps what it held.
void discardBatchFile(BatchFileState& state);
// True once the file could not be opened: nothing is written this run.
inline bool batchOpenFailed(const BatchFileState& state) { return state.batchState == 'N'; }

// The name given in QVELBATCH, else kDefaultBatchName.
std::string batchFileName();

// Creates the file of batchFileName and writes its header; kNoBatchFile
// when it cannot be created.
int openBatchFile(const COptions& options);

// The pieces of the file, appended to text with DOS line ends (CR LF).
void writeBatchHeader(std::string& text, const COptions& options);
void writeBatchFilters(std::string& text, const COptions& options);
// writeBatchLine writes path as given (a '%' doubled), in double quotes
// when quoted; writeBatchEntries passes it the safe form.
void writeBatchLine(std::string& text, const COptions& options, const char* path, const COSFile& entry,
                    bool quoted = false);
