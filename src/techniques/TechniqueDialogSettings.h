#pragma once
#include <map>
#include <string>

// The technique selection dialog's user settings and its category expansion map. They live
// for the process: loaded at start-up, changed by the dialog's OK, saved at exit.
struct TechniqueDialogSettings {
    int showOnStartup = 0;
    int showOnNewDocument = 0;
    int runNow = 0;
    int alwaysShowParams = 0;
    int viewAsTree = 0;
    int defaultTechnique = 0;
    // Category key (its text without blanks) -> 1 when expanded. Walked in key order, so
    // the written profile section is stable.
    std::map<std::string, int> expandCategory;
};

TechniqueDialogSettings& TechniqueSettings();
// Back to the built-in defaults (test fixtures).
void ResetTechniqueDialogSettings();

// Section "CM2360" of the profile.
void LoadTechniqueDialogSettings();
void SaveTechniqueDialogSettings();
