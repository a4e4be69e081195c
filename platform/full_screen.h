// What the customizer's full screen (platform/common/text_screen.cpp) needs
// of the console beyond the lister's line screen: the cursor put anywhere,
// the screen's width, and standard input read as typed lines.
#pragma once

#include <cstddef>

#include "platform/line_screen.h"

namespace console {

// Called before anything else of the console is used: where the system has
// a console apart from standard input and none can be opened (no
// controlling terminal), standard input serves as the console where it is
// the keyboard.
void acceptStandardInputAsConsole();

// Whether the cursor can be put anywhere and text coloured: false where
// there is no console or where it is a terminal that cannot (TERM is dumb).
bool positionsCursor();

// Text columns of the screen, 80 when unknown.
int columns();

// Puts the cursor at a row and column, both counted from 1.
void moveCursor(int row, int column);

// Reads what standard input has: from the keyboard one line, typed with echo
// and the system's own line editing. Answers the bytes read, 0 at the end of
// input, -1 on an error.
long readStandardInput(char* buffer, size_t size);
// Whether standard input is the keyboard, whose line reads echo on the
// screen where the cursor stands.
bool standardInputEchoes();

// A change of the screen's size (SIGWINCH on a terminal): `resized` is
// called from the next wait for input, also one already waiting (never from
// a signal). Where the screen's size cannot change (DOS), it is never called.
void onResize(void (*resized)());

}  // namespace console
