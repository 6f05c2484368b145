#pragma once
#include <string>
#include <vector>

// Item sources of the parameter dialogs' drop-down lists.
enum class ListSource {
    None,
    Polarity,             // "Negative", "Positive"
    Bias,                 // bias DC current choices
    Sensitivity,          // current sensitivity list of the given mode (0, 1, 2)
    ChargeSensitivity,    // chronocoulometry: mode 0..3 with or without the charge scales
    SensitivityWithAuto,  // "Automatic", "1.e-001" ... "1.e-012"
    Band,                 // "Automatic", "1.e-000" ... "1.e-012"
};

// The items of a list; `mode` selects the sensitivity list variant (any other mode: none).
std::vector<std::string> ListItems(ListSource source, int mode = 1);

// Appends "1.e-0kk" for k = first..last (the sensitivity lists' decade texts).
void AddDecadeItems(std::vector<std::string>& items, int first, int last);
