// The customizer's main menu and the question before quitting without
// saving.
#pragma once

struct CustomizerSession;
class CCharSource;

enum class MainMenuChoice { save, quit };

// Returns when the user saves and exits, or quits without saving.
MainMenuChoice runMainMenu(CustomizerSession& session, CCharSource& input);
bool confirmQuit();
