// The customizer's main flow. The file is opened for reading and writing at
// the start and nothing is written to it before the user saves; then the
// backup is made and checked first, the block is written in place, put on
// the disk and read back, and a failed write is undone from the backup.
#include "customizer/customizer_flow.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "customizer/block_file.h"
#include "customizer/host_files.h"
#include "customizer/input_fields.h"
#include "customizer/main_menu.h"
#include "customizer/screen_text.h"
#include "customizer/session.h"
#include "platform/environment.h"
#include "platform/text_screen.h"
#include "shared/display_settings.h"

namespace {

constexpr int kStopStatus = 254;
constexpr int kUpdateFailedStatus = 1;
constexpr char kBackupName[] = "qvelbu.exe";

void printLines(const char* const* lines, size_t count) {
  for (size_t i = 0; i < count; ++i) printColorCoded(lines[i]);
}

int usage() {
  static const char* const kLines[] = {
      "~W\nQuivel Pro Customizer\n\n",
      "~YThe purpose of Quivel Pro Customizer is to customize\n",
      "your QVEL.EXE to support new file extensions and/or\n",
      "use different display colors.  While this program\n",
      "CAN modify your original version of QVEL.EXE, it is\n",
      "recommended that you first make a copy of QVEL.EXE (such\n",
      "as D.EXE) and customize the copy.\n",
      "\n",
      "Syntax  :   ~GQVELCUST filename.exe~Y\n",
      "Example :   ~GQVELCUST D.EXE~Y\n",
  };
  printLines(kLines, std::size(kLines));
  return kStopStatus;
}

int unableToOpen(const std::string& name) {
  static const char* const kLines[] = {
      "~GPlease make sure the file name specified is correct.  If the\n",
      "file name IS correct, please make sure that the program is\n",
      "not marked read only or is currently being run.\n",
  };
  printColorCoded("~R\nUNABLE TO OPEN ");
  printColorCodedInPieces(name.c_str());
  printColorCoded("\n\n");
  printLines(kLines, std::size(kLines));
  return kStopStatus;
}

int notValid() {
  printColorCoded("\n~YSorry, The file specified in not a valid Quivel Pro executable.\n");
  printColorCoded("Unable to continue.\n");
  return kStopStatus;
}

int unknownVersion(const DisplaySettingsBlock& found) {
  char version[sizeof found.version + 1];
  std::memcpy(version, found.version, sizeof found.version);
  version[sizeof found.version] = 0;
  char line[64];
  std::snprintf(line, sizeof line, "\n~GDiagnostic info:  Version found was [%s]\n", version);
  printColorCoded("\n~YSorry, Quivel Pro Customizer does not know how to update the\n");
  printColorCoded("version of Quivel Pro you specified.  \n");
  printColorCoded(line);
  return kStopStatus;
}

// The menus need a screen to draw on and keys to read.
bool consoleUsable() {
  int columns = 0, rows = 0;
  switch (text_screen::open(columns, rows)) {
    case text_screen::ConsoleState::ready:
      return true;
    case text_screen::ConsoleState::missing:
      printColorCoded("\nQVELCUST needs a terminal: its menus are drawn on the screen and answer keys.\n");
      printColorCoded("The file was not changed.\n");
      return false;
    case text_screen::ConsoleState::cannotPosition:
      printColorCoded(
          "\nQVELCUST needs a terminal that can place its cursor; this one is a dumb terminal.\n");
      printColorCoded("The file was not changed.\n");
      return false;
    case text_screen::ConsoleState::tooSmall: {
      char line[128];
      std::snprintf(line, sizeof line,
                    "\nQVELCUST needs a screen of at least 80 columns by 25 rows; this one has %d by %d.\n",
                    columns, rows);
      printColorCoded(line);
      printColorCoded("The file was not changed.\n");
      return false;
    }
  }
  return false;
}

int backupFailed(BackupResult result, const std::string& name) {
  if (result == BackupResult::wouldBeTarget) {
    printColorCoded("~R\nThe backup QVELBU.EXE would be the very file being customized.\n");
    printColorCoded("~GNothing was written.  Customize a copy with another name, or run\n");
    printColorCoded("QVELCUST from another directory.\n");
    return kUpdateFailedStatus;
  }
  printColorCoded("~R\nUNABLE TO BACK UP ");
  printColorCodedInPieces(name.c_str());
  printColorCoded("~R to QVELBU.EXE\n\n");
  printColorCoded("~GThe file was not changed.  Please make sure that the current directory can\n");
  printColorCoded("be written and that an existing QVELBU.EXE can be replaced.\n");
  return kUpdateFailedStatus;
}

void updateFailed(int status, RewriteOutcome outcome) {
  char line[80];
  std::snprintf(line, sizeof line, "~R* UNEXPECTED ERROR *  Internal return code = %d\n", status);
  printColorCoded(line);
  printColorCoded("~GSorry but customization failed.  Please verify that the specified file.\n");
  printColorCoded("~Gis valid to update.\n");
  if (outcome == RewriteOutcome::restored) {
    printColorCoded("~G\nThe original block was put back from ~CQVELBU.EXE~G: the file is as it was.\n");
  } else {
    printColorCoded("~R\nThe original block could not be put back.  ~CQVELBU.EXE~R holds the file as it\n");
    printColorCoded("was before the update.\n");
  }
}

int save(CustomizerSession& session, host_file::File& file, const std::string& name) {
  showTitle("Customization Update");
  printColorCoded("~G\nBacking up ~C");
  printColorCodedInPieces(name.c_str());
  printColorCoded("~G to ~CQVELBU.EXE~G...\n");
  BackupResult backup = makeBackup(file, kBackupName);
  // Kept open: a failed write is undone from it.
  host_file::File copy;
  if (backup == BackupResult::made && !copy.openForReading(kBackupName)) backup = BackupResult::failed;
  if (backup != BackupResult::made) return backupFailed(backup, name);

  printColorCoded("~G\nUpdating ~C");
  printColorCodedInPieces(name.c_str());
  printColorCoded("~G...\n");
  session.work.block.customizedMark = kCustomizedMarkValue;
  CHostFileAccess access(file);
  CHostFileAccess copyAccess(copy);
  int status = kBlockDone;
  const RewriteOutcome outcome = rewriteBlock(displaySettingsImage.block.marker, kMarkerLength, &session.work,
                                              sizeof session.work, access, copyAccess, status);
  if (outcome != RewriteOutcome::written) {
    updateFailed(status, outcome);
    return kUpdateFailedStatus;
  }
  printColorCoded("~G\nUpdate successful!\n");
  return 0;
}

}  // namespace

int runCustomizer(int argc, char** argv) {
  if (argc != 2) return usage();
  const char* hostPath = argv[1];
  // The name as the screen shows it; the file is opened by the path as typed.
  const std::string name = environment::argument(hostPath);
  host_file::File file;
  if (!file.openForUpdate(hostPath)) return unableToOpen(name);

  // The key is the marker of the customizer's own copy of the block.
  const DisplaySettingsBlock& defaults = displaySettingsImage.block;
  CHostFileAccess access(file);
  CustomizerSession session;
  if (findBlock(defaults.marker, kMarkerLength, &session.work, sizeof session.work, access) != kBlockDone)
    return notValid();
  if (std::memcmp(session.work.block.version, defaults.version, sizeof defaults.version) != 0)
    return unknownVersion(session.work.block);
  if (!consoleUsable()) return kStopStatus;

  CStandardInput input;
  if (runMainMenu(session, input) == MainMenuChoice::quit) return 0;
  if (!session.changed) {
    printColorCoded("\n~CNo changes made: Quivel Pro not updated.\n");
    return 0;
  }
  return save(session, file, name);
}
