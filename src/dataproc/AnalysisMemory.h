#pragma once
#include <string>

// What the calibration and standard-addition dialogs showed when last closed with OK or
// Plot, kept for the program's run (never in the configuration file).
struct CalibrationMemory {
    float conc[6] = {}, unknownConc = 0, height[6] = {}, unknownHeight = 0;
    float slope = 0, intercept = 0, correlation = 0;
    std::string xTitle, xUnit, yTitle, yUnit, header, note;
};

struct StdAdditionMemory {
    float conc[4] = {}, unknownConc = 0, height[4] = {}, unknownHeight = 0;
    float slope = 0, intercept = 0, correlation = 0;  // the line the view draws
    std::string xTitle, xUnit, yTitle, yUnit, header, note;
};

CalibrationMemory& CalibMemory();
StdAdditionMemory& StdAddMemory();
// The unknown concentration of the last calibration or standard-addition plot.
float& AnalysisConcentration();
