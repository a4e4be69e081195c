// The extension editor: the list of the 50 extension rows, the row number
// and new extension read from standard input, the colour pick and the
// extended-only question.
#pragma once

#include "shared/display_settings.h"

struct CustomizerSession;
class CCharSource;

// Runs until a row number outside 1 to 50 (or the end of the input).
void editExtensions(CustomizerSession& session, CCharSource& input);

// At most 3 characters, each an ASCII letter, digit or punctuation
// character other than ".".
bool isValidExtension(const char* text);

// "Selected item: ", the row number and the row's extension in its colour.
void showSelectedItem(const DisplaySettingsBlock& block, int rowIndex);
