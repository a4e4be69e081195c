// The help, product-information and packaged-files screens.
#pragma once

#include "lister/options/options.h"

void showHelpScreen(const COptions& options);
void showInfoScreen(const COptions& options);
void showFileListScreen(const COptions& options);
