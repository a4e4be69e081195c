// What the fuzz targets share: a process with no console and its standard
// output discarded, a small directory tree that the DOS view maps as its
// drives, the input cut into fields, and the stop of a target whose check
// failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_support {

// Leaves the controlling terminal, so that the console finds none (no screen
// output, no paging prompt that waits for a key), and sends standard output
// to /dev/null. libFuzzer reports on standard error, which stays.
void discardOutput();

// Makes a small tree under the temporary folder (a few files, a
// subdirectory, a name with a blank) and maps it as drives C: and Z: (D: the
// same tree without long names). The DOS view's current drive and directory
// are W:\FX~1.XBS, a folder of the tree whose host name (fx.1.Xbs) is no
// 8.3 name, on a drive without long names (W: is "Long Directory"), whatever
// folder the process was started from; the process's own working directory
// stays, since libFuzzer reads the corpus and dictionary paths it was given
// after this. Called once, before the DOS view is used; answers the tree's
// host path.
const std::string& mapFixtureDrives();

// The input cut at every byte equal to `separator`; an input without one is
// a single field. At most `limit` fields; the rest joins the last.
std::vector<std::string> splitFields(const uint8_t* data, size_t size, char separator, size_t limit);

// Reports a failed check on standard error and aborts, which libFuzzer
// takes for a crash and saves the input of.
[[noreturn]] void fail(const char* check, std::string_view detail = {});

// Whether the checks of faults already recorded in tests/fuzz/findings/
// run too: only when QVEL_FUZZ_KNOWN_FAULTS is set, so that the fuzzing of
// CI looks for new faults while a recorded one waits for its fix, and the
// recorded input still shows the fault on request.
bool checkKnownFaults();

// The text with every byte outside printable ASCII as \xNN, for reports.
std::string escaped(std::string_view text);

}  // namespace fuzz_support
