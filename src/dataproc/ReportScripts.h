#pragma once
// Test support: Data File Report and Calibration Curve driven through their dialogs, as the
// tests over the software instrument's recordings use them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/DocCommands.h"
#include "dataproc/AnalysisTable.h"
#include "export/ExportTable.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/TextFormat.h"

// A "Current" report of one species in the window [from, to] with the peak shape of list
// index `shape`, written to `reportName` + ".txt"; the text the report window showed.
inline std::string CurrentReport(ScriptedUi& ui, CEcDoc& doc, const std::vector<std::string>& files, int shape,
                                 const char* from, const char* to, const std::string& reportName) {
    std::string shown;
    ui.QueueDialog(ReportText::kReportCaption, [&](HeadlessDialogHost& h) {
        h.SelectRadio(ReportText::kIdConcRadio, 1);
        h.Select(ReportText::kIdPeakShape, shape);
        h.SetText(ReportText::kIdEpFrom[0], from), h.SetText(ReportText::kIdEpTo[0], to);
        h.SetText(ReportText::kIdReportName, reportName);
        ui.QueueFileOpen(FileAnswer{true, files});
        ui.QueueDialog(ExportTexts::kReportCaption, [&](HeadlessDialogHost& r) {
            shown = r.dialog().GetDlgItemText(ExportIds::IDC_LISTING);
            r.Press(IDOK);
        });
        h.Press(ReportText::kIdReportButton);
    });
    EXPECT_TRUE(CommandsOf(doc).Commands().Invoke(AppIds::ID_ANALYSIS_DATAFILEREPORT));
    return shown;
}

// The first value of the report line of `file`; 0 when the report has no line for it.
inline double ReportValue(const std::string& report, const std::string& file) {
    const size_t at = report.find(file);
    if (at == std::string::npos) return 0;
    return std::stod(report.substr(report.find(":  ", at) + 3, 16));
}

// Calibration Curve through three standards.
inline void Calibrate(ScriptedUi& ui, CEcDoc& doc, const double conc[3], const double height[3]) {
    ui.QueueDialog(AnalysisText::kCalibration, [&](HeadlessDialogHost& h) {
        for (int k = 0; k < 3; ++k) {
            h.SetText(AnalysisText::kIdConc[k], Format("%g", conc[k]));
            h.SetText(AnalysisText::kIdHeight[k], Format("%.6g", height[k]));
        }
        h.Press(AnalysisText::kIdCalculate);
        h.Press(IDOK);
    });
    EXPECT_TRUE(CommandsOf(doc).Commands().Invoke(AppIds::ID_ANALYSIS_CALIBRATIONCURVE));
}
