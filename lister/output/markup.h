// The printer of "~" mark-up: ~C ~G ~R ~W ~Y colours, ~@ name, ~& version.
#pragma once

// One line, without its line end; a text over 131 characters prints nothing.
void printMarkup(const char* text);

// Lines of mark-up, each followed by endLine; a null line is a blank line.
void printMarkupLines(const char* const* lines, int count);
