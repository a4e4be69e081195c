// The customizer's run: the argument, the file, the block and its version,
// the menus, and the backup and rewrite when the user saves.
#pragma once

// Answers the exit status: 254 for a usage, open, block or version error or
// a missing or small console, 1 when an update could not be made, else 0.
int runCustomizer(int argc, char** argv);
