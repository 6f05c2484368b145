#pragma once
class QtMainWindow;

// Escape in the main window while a macro runs is Control/Stop Run: the macro ends at its next
// line or inside its wait. Elsewhere (a dialog, a message box) and without a macro, Escape
// keeps its own meaning. The filter lives as long as the window.
void InstallMacroStopKey(QtMainWindow& window);
