// The run's first two steps: the arguments parsed, the listed path
// resolved, and the reports of both printed, each in its output mode.
#include "lister/app/arguments.h"

#include "lister/app/listed_path.h"
#include "lister/output/channel.h"
#include "lister/output/paging.h"
#include "shared/display_settings.h"

namespace {

// An argument's refusal in its three lines.
void printRefusal(const ArgumentRefusal& refusal) {
  const DisplaySettingsBlock& settings = displaySettings();
  endLine();
  setColor(settings.directoryColor, false);
  // Printed in pieces so that an offending text of any length is shown whole.
  printText("\"");
  printText(refusal.offending.c_str());
  printText("\" is invalid.");
  endLine();
  setColor(settings.directoryColor, false);
  printText(refusal.message);
  endLine();
  setColor(settings.textColor, false);
  printText("Use the /H option for help.");
  endLine();
}

// Each report goes out in the output mode of the arguments before it.
}  // namespace

void printArgumentReport(const ArgumentReport& report) {
  COptions mode;
  setDefaultOptions(mode);
  mode.redirectable = report.mode.redirectable;
  mode.ansiColors = report.mode.ansiColors;
  mode.pauseOff = report.mode.pauseOff;
  selectOutput(mode);
  if (report.kind == ArgumentReport::Kind::refused) {
    printRefusal(report.refusal);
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
    const bool typed = parsed.pathGiven && !parsed.path.empty();
    printReports(parsed, parsed.pathGiven ? parsed.reportsBeforePath : parsed.reportCount);
    ArgumentReport report{ArgumentReport::Kind::refused,
                          {kPathTooLongMessage, typed ? parsed.path : "."},
                          parsed.pathGiven ? parsed.pathMode : reportModeOf(options)};
    printArgumentReport(report);
    // What followed the path counts no more: /Z only if it came before.
    if (parsed.pathGiven) options.pauseAtEnd = parsed.pathMode.pauseAtEnd;
    return false;
  }
  printReports(parsed, parsed.reportCount);
  return parsed.accepted;
}
