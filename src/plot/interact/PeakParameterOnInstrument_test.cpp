// Peak Parameter Plot over CVs recorded from the software instrument at four scan rates: the
// line of peak current against the root of the scan rate gives the diffusion coefficient of
// its cell through the Randles-Sevcik equation (n = 1, C* = 1 mM, A = 0.0707 cm^2).
#include <cmath>

#include "app/AppIds.h"
#include "kernels/DataProc.h"
#include "platform/HeadlessDialogHost.h"
#include "plot/interact/GraphicsTexts.h"
#include "testing/run/DocOnInstrument.h"
#include "datafile/FileCommands.h"

using namespace AppIds;
using namespace Graphics;

namespace {

constexpr double kF = 96485.33212, kR = 8.314462618, kT = 298.15;

class PeakParameterOnInstrument : public DocOnInstrument {
protected:
    // A fresh cell for each sweep: the R a sweep leaves near the electrode would lower the
    // next peak.
    void FreshCell() {
        CloseLinkPort();
        StopServing();
        Connect();
    }
    const emu::CellParams params{};
};

TEST_F(PeakParameterOnInstrument, PeakCurrentsGiveTheCellsDiffusionCoefficient) {
    std::vector<std::string> files;
    for (float v : {0.05f, 0.1f, 0.2f, 0.4f}) {
        FreshCell();
        SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), -0.15f, 1, v);
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        ASSERT_EQ(doc->m_bRunFailed, 0);
        doc->m_nSaveMode = 1;
        doc->m_strSavePath = Home() + "/cv" + std::to_string(int(v * 1000)) + ".bin";
        ASSERT_EQ(SaveDataAs(*doc), 1);
        files.push_back(doc->m_strSavePath);
    }
    ui->QueueDialog(kCaptionIpV, [&](HeadlessDialogHost& h) {
        h.SelectRadio(201, 1);
        h.SetText(kIdEpFrom, "-0.15");
        h.SetText(kIdEpTo, "0.25");
        h.SetText(kIdKnownFirst + 0, "0.001");
        h.SetText(kIdKnownFirst + 1, "3");
        h.SetText(kIdKnownFirst + 3, "1");
        h.SetCheck(kIdReport, 1);
        h.SelectRadio(206, 4);
        FileAnswer a;
        a.ok = true;
        a.paths = files;
        ui->QueueFileOpen(a);
        h.Press(kIdSelectFiles);
    });
    doc->Commands().Invoke(ID_GRAPHICS_PEAKPARAMETERPLOT);
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_EQ(doc->m_bPeakParamPlot, 1);
    const int n = doc->m_data.PointCount;
    ASSERT_EQ(n, 4);
    CDataProc line(n);
    std::copy(doc->m_pDataX.get(), doc->m_pDataX.get() + n, line.m_pX);
    std::copy(doc->m_pDataY.get(), doc->m_pDataY.get() + n, line.m_pY);
    line.LinearRegression(0, n);
    EXPECT_GT(line.m_fCorrCoef, 0.999);
    // ip = 0.4463 n F A C* sqrt(n F v D / R T): the slope against sqrt(v) gives D.
    const double nfac = params.electrons * kF * params.area * params.oxidised;
    const double root = line.m_fSlope / (0.4463 * nfac);
    const double d = root * root * kR * kT / (params.electrons * kF);
    EXPECT_NEAR(d, params.diffusion, 0.08 * params.diffusion);
}

}  // namespace
