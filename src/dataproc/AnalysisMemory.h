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

// Data File Report: every setting but the header and the note.
struct ReportMemory {
    std::string species[4];
    float epFrom[4] = {}, epTo[4] = {}, slope[4] = {}, intercept[4] = {};
    int speciesCount = 1;
    std::string reportName, concUnit;
    int peakShape = 0, dataType = 0, reportType = 0;
};

// Time Dependence: every setting, header and note included.
struct TimeDepMemory {
    int dataType = 0, peakShape = 0, reportType = 0;
    float epFrom = 0, epTo = 0, intercept = 0, slope = 0;
    std::string yTitle, yUnit, header, note, reportName, baseName;
    int combineFiles = 10, onePointPerFile = 1;
};

CalibrationMemory& CalibMemory();
StdAdditionMemory& StdAddMemory();
ReportMemory& ReportSettings();
TimeDepMemory& TimeDepSettings();
// The unknown concentration of the last calibration or standard-addition plot.
float& AnalysisConcentration();
