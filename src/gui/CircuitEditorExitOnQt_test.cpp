// Leaving the circuit editor in the real window gives back the view the impedance document was
// showing: every display of Graphics/Graph Options, with and without a fit in between, and
// Sim/CV Simulate (which an impedance document does not take) leaves each as it was.
#include <QAction>
#include <QEventLoop>
#include <QTimer>
#include <ostream>

#include "app/DisplayFields.h"
#include "gui/testing/RandlesWindowBed.h"
#include "gui/MFCToolBarQEL.h"
#include "impsim/ImpCircuit.h"

using namespace AppIds;

namespace {

class CircuitEditorExitOnQt : public RandlesWindowBed {
protected:
    void EnterEditor() {
        ASSERT_TRUE(TriggerMenuCommand(ID_SIM_MECHANISM));
        Settle();
        ASSERT_EQ(doc->m_nSimToolbarMode, 1);
        ASSERT_TRUE(win->SimToolBar()->isVisible());
    }
    // A model circuit, as its entry in the toolbar's drop-down menu sends it.
    void Model(int id) {
        Idle();
        ASSERT_TRUE(doc->Commands().Invoke(id));
        Settle();
    }
    void ExitEditor() {
        ASSERT_TRUE(Tool(ID_CIRCUIT_EXIT));
        Idle();
        ASSERT_EQ(doc->m_nSimToolbarMode, 0);
        ASSERT_FALSE(win->SimToolBar()->isVisible());
    }

    // What decides the view beside its picture.
    struct Shown {
        int threeD, sourceMade, segment, mode;
        bool operator==(const Shown&) const = default;
        friend std::ostream& operator<<(std::ostream& o, const Shown& s) {
            return o << "3-D " << s.threeD << " made " << s.sourceMade << " form " << s.segment
                     << " mode " << s.mode;
        }
    };
    Shown State() const {
        return {doc->m_b3DPlot, doc->m_bVtkSourceMade, Disp::DisplayForm(doc->m_data),
                doc->m_nDisplayMode};
    }
};

}  // namespace

TEST_F(CircuitEditorExitOnQt, EveryImpedanceViewComesBackAfterTheEditorAndAFit) {
    OpenRandles();
    ASSERT_TRUE(view);
    const char* const kRows[] = {
        "Nyquist:   Z\"  -  Z'", "Bode: log Z & Phase  -  log freq", "log Z  -  log freq",
        "phase  -  log freq", "Interactive 3D Plot - log freq", "log Z\" & Z'  -  log freq",
        "log Y  -  log freq", "Admittance:   Y\"  -  Y'", "Warburg:   Z\" & Z'  -  1 / sqrt (w)",
        "Z'  -  w Z\"", "Z'  -  Z\" / w", "cot (phase)  -  sqrt (w)", "1 / wZ\"  -  1 / wZ'",
        "Y\" / w  -  Y' / w", "Interactive 3D Graphics"};
    for (int row = 0; row < 15; ++row) {
        SCOPED_TRACE(kRows[row]);
        ChooseDisplay(row, kRows[row]);
        const Shown chosen = State();
        const QImage before = Image();
        if (row == 4) {
            EXPECT_EQ(chosen.threeD, 1);
            EXPECT_EQ(chosen.sourceMade, 1);
        }

        // Sim/CV Simulate is not for impedance data: the window stays as it is.
        if (TriggerMenuCommand(ID_SIM_CVSIMULATE)) Settle();
        EXPECT_EQ(doc->m_bSimulating, 0);
        EXPECT_EQ(State(), chosen);
        EXPECT_EQ(Image(), before);

        // In and out of the editor with nothing done: the same view, drawn as Graph Options
        // draws it (the editor resizes the window, so the picture is compared at the new size).
        EnterEditor();
        if (HasFatalFailure()) return;
        EXPECT_EQ(doc->m_b3DPlot, 0);  // the editor owns the page meanwhile
        ExitEditor();
        if (HasFatalFailure()) return;
        EXPECT_EQ(State(), chosen);
        const QImage left = Image();
        ChooseDisplay(row, kRows[row]);
        EXPECT_EQ(State(), chosen);
        EXPECT_EQ(left, Image());

        // Model 1 fitted, then Exit: the view is the one chosen, drawn from the data with the
        // fit, as Graph Options draws that view again. (The fit's curve enters every 2-D form
        // by the same derivation: Nyquist and Bode stand for them beside the two 3-D plots.)
        if (row != 0 && row != 1 && row != 4 && row != 14) continue;
        EnterEditor();
        if (HasFatalFailure()) return;
        Model(ID_CIRCUIT_MODEL1);
        ASSERT_TRUE(Tool(ID_CIRCUIT_FITTING));
        BlockingLoopWhile([] { return Modes().Is(Mode::CircuitFit) != 0; }, 60000);
        Idle();
        ASSERT_EQ(Modes().Is(Mode::CircuitFit), 0);
        ASSERT_EQ(Disp::FittedData(doc->m_setup), 1);
        ExitEditor();
        if (HasFatalFailure()) return;
        EXPECT_EQ(State(), chosen);
        const QImage afterExit = Image();
        if (row == 0) {
            ASSERT_TRUE(win->grab().save(
                QString::fromStdString(EvidencePath("circuit-exit-nyquist-fitted.png"))));
        }
        if (row == 1) {
            // Bode: log |Z| above (the cell's 10 ohm to 1 kohm), the phase below, each panel
            // with its own quantity of the data and of the fit.
            ASSERT_TRUE(win->grab().save(
                QString::fromStdString(EvidencePath("circuit-exit-bode-fitted.png"))));
            EXPECT_GT(view->m_fUpperYMin, -1.0f);
            EXPECT_LT(view->m_fUpperYMax, 5.0f);
            EXPECT_GT(view->m_fLowerYMax, 10.0f);
            EXPECT_EQ(Disp::ShownEnd(doc->m_data), doc->m_data.PointCount);
        }
        ChooseDisplay(row, kRows[row]);
        EXPECT_EQ(State(), chosen);
        EXPECT_EQ(afterExit, Image());
    }
}

// A simulation closes the editor itself and hands its spectrum over afterwards: the 3-D plot
// shown again is built from that spectrum, not from the data it replaced.
TEST_F(CircuitEditorExitOnQt, TheThreeDPlotAfterASimulationShowsTheSimulatedSpectrum) {
    OpenRandles();
    ASSERT_TRUE(view);
    ChooseDisplay(4, "Interactive 3D Plot - log freq");
    ASSERT_EQ(doc->m_bVtkSourceMade, 1);
    const double measured = doc->m_zplotSource.sets[ZplotSource::kCurve].points.front().x;
    EnterEditor();
    if (HasFatalFailure()) return;
    Model(ID_CIRCUIT_MODEL1);
    ASSERT_TRUE(Tool(ID_CIRCUIT_SIMULATE));
    Idle();
    ASSERT_EQ(doc->m_nSimToolbarMode, 0);
    ASSERT_EQ(Disp::SimulatedData(doc->m_setup), 1);
    EXPECT_EQ(doc->m_b3DPlot, 1);
    ASSERT_EQ(doc->m_bVtkSourceMade, 1);
    const auto& curve = doc->m_zplotSource.sets[ZplotSource::kCurve].points;
    const int n = doc->m_data.PointCount;
    ASSERT_EQ(long(curve.size()), n);
    EXPECT_FLOAT_EQ(float(curve.front().x), doc->AcqY()[0]);  // Z' of the simulated spectrum
    EXPECT_NE(curve.front().x, measured);
}
