// The help, product-information and packaged-files screens.
#pragma once

void showHelpScreen();
void showInfoScreen();
void showFileListScreen();
