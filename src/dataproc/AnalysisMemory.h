#pragma once
#include <cstddef>
#include <iterator>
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

// A line memory's points, unknown, slope, correlation and texts, copied to the dialog's
// members of the same meaning (toDialog) or back; the intercept is the caller's.
template <class Dialog, class Memory>
void TransferLineMemory(Dialog& dlg, Memory& m, bool toDialog) {
    auto x = [toDialog](auto& d, auto& mem) {
        if (toDialog)
            d = mem;
        else
            mem = d;
    };
    for (size_t k = 0; k < std::size(m.conc); ++k) {
        x(dlg.m_fConc[k], m.conc[k]);
        x(dlg.m_fHeight[k], m.height[k]);
    }
    x(dlg.m_fUnknownConc, m.unknownConc), x(dlg.m_fUnknownHeight, m.unknownHeight);
    x(dlg.m_fSlope, m.slope), x(dlg.m_fCorrelation, m.correlation);
    x(dlg.m_strXTitle, m.xTitle), x(dlg.m_strXUnit, m.xUnit);
    x(dlg.m_strYTitle, m.yTitle), x(dlg.m_strYUnit, m.yUnit);
    x(dlg.m_strHeader, m.header), x(dlg.m_strNote, m.note);
}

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
