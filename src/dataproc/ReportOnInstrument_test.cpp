// Data File Report over voltammograms recorded from the software instrument's cell at three
// concentrations: the peak heights follow Randles-Sevcik and make a calibration line.
#include <cmath>

#include "app/AppIds.h"
#include "dataproc/AnalysisMemory.h"
#include "dataproc/ReportScripts.h"
#include "testing/run/DocOnInstrument.h"
#include "datafile/FileCommands.h"

using namespace AppIds;

namespace {

constexpr double kF = 96485.33212, kR = 8.314462618;

class ReportOnInstrument : public DocOnInstrument {
protected:
    void SetUp() override {
        DocOnInstrument::SetUp();
        if (IsSkipped()) return;
        Connect();
        ReportSettings() = {};
        SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), -0.25f, 1, 0.1f);
    }
    // One sweep at bulk concentration `mM` of O, saved under `path`.
    void RecordAt(double mM, int key, const std::string& path) {
        emu::CellParams p;
        p.oxidised = mM * 1e-6;
        cell->SelectModel(key, p, double(inst->Now()) / 1e6);
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        ASSERT_EQ(doc->m_bRunFailed, 0);
        ASSERT_EQ(doc->m_setup.PointCount, 500);
        doc->m_nSaveMode = 1;
        doc->m_strSavePath = path;
        ASSERT_EQ(SaveDataAs(*doc), 1);
    }
    RealTicksFixedDate realClock;
};

TEST_F(ReportOnInstrument, PeakHeightsOfThreeConcentrationsMakeACalibrationLine) {
    const double conc[3] = {0.5, 1, 2};
    std::vector<std::string> files;
    for (int k = 0; k < 3; ++k) {
        files.push_back(Home() + "/cell" + std::to_string(k) + ".bin");
        RecordAt(conc[k], k + 1, files.back());
    }
    const std::string shown = CurrentReport(*ui, *doc, files, 1, "-0.2", "0.1", Home() + "/cell-report");  // "Diffusive"
    double height[3] = {};
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(shown.find("cell" + std::to_string(k) + ".bin"), std::string::npos) << shown;
        height[k] = ReportValue(shown, "cell" + std::to_string(k) + ".bin");
    }
    // Randles-Sevcik at 1 mM: 0.4463 n F A C* sqrt(n F v D / R T).
    const emu::CellParams cellAt1mM;
    const double t = cellAt1mM.temperatureC + 273.15;
    const double ip = 0.4463 * kF * cellAt1mM.area * 1e-6 * std::sqrt(kF * 0.1 * cellAt1mM.diffusion / (kR * t));
    EXPECT_NEAR(height[1], ip, 0.05 * ip);

    // The three heights through Calibration Curve.
    Calibrate(*ui, *doc, conc, height);
    EXPECT_GE(CalibMemory().correlation, 0.999f);
    EXPECT_LT(std::fabs(CalibMemory().intercept), 0.02 * height[2]);
}

}  // namespace
