// The run's first two steps: the arguments parsed, the listed path
// resolved, and the reports of both printed, each in its output mode.
#include "lister/app/arguments.h"

#include "lister/app/listed_path.h"
#include "lister/output/channel.h"
#include "lister/output/paging.h"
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
void selectReportMode(const ReportMode& mode) {
  selectOutput(mode.redirectable, mode.ansiColors, mode.pauseOff);
}

}  // namespace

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

// Parse and resolve: the arguments into the run's record, then the path
// into the drive, directory and patterns. A path that cannot be resolved
// is reported where it stood among the arguments, and what followed it
// counts no more.
bool parseAndResolve(COptions& options, int argc, char** argv) {
  const ParsedCommandLine parsed = parseCommandLine(argc, argv);
  // A path among the presets that cannot be resolved is refused where it
  // stands, as a bad preset is: the parse is made again with it refused.
  if (parsed.pathFromPresets) {
    COptions probe = parsed.options;
    probe.forceDosCalls = parsed.pathForceDosCalls;
    if (!resolveListedPath(probe, parsed.path.c_str()))
      return resolveParsed(options, parseCommandLine(argc, argv, true));
  }
  return resolveParsed(options, parsed);
}
