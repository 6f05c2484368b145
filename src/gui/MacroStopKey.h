#pragma once
class QtMainWindow;

// Escape in the main window while a macro runs, or while the active window's Repetitive Runs
// go on, is Control/Stop Run: the macro ends at its next line or inside its wait, the batch
// after its run. Elsewhere (a dialog, a message box) and without either, Escape keeps its own
// meaning. The filter lives as long as the window.
void InstallMacroStopKey(QtMainWindow& window);
