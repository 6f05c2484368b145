#pragma once
#include <string>

// Graph Options' settings that belong to the program, not to a document: every window shows
// them alike, and a document opened or closed leaves them as they were. The first group is
// kept in the configuration file (its layout fixes their order there); the second starts at
// its initial values with every program start. Everything else Graph Options sets lives in
// the parameter block (what a data file stores) or in the document's view settings.
struct GraphSettings {
    // Kept in the configuration file.
    int printBaseline = 1, printHeader = 1, printAxis = 1, printParams = 1, printResult = 1;
    int showAxis = 1, showBaseline = 1, showHeader = 1, showParams = 1, showResult = 1;
    int xGrid = 1, yGrid = 1;
    int cursorLock = 0;
    int eVsReference = 0;  // potentials labelled against the reference electrode below
    float xScale = 1.0f, yScale = 1.0f;
    // The reference electrode's name (graph caption 5); the data file keeps its own copy.
    std::string refElectrode;

    // Start at these values with every program start.
    int yFreezeDuringRun = 0;
    int cvTimeDisplay = 0;   // CV and LSV data shown against time
    int applyToOverlay = 0;  // the settings reach the overlaid curves too
};

// The one instance; ResetGlobalsForTests puts it back to the values above.
inline GraphSettings& GraphPrefs() {
    static GraphSettings settings;
    return settings;
}
