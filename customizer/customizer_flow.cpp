// The customizer's main flow. The file is opened for reading and writing at
// the start and locked for the session, and nothing is written to it before
// the user saves; then, while the name still names the opened file and its
// block still reads as it did, the backup is made and checked first, the
// block is written in place, put on the disk and read back, and a failed
// write is undone from the backup and judged by reading it back.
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
#include "platform/line_screen.h"
#include "platform/text_screen.h"
#include "shared/display_settings.h"

namespace {

constexpr int kStopStatus = 254;
constexpr int kUpdateFailedStatus = 1;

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
  text_screen::noticeWhenTooSmall(resizeNotice);
  int columns = 0, rows = 0;
  switch (text_screen::open(columns, rows)) {
    case text_screen::ConsoleState::ready:
      return true;
    case text_screen::ConsoleState::missing:
      printColorCoded("\nQVELCUST needs a terminal: its menus are drawn on the screen and answer keys.\n");
      printColorCoded("The file was not changed.\n");
      return false;
    case text_screen::ConsoleState::cannotPosition:
      printColorCoded("\nQVELCUST needs a terminal that can place its cursor; this one is dumb.\n");
      printColorCoded("The file was not changed.\n");
      return false;
    case text_screen::ConsoleState::tooSmall: {
      printColorCoded("\n");
      printColorCoded(screenTooSmall(columns, rows).c_str());
      printColorCoded("\n");
      printColorCoded("The file was not changed.\n");
      return false;
    }
  }
  return false;
}

void printShown(const char* before, const std::string& text, const char* after) {
  printColorCoded(before);
  printColorCodedInPieces(text.c_str());
  printColorCoded(after);
}

int lockedElsewhere(const std::string& name) {
  printShown("~R\nUNABLE TO LOCK ", name, "\n\n");
  printColorCoded("~GAnother program holds a lock on it, most likely a second QVELCUST\n");
  printColorCoded("customizing the same file.  Please finish that one first.\n");
  return kStopStatus;
}

int backupFailed(BackupResult result, const std::string& name) {
  const std::string backup = backupNameOnDisk();
  if (result == BackupResult::wouldBeTarget) {
    printShown("~R\nThe backup ", backup, "~R would be the very file being customized.\n");
    printColorCoded("~GNothing was written.  Customize a copy with another name, or run\n");
    printColorCoded("QVELCUST from another directory.\n");
    return kUpdateFailedStatus;
  }
  printShown("~R\nUNABLE TO BACK UP ", name, "");
  printShown("~R to ", backup, "\n\n");
  printColorCoded("~GThe file was not changed.  Please make sure that the current directory can\n");
  printShown("be written and that an existing ", backup, " can be replaced.\n");
  return kUpdateFailedStatus;
}

// Why a step failed, in the host's words, where the host gave a reason.
void printCause(int hostError) {
  if (hostError == 0) return;
  printShown("~GThe cause: ~R", console::errorDescription(hostError), "\n");
}

void updateFailed(const RewriteReport& report) {
  char line[80];
  std::snprintf(line, sizeof line, "~R* UNEXPECTED ERROR *  Internal return code = %d\n", report.status);
  printColorCoded(line);
  printCause(report.writeError);
  printColorCoded("~GSorry but customization failed.  Please verify that the specified file.\n");
  printColorCoded("~Gis valid to update.\n");
  const std::string backup = backupNameOnDisk();
  if (report.outcome == RewriteOutcome::restored) {
    printShown("~G\nThe original block was put back from ~C", backup, "~G: the file is as it was.\n");
  } else {
    printShown("~R\nThe original block could not be put back.  ~C", backup, "~R holds the file as it\n");
    printColorCoded("was before the update.\n");
    printCause(report.restoreError);
  }
}

// What the session started from: the name as typed and the region as read.
struct Opened {
  const char* hostPath;
  std::string name;
  DisplaySettingsImage region;
};

// Whether the file may still be written: the name still names the file that
// was opened (not one that another program put in its place), and the region
// still holds what the session read (no other program changed it in place).
// The file stands at the marker before and after.
bool stillAsOpened(host_file::File& file, const Opened& opened) {
  if (!file.isSameFileAs(opened.hostPath)) {
    printShown("~R\n", opened.name, "~R was replaced, moved or removed while it was open here.\n");
    printColorCoded("~GNothing was written to it.  Run QVELCUST on it again to customize it.\n");
    return false;
  }
  CHostFileAccess access(file);
  if (!regionHolds(&opened.region, sizeof opened.region, access)) {
    printShown("~R\nAnother program changed the settings in ", opened.name, "~R meanwhile.\n");
    printColorCoded("~GNothing was written to it.  Run QVELCUST on it again to customize it.\n");
    return false;
  }
  return true;
}

int save(CustomizerSession& session, host_file::File& file, const Opened& opened) {
  const std::string& name = opened.name;
  showTitle("Customization Update");
  if (!stillAsOpened(file, opened)) return kUpdateFailedStatus;
  printShown("~G\nBacking up ~C", name, "");
  printShown("~G to ~C", backupNameOnDisk(), "~G...\n");
  host_file::removeAbandonedCopies(kBackupName);
  BackupResult backup = makeBackup(file, kBackupName);
  // Kept open: a failed write is undone from it.
  host_file::File copy;
  if (backup == BackupResult::made && !copy.openForReading(kBackupName)) backup = BackupResult::failed;
  if (backup != BackupResult::made) return backupFailed(backup, name);
  // The copy took time, long for a large file: the checks are made again
  // just before the write.
  if (!stillAsOpened(file, opened)) return kUpdateFailedStatus;

  printShown("~G\nUpdating ~C", name, "~G...\n");
  session.work.block.customizedMark = kCustomizedMarkValue;
  CHostFileAccess access(file);
  CHostFileAccess copyAccess(copy);
  const RewriteReport report = rewriteBlock(displaySettingsImage.block.marker, kMarkerLength, &session.work,
                                            sizeof session.work, access, copyAccess);
  if (report.outcome != RewriteOutcome::written) {
    updateFailed(report);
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
  Opened opened{hostPath, environment::argument(hostPath), {}};
  const std::string& name = opened.name;
  host_file::File file;
  if (!file.openForUpdate(hostPath)) return unableToOpen(name);
  if (file.lockForSession() == host_file::File::Lock::heldElsewhere) return lockedElsewhere(name);

  // The key is the marker of the customizer's own copy of the block.
  const DisplaySettingsBlock& defaults = displaySettingsImage.block;
  CHostFileAccess access(file);
  CustomizerSession session;
  if (findBlock(defaults.marker, kMarkerLength, &session.work, sizeof session.work, access) != kBlockDone)
    return notValid();
  if (std::memcmp(session.work.block.version, defaults.version, sizeof defaults.version) != 0)
    return unknownVersion(session.work.block);
  if (!consoleUsable()) return kStopStatus;
  opened.region = session.work;

  CStandardInput input;
  if (runMainMenu(session, input) == MainMenuChoice::quit) return 0;
  if (!session.changed) {
    printColorCoded("\n~CNo changes made: Quivel Pro not updated.\n");
    return 0;
  }
  return save(session, file, opened);
}
