// The run's first two steps: the arguments parsed, the listed path
// resolved, and the reports of both printed, each in its output mode.
#include "lister/app/arguments.h"

#include "lister/app/listed_path.h"
#include "lister/output/channel.h"
#include "lister/output/paging.h"
#include "platform/dos_services.h"
#include "platform/environment.h"
#include "platform/line_screen.h"
#include "shared/display_settings.h"

namespace {

// An argument's refusal in its three lines.
void printRefusal(const char* message, const char* offending) {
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

// Each report goes out in the output mode of the arguments before it.
void selectReportMode(const ReportMode& mode) { selectRunOutput(mode); }

}  // namespace

void selectRunOutput(const ReportMode& mode) {
  // The screen form is for the screen alone: to a file, a pipe or another
  // terminal, a run with neither /R nor /N takes the plain form of /R,
  // without paging, as it does where there is no console at all.
  const bool plain = !isOn(mode.ansiColors) && !console::standardOutputIsScreen();
  selectOutput(plain ? 'Y' : mode.redirectable, mode.ansiColors, mode.pauseOff);
}

void printArgumentReport(const ArgumentReport& report) {
  selectReportMode(report.mode);
  if (report.kind == ArgumentReport::Kind::refused) {
    printRefusal(report.refusal.message, report.refusal.offending.c_str());
    return;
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
}

namespace {

void printReports(const ParsedCommandLine& parsed, int count) {
  for (int i = 0; i < count && i < parsed.reportCount; ++i) printArgumentReport(parsed.reports[i]);
}

// The path step after a parse, and the reports of both.
bool resolveParsed(COptions& options, const ParsedCommandLine& parsed) {
  options = parsed.options;
  // A refused argument with no path before it leaves nothing to resolve.
  if (!parsed.accepted && !parsed.pathGiven) {
    printReports(parsed, parsed.reportCount);
    return false;
  }
  // A typed path is resolved with the searches chosen where it stood: a /WD
  // after it does not change what it names.
  const char forceDosCalls = options.forceDosCalls;
  if (parsed.pathGiven) options.forceDosCalls = parsed.pathForceDosCalls;
  const bool resolved = resolveListedPath(options, parsed.pathGiven ? parsed.path.c_str() : "");
  options.forceDosCalls = forceDosCalls;
  if (!resolved) {
    printReports(parsed, parsed.pathGiven ? parsed.reportsBeforePath : parsed.reportCount);
    selectReportMode(parsed.pathGiven ? parsed.pathMode : reportModeOf(options));
    printRefusal(kPathTooLongMessage, parsed.pathGiven && !parsed.path.empty() ? parsed.path.c_str() : ".");
    // What followed the path counts no more: /Z only if it came before.
    if (parsed.pathGiven) options.pauseAtEnd = parsed.pathMode.pauseAtEnd;
    return false;
  }
  printReports(parsed, parsed.reportCount);
  return parsed.accepted;
}

}  // namespace

namespace {

// A switch that is also a host path ("/etc" is /E): one line on standard
// error for each one read, saying how it was read and what to type to list
// it. Only the command line is looked at: presets are written as switches.
// Out of line: its records take no room on the stack of the run below it.
[[gnu::noinline]] void printHostPathHints(const ParsedCommandLine& parsed, char** argv) {
  for (int i = 1; i <= parsed.argumentsRead; ++i) {
    char dosPath[300];
    bool folder = false;
    if (argv[i][0] != '/' || !dos::hostPathToType(argv[i], dosPath, sizeof dosPath, folder)) continue;
    const std::string read = switchAsRead(environment::argument(argv[i]).c_str());
    std::string line = "qvel: ";
    line += argv[i];
    line += read.empty() ? " was read as a switch" : " was read as the switch " + read;
    line += folder ? "; to list the folder, type " : "; to list the file, type ";
    line += dosPath;
    line += '\n';
    console::writeStandardError(line.c_str());
  }
}

}  // namespace

// Parse and resolve: the arguments into the run's record, then the path
// into the drive, directory and patterns. A path that cannot be resolved
// is reported where it stood among the arguments, and what followed it
// counts no more.
bool parseAndResolve(COptions& options, int argc, char** argv) {
  ParsedCommandLine parsed = parseCommandLine(argc, argv);
  // A path among the presets that cannot be resolved is refused where it
  // stands, as a bad preset is: the parse is made again with it refused.
  if (parsed.pathFromPresets) {
    COptions probe = parsed.options;
    probe.forceDosCalls = parsed.pathForceDosCalls;
    if (!resolveListedPath(probe, parsed.path.c_str())) parsed = parseCommandLine(argc, argv, true);
  }
  const bool listable = resolveParsed(options, parsed);
  printHostPathHints(parsed, argv);
  return listable;
}
