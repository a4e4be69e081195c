// The customizer's information screen.
#pragma once

// Shows the screen and waits for a key.
void showAbout();
