// The command line and the QVELCMD presets into the option record.
#pragma once

#include <string>
#include <vector>

#include "lister/options/options.h"

// Why an argument was refused: the message of its report and the text that
// the report quotes.
struct ArgumentRefusal {
  const char* message = nullptr;
  std::string offending;
};

// A report that the parse leaves for the run: an argument refused, or the
// warning that the rest of QVELCMD was ignored. mode is the record as it
// stood before the argument: the report goes out in its output mode.
struct ArgumentReport {
  enum class Kind { refused, presetsIgnored };
  Kind kind;
  ArgumentRefusal refusal;
  COptions mode;
};

struct ParsedCommandLine {
  COptions options;
  // False when an argument of the command line was refused (the parse stops
  // there); a refused preset only ends the presets.
  bool accepted = false;
  std::vector<ArgumentReport> reports;
  // The path argument as typed, if any, with what stood before it.
  bool pathGiven = false;
  std::string path;
  size_t reportsBeforePath = 0;
  COptions pathMode;
};

// Reads QVELCMD and the arguments; prints nothing and reads no disk.
ParsedCommandLine parseCommandLine(int argc, char** argv);

// One switch (or --help, --version) into the record; false, with the
// refusal filled in, when it is refused.
bool parseArgument(COptions& options, ArgumentRefusal& refusal, const char* token);
bool isValidDate(const char* text);
