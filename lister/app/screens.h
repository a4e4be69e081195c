// The help, product-information and packaged-files screens, and the version
// line.
#pragma once

#include "lister/options/options.h"

void showHelpScreen(const COptions& options);
void showInfoScreen(const COptions& options);
void showFileListScreen(const COptions& options);
// Name and version in one line on standard output, plain in every mode.
void showVersionLine();
