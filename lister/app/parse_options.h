// The command line and the QVELCMD presets into the option record.
#pragma once

#include <string>

#include "lister/options/options.h"

// Why an argument was refused: the message of its report and the text that
// the report quotes.
struct ArgumentRefusal {
  const char* message = nullptr;
  std::string offending;
};

// What of the record stood before an argument, for its report: the
// switches that select the output (/R, /N, /P) and /Z.
struct ReportMode {
  char redirectable;
  char ansiColors;
  char pauseOff;
  char pauseAtEnd;
};
ReportMode reportModeOf(const COptions& options);

// A report that the parse leaves for the run: an argument refused, or the
// warning that the rest of QVELCMD was ignored, in the output mode of the
// arguments before it.
struct ArgumentReport {
  enum class Kind { refused, presetsIgnored };
  Kind kind;
  ArgumentRefusal refusal;
  ReportMode mode;
};

// At most a refused preset, the warning after it and a refused argument.
constexpr int kMostReports = 3;

struct ParsedCommandLine {
  COptions options;
  // False when an argument of the command line was refused (the parse stops
  // there); a refused preset only ends the presets.
  bool accepted = false;
  ArgumentReport reports[kMostReports];
  int reportCount = 0;
  // The path argument as typed, if any, with what stood before it.
  bool pathGiven = false;
  bool pathFromPresets = false;
  std::string path;
  int reportsBeforePath = 0;
  ReportMode pathMode;  // set with path
  // /WD as it stood at the path: the searches that decide what it names.
  char pathForceDosCalls = 'N';
  // How many arguments of the command line were read, the refused one
  // included: those after it were never looked at.
  int argumentsRead = 0;
};

// Reads QVELCMD and the arguments; prints nothing and reads no disk.
// presetPathTooLong: the path among the presets is refused as too long (the
// path step found so), which ends the presets as any refused preset does,
// and leaves the command line free to give a path.
ParsedCommandLine parseCommandLine(int argc, char** argv, bool presetPathTooLong = false);

// One switch (or --help, --version) into the record; false, with the
// refusal filled in, when it is refused.
bool parseArgument(COptions& options, ArgumentRefusal& refusal, const char* token);
bool isValidDate(const char* text);

// The switch that an accepted argument was read as: its shortest beginning
// that sets what the whole argument sets ("/ETC" is /E, "/HOME" /HO), in
// upper case. Empty for an argument refused as a switch.
std::string switchAsRead(const char* token);
