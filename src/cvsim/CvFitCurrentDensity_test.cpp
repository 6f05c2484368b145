// Sim/CV Fitting on a voltammogram shown with Graph Options' Current Density on: the fit takes
// the currents per cm^2 as the plot shows them, and still gives the capacitance of the whole
// electrode in uF, to the simulation settings, the file's fit results, its report and the
// result panel, just as with Current Density off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/DisplayFields.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvKernel.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimParamDialogs.h"
#include "cvsim/testing/FitFixture.h"
#include "cvsim/testing/MeasuredCv.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "testing/DocTestFixture.h"

namespace Id = SimParamId;

namespace {

// What one fit left: its values, its curve and the capacitance texts it showed.
struct FitReadings {
    double ko = 0, eo = 0, alpha = 0, capacitance = 0, fileCapacitance = 0;
    double offered = 0, offeredAgain = 0;  // the fit dialog's capacitance, first and next fit
    std::vector<float> curve;               // the fitted curve as stored, A
    std::string report, panel;              // "Capacitance = ..." and "C = ..."
};

// The number after the first '=' of a text such as "C fix= 1.5uF".
double ValueOf(const std::string& text) {
    const size_t at = text.find('=');
    return at == std::string::npos ? -1 : std::strtod(text.c_str() + at + 1, nullptr);
}

// The last of `texts` that starts with one of `heads`: the report's final line, not its start.
std::string LastStarting(const std::vector<std::string>& texts, const std::vector<std::string>& heads) {
    std::string last;
    for (const std::string& t : texts)
        for (const std::string& h : heads)
            if (t.rfind(h, 0) == 0) last = t;
    return last;
}

class CvFitCurrentDensityTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        ResetViewGlobalsForTests();
        SetDefaultColors();
        SetDefaultFonts();
        GraphPrefs().showResult = 1;
    }

    // "A + e = B" simulated by the shared kernel on an electrode of `area` cm^2 with 1 uF:
    // ko 0.01 cm/s, Eo 0, alpha 0.5, 1 mM, D 1e-5 cm2/s, 0.1 V/s from 0.2 V to -0.2 V and back
    // in 2 mV steps. The mechanism's start values are far from these.
    CEcDoc& Measured(float area, bool density) {
        CvKernelInputs in = OneElectronCouple(0.2f, -0.2f, 0.01, 0, 1);
        in.m_sampleInterval = 0.002f;
        in.m_area = area;
        CvKernel kernel;
        CvKernelHooks hooks;
        EXPECT_EQ(kernel.RunWaveform(in, hooks), 1);

        CEcDoc& doc = NewDoc();
        StoreMeasuredCv(doc, in, kernel);
        Disp::ElectrodeArea(doc.NextRunParams(SetupWriter::TestBed)) = area;
        doc.NextRunParams(SetupWriter::TestBed).CurrentDensity = density;
        doc.CopySetupToData();
        doc.m_bAutoRange = 1;
        doc.PrepareDisplayData();
        SetOneElectronMechanism(doc, 0.1f, 0.4f);
        return doc;
    }

    // Sim/CV Fitting with the mechanism kept; the fit dialog's capacitance is read, and set and
    // fixed when `fixed` is not empty. A second fit of the same data is then opened and
    // cancelled, to read the capacitance its dialog starts from.
    FitReadings Fit(float area, bool density, const std::string& fixed) {
        ResetCvFitMemory();
        CEcDoc& doc = Measured(area, density);
        FitReadings out;
        auto open = [&](double& offered, bool go) {
            ui->QueueDialogResult(CvSimText::kCaptionSimulation, IDCANCEL);
            ui->QueueDialog(CvSimText::kCaptionCvFit, [&, go](HeadlessDialogHost& h) {
                offered = std::strtod(h.dialog().GetDlgItemText(Id::kCapacitance).c_str(), nullptr);
                if (!go) {
                    h.Press(IDCANCEL);
                    return;
                }
                h.SetText(Id::kTolerance, "0.0001");
                if (!fixed.empty()) {
                    h.SetText(Id::kCapacitance, fixed);
                    h.SetCheck(Id::kCapacitanceFix, 1);
                }
                h.Press(IDOK);
            });
            doc.m_cvFit->m_bStopRequest = 0;
        };
        RecordingDrawContext dc;
        open(out.offered, true);
        doc.RunCvFitting(dc, doc, doc, doc, doc, doc);
        EXPECT_EQ(doc.m_fitResult, 1);
        out.ko = doc.m_fSimTableA[1];
        out.eo = doc.m_fSimTableB[1];
        out.alpha = doc.m_fSimTableC[1];
        out.capacitance = doc.m_fSimCapacitance;
        out.fileCapacitance = doc.m_fitCapacitance;
        const long n = doc.m_setup.PointCount;
        out.curve.assign(doc.AcqY() + n, doc.AcqY() + 2 * n);
        out.report = LastStarting(dc.Texts(), {"Capacitance"});

        CEcView view(doc);
        RecordingDrawContext first(1000, 700), paint(1000, 700);
        view.OnDraw(first);  // a new view's first paint only lays the window out
        view.OnDraw(paint);
        out.panel = LastStarting(paint.Texts(), {"C = ", "C fix= "});

        RecordingDrawContext again;
        open(out.offeredAgain, false);
        doc.RunCvFitting(again, doc, doc, doc, doc, doc);
        return out;
    }
};

}  // namespace

// The same fit with Current Density off and on. With an area of 0.25 the shown currents are
// the stored ones times 4 exactly, so the search must take the very same path; with 0.05 they
// differ by float rounding, and the fits agree to far better than their tolerance (without the
// area's factor of 20 in the capacitance).
TEST_F(CvFitCurrentDensityTest, TheFitGivesTheWholeElectrodesValuesWhicheverWayItIsShown) {
    struct Case {
        float area;
        const char* fixed;  // the capacitance the user fixes, uF
        double tolerance;   // relative; 0: the same to the bit
    };
    const Case cases[] = {{0.25f, "", 0}, {0.05f, "", 0.02}, {0.25f, "1.5", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("area ") + std::to_string(c.area) + ", fixed '" + c.fixed + "'");
        const FitReadings off = Fit(c.area, false, c.fixed);
        const FitReadings on = Fit(c.area, true, c.fixed);
        auto same = [&](double a, double b, double magnitude, const char* what) {
            EXPECT_NEAR(b, a, c.tolerance * magnitude) << what;
        };
        same(off.ko, on.ko, off.ko, "ko");
        same(off.eo, on.eo, 0.01, "Eo");
        same(off.alpha, on.alpha, 0.1, "alpha");
        same(off.capacitance, on.capacitance, off.capacitance, "capacitance");
        same(off.offered, on.offered, off.offered, "dialog's estimate");
        same(off.offeredAgain, on.offeredAgain, off.offeredAgain, "next fit's start");
        same(ValueOf(off.report), ValueOf(on.report), off.capacitance, "report");
        same(ValueOf(off.panel), ValueOf(on.panel), off.capacitance, "result panel");
        ASSERT_EQ(on.curve.size(), off.curve.size());
        float peak = 0;
        for (float y : off.curve) peak = std::max(peak, std::fabs(y));
        for (size_t i = 0; i < off.curve.size(); ++i)
            same(off.curve[i], on.curve[i], peak, "stored curve");

        // What each fit says is its own capacitance, in uF of the whole electrode.
        for (const FitReadings* f : {&off, &on}) {
            EXPECT_EQ(f->fileCapacitance, f->capacitance);
            EXPECT_NEAR(f->offeredAgain, f->capacitance, 0.01 * f->capacitance);
            EXPECT_NEAR(ValueOf(f->report), f->capacitance, 0.001 + 1e-3 * f->capacitance);
            EXPECT_NEAR(ValueOf(f->panel), f->capacitance, 0.01 * f->capacitance);
            if (*c.fixed) {
                EXPECT_EQ(f->capacitance, 1.5f);
                EXPECT_EQ(f->report.rfind("Capacitance fix=", 0), 0u) << f->report;
                EXPECT_EQ(f->panel.rfind("C fix= 1.5uF", 0), 0u) << f->panel;
            } else {
                EXPECT_NEAR(f->capacitance, 1.0, 0.05);
                EXPECT_NEAR(f->ko, 0.01, 0.0003);
            }
        }
    }
}
