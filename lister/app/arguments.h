// The run's first two steps: parse the arguments, resolve the listed path.
#pragma once

#include "lister/app/parse_options.h"
#include "lister/options/options.h"

// Parses QVELCMD and the arguments into options and resolves the listed
// path, printing the reports of both, each in the output mode of the
// arguments before it. False when the run cannot list: options is then the
// record as the parse left it (its /Z still holds the run for a key).
bool parseAndResolve(COptions& options, int argc, char** argv);

// One report in its output mode: an argument's refusal in its three lines,
// or the warning that the rest of QVELCMD was ignored.
void printArgumentReport(const ArgumentReport& report);

// Selects the output for the switches of mode (/R, /N, /P) and where
// standard output goes: the screen form only on the screen itself.
void selectRunOutput(const ReportMode& mode);
