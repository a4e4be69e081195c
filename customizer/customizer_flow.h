// The customizer's run: the argument, the file and its lock, the block and
// its version, the menus, and the checks, backup and rewrite when the user
// saves.
#pragma once

// Answers the exit status: 254 for a usage, open, lock, block or version
// error or a missing or small console, 1 when an update could not be made
// (the backup failed, another program replaced or changed the file, the
// write failed), else 0.
int runCustomizer(int argc, char** argv);
