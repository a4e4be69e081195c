// How the program ends. Every way out (a normal exit, Ctrl+C, Ctrl+Break
// under DOS, a termination signal, a fault the DOS runtime catches) puts the
// console back (console::restore), and an abrupt one first removes what an
// unfinished run would leave.
#pragma once

namespace process {

// A function of the file view that a run ended abruptly (Ctrl+C or
// Ctrl+Break, a termination signal, a fault) calls before it ends: it
// removes the files an unfinished run would leave. It must be
// async-signal-safe.
void removeOnAbruptEnd(void (*cleanup)());

}  // namespace process
