// The editor end to end on a document: placing, wiring, dialogs, simulation and the fit's
// two paints, with every box, beep and wait recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/DisplayFields.h"
#include "testing/impsim/EditorTesting.h"
#include "impsim/EditorTexts.h"
#include "platform/TextFormat.h"
#include "impsim/CircuitCommands.h"

using namespace AppIds;
using namespace impsim::editor;

namespace {

// Closed form of R(C|(RW)) in double precision, the reference the simulated and fitted curves are
// checked against. The Warburg term (1 - j)/(y0*sqrt(2w)) is 1/(y0*sqrt(jw)) written without a
// complex root. f must be above 0, since w = 0 divides by zero; towards high f the capacitor
// shorts its branch and the result tends to rs.
std::complex<double> ModelOne(double f, double rs, double rct, double cdl, double y0) {
    const double w = double(impsim::kTwoPiSim) * f;
    const std::complex<double> zw = std::complex<double>(1, -1) / (y0 * std::sqrt(2 * w));
    const std::complex<double> j(0, 1);
    return rs + 1.0 / (j * w * cdl + 1.0 / (rct + zw));
}

// The answer has to be queued before the double click that opens the dialog. The lambda captures
// value by copy because it runs after this function has returned, when a reference to the caller's
// temporary string would dangle.
void QueueValue(ScriptedUi& ui, const std::string& caption, const std::string& value) {
    ui.QueueDialog(caption, [value](HeadlessDialogHost& h) {
        h.SetText(350, value);
        h.Press(IDOK);
    });
}

// Byte snapshot of the circuit's two tables, for comparing states before and after an operation.
// Both tables are 1-based, so equality covers indices 0 to count inclusive and ignores whatever
// deleted records leave beyond the count.
struct Tables {
    int elements = 0, wires = 0;
    ImpElement e[impsim::kMaxRecords];
    ImpWire w[impsim::kMaxWires + 1];
    explicit Tables(const CImpCircuit& c) : elements(c.m_nElementCount), wires(c.m_nWireCount) {
        // The size comes from the destination array, so the circuit's table must hold at least
        // kMaxRecords records.
        std::memcpy(e, c.m_elements, sizeof e);
        std::memcpy(w, c.m_wires, sizeof w);
    }
    bool operator==(const Tables& o) const {
        return elements == o.elements && wires == o.wires &&
               std::memcmp(e, o.e, sizeof(ImpElement) * size_t(elements + 1)) == 0 &&
               std::memcmp(w, o.w, sizeof(ImpWire) * size_t(wires + 1)) == 0;
    }
};

// Adds a standard hand-drawn circuit to the editor fixture. Tests call OpenEditor first, then
// DrawRandles.
class CircuitEditorTest : public EditorFixture {
protected:
    // R(C|(RW)) placed with the toolbar and wired by rubber band from terminal 1.
    void DrawRandles() {
        // An empty sheet already holds the two terminals as elements 1 and 2, so the placing order
        // fixes the numbers: r1 = 3, r2 = 4, w = 5, cap = 6.
        r1 = Place(ID_CIRCUIT_RESISTANCE, 1500, 5000);
        r2 = Place(ID_CIRCUIT_RESISTANCE, 4000, 6500);
        w = Place(ID_CIRCUIT_WARBURG, 6500, 6500);
        cap = Place(ID_CIRCUIT_CAPACITANCE, 4000, 3500);
        // An element's right end lies 400 to the right of its position: r1 at 1500 is wired from
        // 1900. The left terminal is reached at (400, 5000), the right one at (9650, 5000).
        Wire(400, 5000, 1500, 5000);
        Wire(1900, 5000, 4000, 3500);
        Wire(1900, 5000, 4000, 6500);
        Wire(4400, 6500, 6500, 6500);
        Wire(6900, 6500, 9650, 5000);
        Wire(4400, 3500, 9650, 5000);
    }
    // Element numbers returned by Place, usable as indices into m_elements; 0 until DrawRandles
    // has run.
    int r1 = 0, r2 = 0, w = 0, cap = 0;
};

}  // namespace

TEST_F(CircuitEditorTest, RandlesDrawnByHandSimulatesModelOnesSpectrum) {
    OpenEditor();
    ASSERT_EQ(doc->m_nSimToolbarMode, 1);
    DrawRandles();
    ASSERT_EQ(c->m_nElementCount, 6);
    EXPECT_EQ((POINT{c->m_elements[r2].x, c->m_elements[r2].y}).x, 4000);
    EXPECT_EQ(c->m_elements[cap].y, 3500);
    ASSERT_EQ(c->m_nWireCount, 6);
    // Every connection is in both link lists.
    EXPECT_EQ(c->m_elements[r1].rightCount, 2);
    // Element 2 is the right terminal, where the Warburg and the capacitor branches end.
    EXPECT_EQ(c->m_elements[2].leftCount, 2);
    EXPECT_TRUE(c->CircuitTest());

    // Each double click lands 200 right of the element's position, on its body: 1500 + 200 = 1700
    // opens r1.
    QueueValue(*ui, "Resistor", "20");
    DoubleClick(1700, 5000);
    QueueValue(*ui, "Resistor", "500");
    DoubleClick(4200, 6500);
    QueueValue(*ui, "Capacitor", "2e-05");
    DoubleClick(4200, 3500);
    QueueValue(*ui, "Warburg", "0.001");
    DoubleClick(6700, 6500);
    EXPECT_FLOAT_EQ(c->m_elements[r2].param[0], 500.0f);
    EXPECT_FLOAT_EQ(c->m_elements[w].param[1], 0.5f);  // the Warburg exponent, fixed
    EXPECT_EQ(c->m_elements[w].fixed[1], 1);

    ui->QueueDialog("Impedance Simulation Param", [](HeadlessDialogHost& h) {
        h.SetText(349, "0.01");  // high below low: stored swapped
        h.SetText(350, "100000");
        h.SetText(353, "10");
        h.Press(IDOK);
    });
    Command(ID_CIRCUIT_PARAM);
    EXPECT_FLOAT_EQ(c->m_fHighFreq, 1e5f);
    EXPECT_FLOAT_EQ(c->m_fLowFreq, 0.01f);

    Command(ID_CIRCUIT_SIMULATE);
    const int n = c->m_nPointCount;
    // From 1e5 down to 0.01 is seven decades; at 10 points per decade that gives at least 70
    // points.
    ASSERT_GE(n, 70);
    EXPECT_EQ(doc->m_data.PointCount, n);
    EXPECT_EQ(Disp::SimulatedData(doc->m_setup), 1);
    EXPECT_FLOAT_EQ(doc->m_data.HighFreq, 1e5f);
    EXPECT_FLOAT_EQ(doc->m_data.LowFreq, 0.01f);
    EXPECT_FLOAT_EQ(doc->m_data.FreqWord, 10.0f);
    const LocalDateTime now = m_clock.Now();
    EXPECT_EQ(doc->m_data.DateTime1, now.year);
    EXPECT_EQ(doc->m_data.DateTime6, now.second);
    // Simulating also closes the editor: the circuit's exit command is routed somewhere along the
    // way, and the frame's exit must come last.
    EXPECT_NE(std::find(routing.commands.begin(), routing.commands.end(), ID_CIRCUIT_EXIT),
              routing.commands.end());
    EXPECT_EQ(routing.commands.back(), ID_FRAME_SIMULATION_EXIT);
    EXPECT_EQ(doc->m_nSimToolbarMode, 0);
    const float* X = doc->AcqX();
    const float* Y = doc->AcqY();
    // The arrays are consecutive blocks of n values: Y holds real parts, imaginary parts, then the
    // fitted real and imaginary parts, and X keeps the fitted frequencies from 2n. A simulation
    // must leave the fitted blocks zero. The tolerance scales with |z| because either part alone
    // can be close to zero.
    for (int i = 0; i < n; ++i) {
        const std::complex<double> z = ModelOne(X[i], 20, 500, 2e-5, 0.001);
        EXPECT_NEAR(Y[i], z.real(), 2e-6 * std::abs(z)) << i;
        EXPECT_NEAR(Y[n + i], z.imag(), 2e-6 * std::abs(z)) << i;
        EXPECT_EQ(X[2 * n + i], 0.0f);
        EXPECT_EQ(Y[2 * n + i], 0.0f);
        EXPECT_EQ(Y[3 * n + i], 0.0f);
    }
    EXPECT_LE(X[0], 1e5 * 1.0001);
    // Frequencies run from high to low. One step at 10 points per decade is a factor of about
    // 1.26, so the first point may lie up to one step below the upper limit, while the last one
    // must hit the lower limit.
    EXPECT_GT(X[0], 1e5 / 1.3);
    EXPECT_NEAR(X[n - 1], 0.01, 1e-6);
}

TEST_F(CircuitEditorTest, FitArmsOnOnePaintRunsOnTheNextAndHandsTheCurveOver) {
    const impsim_test::Spectrum s =
        impsim_test::ReadSpectrum(impsim_test::TestData("randles-1pct.txt"));
    LoadSpectrum(s);
    const int N = int(s.f.size());
    OpenEditor();
    Command(ID_CIRCUIT_MODEL1);
    ASSERT_EQ(c->m_nModel, 1);
    ASSERT_EQ(c->m_nElementCount, 6);
    // Opening the editor and loading a model leave the measurement as it was.
    EXPECT_EQ(doc->m_data.DateTime1, 2024);

    Command(ID_CIRCUIT_FITTING);
    EXPECT_EQ(Modes().Is(Mode::CircuitFit), 1);  // the first paint only armed it
    EXPECT_EQ(c->m_nPendingMode, kModeFit);
    // Undo is disabled as soon as the fit is armed, before any fitting has been done.
    EXPECT_FALSE(Enabled(ID_CIRCUIT_UNDO));
    // The Fitting rule, evaluated at idle, asks for the paint that runs the fit.
    EXPECT_FALSE(Enabled(ID_CIRCUIT_FITTING));
    EXPECT_EQ(Modes().Is(Mode::CircuitFit), 0);
    // The stop flag is also set after a fit that ended by itself, so it doesn't tell an
    // interrupted fit from a finished one.
    EXPECT_EQ(g_bImpFitStop, 1);
    EXPECT_EQ(c->m_nPendingMode, 0);

    EXPECT_EQ(Disp::FittedData(doc->m_setup), 1);
    EXPECT_EQ(Disp::FittedData(doc->m_data), 1);
    // The fit adds its curve to the measured data instead of replacing them, so the measurement's
    // date must survive in both data and setup.
    EXPECT_EQ(doc->m_data.DateTime1, 2024);
    EXPECT_EQ(doc->m_setup.DateTime6, 7);
    // Model 1 stores the Warburg as element 5 and the capacitor as element 6, whereas truth lists
    // the capacitance before the Warburg value; hence the crossed order of the checks below.
    const double rs = c->m_elements[3].param[0], rct = c->m_elements[4].param[0];
    const double y0 = c->m_elements[5].param[0], cdl = c->m_elements[6].param[0];
    EXPECT_NEAR(rs, s.truth[0], 0.02 * s.truth[0]);
    EXPECT_NEAR(rct, s.truth[1], 0.02 * s.truth[1]);
    EXPECT_NEAR(cdl, s.truth[2], 0.02 * s.truth[2]);
    EXPECT_NEAR(y0, s.truth[3], 0.02 * s.truth[3]);
    const float* X = doc->AcqX();
    const float* Y = doc->AcqY();
    for (int i = 0; i < N; ++i) {
        EXPECT_NEAR(X[2 * N + i], X[i], 1e-5 * X[i]);
        // The reference is computed from the parameters left in the elements, not from the true
        // values, so this proves that the stored curve and the displayed parameters belong
        // together.
        const std::complex<double> z = ModelOne(X[i], rs, rct, cdl, y0);
        EXPECT_NEAR(Y[2 * N + i], z.real(), 1e-4 * std::abs(z)) << i;
        EXPECT_NEAR(Y[3 * N + i], z.imag(), 1e-4 * std::abs(z)) << i;
        EXPECT_FLOAT_EQ(Y[i], s.re[size_t(i)]);  // the measurement stays
    }
    Repaint();
    bool errorLine = false, timeLine = false;
    // The two status lines can come at any place in the pass, so the flags are gathered over all
    // red texts. rfind with position 0 matches only at the start of a text.
    for (const auto& p : LastPass()) {
        if (p.kind != RecordingDrawContext::Kind::Text || p.textColor != kRed) continue;
        errorLine |= p.text.rfind("Error = ", 0) == 0 && p.logical[0].y == 9500;
        timeLine |= p.text.rfind("Time = ", 0) == 0 && p.logical[0].x == 3500;
    }
    EXPECT_TRUE(errorLine);
    EXPECT_TRUE(timeLine);
}

TEST_F(CircuitEditorTest, EscDeliveredDuringTheFitStopsItAndKeepsTheWindowsWork) {
    const impsim_test::Spectrum s =
        impsim_test::ReadSpectrum(impsim_test::TestData("randles-1pct.txt"));
    LoadSpectrum(s);
    OpenEditor();
    Command(ID_CIRCUIT_MODEL1);
    int pumps = 0;
    Tables before(*c);
    // The hook runs on every message pump of the fit but acts on the third only, when the fit is
    // well under way.
    SetPumpHook([&] {
        if (++pumps != 3) return;
        // Requests the fit cannot take: a delete key, a click, an edit; then Esc.
        c->m_nPendingKey = kKeyDelete;
        // Gives the delete key a target; without a selected element, an unchanged element count
        // would prove nothing.
        c->m_nSelectedElement = 4;
        doc->UpdateAllViews();
        // The delete request must be delivered before Esc overwrites m_nPendingKey below, or only
        // Esc would ever be seen.
        DrainPostedCalls();
        c->m_bEditRequest = 1;
        c->m_nPendingKey = kKeyEsc;
        doc->UpdateAllViews();
    });
    Command(ID_CIRCUIT_FITTING);
    // Asking for the command's state triggers the paint that runs the whole fit, so the hook fires
    // inside this call.
    Enabled(ID_CIRCUIT_FITTING);
    // Guards the checks below: with fewer than three pumps none of the requests would have been
    // made.
    EXPECT_GE(pumps, 3);
    EXPECT_EQ(Modes().Is(Mode::CircuitFit), 0);
    EXPECT_EQ(c->m_nElementCount, before.elements);  // nothing deleted under the fit
    EXPECT_EQ(c->m_nWireCount, before.wires);
    EXPECT_EQ(c->m_bEditRequest, 0);
    EXPECT_EQ(ui->dialogs.size(), 0u);
    // Stopped early, with its best values and the curve handed over.
    EXPECT_EQ(Disp::FittedData(doc->m_setup), 1);
    EXPECT_GT(c->m_elements[4].param[0], 0.0f);
    EXPECT_LT(c->m_nSimulations, 5000);
}

TEST_F(CircuitEditorTest, FittingRefusesSpectraTheCurveArraysCannotHold) {
    OpenEditor();
    Command(ID_CIRCUIT_MODEL2);
    // Only the point count changes, which is enough to make the spectrum count as empty.
    doc->NextRunParams(SetupWriter::TestBed).PointCount = 0;
    OnImpFitting(*doc);
    EXPECT_EQ(ui->Texts().back(), "No data available.");
    doc->NextRunParams(SetupWriter::TestBed).PointCount = 2600;
    // Read before the call and compared after it, so that a refusal coming only after points were
    // copied into this slot would show.
    const float marker = c->m_f[2600];
    OnImpFitting(*doc);
    EXPECT_EQ(ui->boxes.back().text, kNoData);
    EXPECT_EQ(ui->boxes.back().caption, "Error");
    EXPECT_EQ(c->m_f[2600], marker);
    EXPECT_EQ(c->m_nPendingMode, 0);
    EXPECT_EQ(Disp::FittedData(doc->m_setup), 0);
}

TEST_F(CircuitEditorTest, FitLimitsOutsideTheDataAreCorrected) {
    impsim_test::Spectrum s;
    // 71 points, ten per decade, from 1e5 down to 1e5 * 10^-7 = 0.01.
    for (int i = 0; i <= 70; ++i) {
        s.f.push_back(float(1e5 * std::pow(10.0, -i / 10.0)));
        s.re.push_back(100), s.im.push_back(-1);
    }
    LoadSpectrum(s);
    OpenEditor();
    Command(ID_CIRCUIT_MODEL2);
    c->m_bSettingsChosen = 1;
    // Both limits lie a decade outside the data: 0.001 against 0.01 and 1e6 against 1e5.
    c->m_fLowFreq = 0.001f, c->m_fHighFreq = 1e6f;
    OnImpFitting(*doc);
    EXPECT_EQ(ui->boxes.back().text, kOutOfRange);
    EXPECT_EQ(ui->boxes.back().type & MB_ICONERROR, MB_ICONERROR);
    EXPECT_FLOAT_EQ(c->m_fLowFreq, doc->m_data.LowFreq);
    EXPECT_FLOAT_EQ(c->m_fHighFreq, 1e5f);
    // The message is a warning, not a refusal: the limits are pulled back to the data and the fit
    // is armed all the same.
    EXPECT_EQ(c->m_nPendingMode, kModeFit);
}

TEST_F(CircuitEditorTest, IncompleteCircuitsOnlyBeepOrSayInvalid) {
    OpenEditor();
    Place(ID_CIRCUIT_RESISTANCE, 3000, 5000);
    Wire(400, 5000, 3000, 5000);  // the right terminal has no wire
    const size_t beeps = ui->beeps.size();
    for (int id : {ID_CIRCUIT_SAVEIMP, ID_CIRCUIT_SIMULATE, ID_CIRCUIT_FITTING}) {
        // With no points, Fitting would stop at its data check and never reach the circuit check
        // tested here.
        doc->NextRunParams(SetupWriter::TestBed).PointCount = 10;
        CommandEntry* e = doc->Commands().Find(id);
        e->handler();
        EXPECT_EQ(ui->boxes.back().text, kInvalidCircuit);
        EXPECT_EQ(ui->boxes.back().caption, kCaptionInvalid);
    }
    EXPECT_EQ(ui->beeps.size(), beeps + 3);
    for (int id : {ID_CIRCUIT_MODESWITCH, ID_CIRCUIT_MOVE, ID_CIRCUIT_RIGHT}) {
        doc->Commands().Find(id)->handler();
        EXPECT_EQ(c->m_nPendingMode, 0);
    }
    Key(kKeyLeft);
    // Three beeps came with the message boxes, three from the commands in the second loop and one
    // from the arrow key: 3 + 3 + 1 = 7.
    EXPECT_EQ(ui->beeps.size(), beeps + 7);
    EXPECT_EQ(c->m_elements[3].x, 3000);
}

TEST_F(CircuitEditorTest, RearrangementButtonCyclesAndShowsItsVariant) {
    OpenEditor();
    DrawRandles();
    // The button steps the variant 0, 1, 2 and back to 0; variant 0 is the plain layout and draws
    // no label.
    for (int expected : {1, 2, 0}) {
        Command(ID_CIRCUIT_MODESWITCH);
        EXPECT_EQ(c->m_nRearrangement, expected);
        const auto* text = LastText(Format(kRearrangement, expected));
        if (expected > 0) {
            // Must stay an ASSERT: text is dereferenced below and would be null if the label had
            // not been drawn.
            ASSERT_TRUE(LastPassHasText(Format(kRearrangement, expected)));
            EXPECT_EQ(text->textColor, kRed);
            EXPECT_EQ(text->logical[0].x, 500);
            EXPECT_EQ(text->logical[0].y, 10000);
        } else {
            EXPECT_FALSE(LastPassHasText("ReArr = 0"));
        }
    }
    CommandState s;
    // Back at variant 0, the menu entry with the check mark is the third one.
    doc->Commands().QueryState(ID_CIRCUIT_REARRANGE3, s);
    EXPECT_EQ(s.checked, 1);
}

TEST_F(CircuitEditorTest, ReadAndSaveCircuitFilesRetitleTheWindow) {
    OpenEditor();
    DrawRandles();
    doc->SetTitle("Randles cell.bin");
    const std::string path = Home() + "/randles.imp";
    ui->QueueFileSave(FileAnswer{true, {path}, 1, -1});
    Command(ID_CIRCUIT_SAVEIMP);
    // The old title is cut at its first space and the file name added: "Randles cell.bin" becomes
    // "Randles - randles.imp".
    EXPECT_EQ(doc->GetTitle(), "Randles - randles.imp");
    const Tables saved(*c);
    Command(ID_CIRCUIT_CLEAR);
    // Clear keeps the two terminals, so an empty sheet counts 2 elements, not 0.
    EXPECT_EQ(c->m_nElementCount, 2);
    ui->QueueFileOpen(FileAnswer{});  // cancelled: mode 11 waits, nothing read
    Command(ID_CIRCUIT_READIMP);
    EXPECT_EQ(c->m_nPendingMode, kModeRead);
    EXPECT_EQ(c->m_nElementCount, 2);
    ui->QueueFileOpen(FileAnswer{true, {path}, 1, -1});
    Command(ID_CIRCUIT_READIMP);
    EXPECT_EQ(c->m_nPendingMode, 0);
    // A circuit read from a file is no built-in model, so the model number falls back to 0, and
    // the undo history starts anew.
    EXPECT_EQ(c->m_nModel, 0);
    EXPECT_EQ(c->m_nElementCount, saved.elements);
    EXPECT_EQ(c->m_nWireCount, saved.wires);
    EXPECT_EQ(c->m_nHistoryLevel, 0);
}

TEST_F(CircuitEditorTest, DraggingOffTheSheetDeletesAndUndoRestoresTheTables) {
    OpenEditor();
    DrawRandles();
    const Tables before(*c);
    Down(4200, 6500);  // r2's body, grabbed 200 right of its position
    Move(9900, 6500);  // the element would stand at x = 9700
    // The deletion happens during the move, before the button is released, and takes r2's two
    // wires along: 6 elements become 5, 6 wires become 4.
    EXPECT_EQ(c->m_nElementCount, 5);
    EXPECT_EQ(c->m_nWireCount, 4);
    Up(9900, 6500);
    Command(ID_CIRCUIT_UNDO);
    EXPECT_TRUE(Tables(*c) == before);
}

TEST_F(CircuitEditorTest, ReleaseWithinFivePixelsOnlySelects) {
    OpenEditor();
    DrawRandles();
    for (int dx : {40, 60}) {  // 4 and 6 pixels
        // Read anew in each pass, since the release at 60 units moves the element: 40 leaves it at
        // 4000, 60 takes it to 4060.
        const int x = c->m_elements[r2].x;
        Down(x + 200, 6500);
        Move(x + 200 + dx, 6500);
        Up(x + 200 + dx, 6500);
        EXPECT_EQ(c->m_nSelectedElement == r2 || c->m_nGrabbed == 0, true);
        if (dx == 40)
            EXPECT_EQ(c->m_elements[r2].x, x);
        else
            EXPECT_EQ(c->m_elements[r2].x, x + dx);
    }
}

TEST_F(CircuitEditorTest, ElementDroppedOntoAWireIsInsertedAClickedOneStaysApart) {
    OpenEditor();
    const int a = Place(ID_CIRCUIT_RESISTANCE, 1500, 5000);
    const int b = Place(ID_CIRCUIT_RESISTANCE, 7000, 5000);
    Wire(1900, 5000, 7000, 5000);  // +a -> -b, a horizontal wire at y 5000
    ASSERT_EQ(c->m_nWireCount, 1);
    // The click lies on the wire between 1900 and 7000, yet placing alone must not connect
    // anything.
    const int clicked = Place(ID_CIRCUIT_CAPACITANCE, 4000, 5000);
    EXPECT_EQ(c->m_elements[clicked].leftCount + c->m_elements[clicked].rightCount, 0);
    EXPECT_EQ(c->m_nWireCount, 1);
    // Dragged off the wire and back onto it: inserted with its left side toward a.
    Down(4200, 5000);
    Move(4200, 3000);
    Up(4200, 3000);
    Down(4200, 3000);
    // Dropped 50 below the wire; the insertion pulls the element onto the wire's line at y = 5000.
    Move(4200, 5050);
    Up(4200, 5050);
    ASSERT_EQ(c->m_nWireCount, 2);
    const ImpElement& e = c->m_elements[clicked];
    EXPECT_EQ(e.y, 5000);
    EXPECT_EQ(e.leftCount, 1);
    // The sign in a link names the side of the neighbour: a stands for a's right end, -b for b's
    // left end. The lists start at index 1.
    EXPECT_EQ(e.left[1], a);
    EXPECT_EQ(e.right[1], -b);
    // Which of the two halves keeps the old wire's number is left open.
    EXPECT_EQ(c->m_wires[1].from == a || c->m_wires[2].from == a, true);
}

TEST_F(CircuitEditorTest, RefusedMoveSaysSoBesideTheOldPlaceAndWaits) {
    OpenEditor();
    DrawRandles();
    const uint32_t t0 = GetTickCount();
    Down(4200, 6500);
    // Grabbed 200 right of its position, the element would stand at (4300, 4000), close to the
    // capacitor at (4000, 3500).
    Move(4500, 4000);  // into the capacitor's keep-out box, too far off its axis to nudge
    Up(4500, 4000);
    EXPECT_EQ(c->m_elements[r2].x, 4000);
    EXPECT_EQ(c->m_elements[r2].y, 6500);
    const auto* text = LastText(kBadTarget);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->logical[0].x, 4000);
    EXPECT_EQ(text->logical[0].y, 6350);
    EXPECT_EQ(text->textColor, kWarnRed);
    // The message holds the editor for at least half a second before the call returns. The
    // unsigned difference stays right when the tick count wraps.
    EXPECT_GE(GetTickCount() - t0, 500u);
}

TEST_F(CircuitEditorTest, SegmentDragAddsACornerAndRefusesATooLongRoute) {
    OpenEditor();
    const int a = Place(ID_CIRCUIT_RESISTANCE, 1500, 5000);
    Place(ID_CIRCUIT_RESISTANCE, 7000, 7000);
    Wire(1900, 5000, 7000, 7000);
    // A reference into the table, so the checks below see the route as the drag changes it.
    ImpWire& wire = c->m_wires[1];
    ASSERT_GE(wire.n, 3);
    (void)a;
    // The vertical segment of the route moves sideways; the start stub stays.
    const ImpPoint stub = wire.pt[1];
    // The last two decimal digits of the hit result are the route point k, which ends the segment
    // from pt[k - 1] to pt[k].
    const int k = c->HitTestWire(wire.pt[2].x, (wire.pt[2].y + wire.pt[3].y) / 2) % 100;
    ASSERT_GT(k, 0);
    Down(wire.pt[k].x, (wire.pt[k - 1].y + wire.pt[k].y) / 2);
    ASSERT_EQ(c->m_nSegmentDrag, 1);
    Move(5000, 6000);
    Up(5000, 6000);
    EXPECT_EQ(wire.pt[1].x, stub.x);
    EXPECT_EQ(wire.pt[1].y, stub.y);
    // Whatever corners the drag adds, neighbouring points must share x or y, so the route stays
    // made of horizontal and vertical pieces.
    for (int i = 1; i < wire.n; ++i)
        EXPECT_TRUE(wire.pt[i].x == wire.pt[i + 1].x || wire.pt[i].y == wire.pt[i + 1].y) << i;
    // A route already at its limit.
    wire.n = 19;
    // Builds a staircase of right angles: points 2, 3 and 4 are (2100, 5300), (2100, 5600) and
    // (2200, 5600).
    for (int i = 2; i <= 19; ++i) wire.pt[i] = {2000 + 100 * (i / 2), 5000 + 300 * ((i + 1) / 2)};
    // The drag state is set by hand, without a button press, so the next move acts on segment 2 of
    // this route.
    c->m_nSelectedWire = 1, c->m_nSelectedRoutePoint = 2, c->m_nSegmentDrag = 1;
    const size_t beeps = ui->beeps.size();
    Move(3000, 3000);
    EXPECT_NE(LastText(kTooManyTwists), nullptr);
    EXPECT_EQ(ui->beeps.size(), beeps + 1);
    EXPECT_EQ(c->m_nSegmentDrag, 0);
}

TEST_F(CircuitEditorTest, ButtonDownDuringAFitDoesNothing) {
    OpenEditor();
    DrawRandles();
    const Tables before(*c);
    // Leaves the mode in the destructor, so it ends with the test on every path and cannot leak
    // into later tests through the shared Modes().
    struct InFit {
        InFit() { Modes().Enter(Mode::CircuitFitCall); }
        ~InFit() { Modes().Leave(Mode::CircuitFitCall); }
    } inFit;
    c->m_bButtonDown = 1;
    // The handler expects client coordinates, so the position on r2's body is converted from sheet
    // units first.
    c->m_ptButtonDown = {Cx(4200), Cy(6500)};
    EXPECT_EQ(c->OnLButtonDown(), 0);
    EXPECT_EQ(c->m_nGrabbed, 0);
    EXPECT_TRUE(Tables(*c) == before);
}

TEST_F(CircuitEditorTest, LeavingTheEditorKeepsTheMeasurementAndItsDate) {
    const impsim_test::Spectrum s =
        impsim_test::ReadSpectrum(impsim_test::TestData("randles-1pct.txt"));
    LoadSpectrum(s);
    OpenEditor();
    Command(ID_CIRCUIT_MODEL1);
    Repaint();
    Command(ID_CIRCUIT_EXIT);
    EXPECT_EQ(doc->m_nSimToolbarMode, 0);
    EXPECT_EQ(routing.commands.back(), ID_FRAME_SIMULATION_EXIT);
    EXPECT_EQ(doc->m_data.DateTime1, 2024);
    EXPECT_EQ(doc->m_setup.DateTime5, 6);
    // Loading and painting a model computes no spectrum into the document; only the Simulate
    // command replaces the measured data.
    EXPECT_EQ(Disp::SimulatedData(doc->m_setup), 0);
    EXPECT_FLOAT_EQ(doc->AcqY()[0], s.re[0]);
}

TEST_F(CircuitEditorTest, FittingRuleLeavesSimulationModeForAnotherTechnique) {
    OpenEditor();
    EXPECT_FALSE(Enabled(ID_CIRCUIT_FITTINGSTOP));
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 0;
    // Evaluating this rule has side effects: it takes over the document's technique and sends the
    // frame out of simulation mode.
    EXPECT_FALSE(Enabled(ID_CIRCUIT_FITTING));
    EXPECT_EQ(g_nCurrentTechnique, 0);
    EXPECT_EQ(routing.commands.back(), ID_FRAME_SIMULATION_EXIT);
    // Models and Read are ignored while a fit runs; other commands only beep.
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 14;
    Modes().Enter(Mode::CircuitFit);
    doc->Commands().Find(ID_CIRCUIT_MODEL3)->handler();
    doc->Commands().Find(ID_CIRCUIT_READIMP)->handler();
    EXPECT_EQ(c->m_nModel, 0);
    EXPECT_EQ(c->m_nPendingMode, 0);
    const size_t beeps = ui->beeps.size();
    doc->Commands().Find(ID_CIRCUIT_RESISTANCE)->handler();
    EXPECT_EQ(ui->beeps.size(), beeps + 1);
    EXPECT_EQ(c->m_nPendingMode, 0);
    EXPECT_TRUE(Enabled(ID_CIRCUIT_FITTINGSTOP));
    Modes().Leave(Mode::CircuitFit);
}

// Every undo level keeps the model number of the circuit it holds, so the title shown (and the
// closed form simulated) always belongs to the circuit in the editor.
TEST_F(CircuitEditorTest, UndoAndRedoBringTheModelTitleWithTheirCircuit) {
    OpenEditor();
    DrawRandles();
    const Tables drawn(*c);
    Command(ID_CIRCUIT_MODEL7);
    const Tables seven(*c);
    Command(ID_CIRCUIT_MODEL2);
    const Tables two(*c);
    ASSERT_EQ(c->m_nModel, 2);
    std::vector<int> seen;
    // More steps than there are circuits to visit, so the ends of the history are reached as well.
    for (int id : {ID_CIRCUIT_UNDO, ID_CIRCUIT_UNDO, ID_CIRCUIT_UNDO, ID_CIRCUIT_REDO,
                   ID_CIRCUIT_REDO, ID_CIRCUIT_REDO}) {
        Command(id);
        Repaint();
        const int model = c->m_nModel;
        SCOPED_TRACE(testing::Message() << "after " << (id == ID_CIRCUIT_UNDO ? "Undo" : "Redo")
                                        << ", model " << model);
        ASSERT_TRUE(model == 0 || model == 2 || model == 7);
        // The model number picks the snapshot the tables must match, which is why the ASSERT above
        // admits only the three known numbers.
        const Tables& want = model == 0 ? drawn : model == 7 ? seven : two;
        ASSERT_EQ(c->m_nElementCount, want.elements);
        EXPECT_EQ(c->m_nWireCount, want.wires);
        // Starts at 3 because elements 1 and 2 are the terminals.
        for (int i = 3; i <= want.elements; ++i) EXPECT_EQ(c->m_elements[i].kind, want.e[i].kind);
        // Exactly the current model's title may be on the sheet; for the hand-drawn circuit, model
        // 0, neither is.
        for (int k : {2, 7}) EXPECT_EQ(LastPassHasText(impsim::kModelTitles[k]), k == model);
        // Records changes only, so steps that stay on the same circuit collapse and the six steps
        // reduce to 7, 0, 7, 2.
        if (seen.empty() || seen.back() != model) seen.push_back(model);
    }
    EXPECT_EQ(seen, (std::vector<int>{7, 0, 7, 2}));
}

// A simulation replaces the data set and says so; the fit then refuses it instead of handing
// the circuit's own values back as fitted.
TEST_F(CircuitEditorTest, SimulatedSpectrumIsNamedAndNotFittedAsAMeasurement) {
    const impsim_test::Spectrum s =
        impsim_test::ReadSpectrum(impsim_test::TestData("randles-1pct.txt"));
    LoadSpectrum(s);
    doc->SetTitle("randles.bin");
    doc->m_strDataName = "randles.bin";
    OpenEditor();
    Command(ID_CIRCUIT_MODEL7);
    Command(ID_CIRCUIT_SIMULATE);
    EXPECT_EQ(doc->GetTitle(), kSimUnsaved);
    EXPECT_EQ(doc->m_strDataName, kSimUnsaved);
    EXPECT_EQ(doc->m_bDataSaved, 0);

    // Simulating closed the editor, so it has to be opened again before the fit can be tried.
    OpenEditor();
    const float before = c->m_elements[4].param[0];
    const size_t boxes = ui->boxes.size();
    Command(ID_CIRCUIT_FITTING);
    ASSERT_EQ(ui->boxes.size(), boxes + 1);
    EXPECT_EQ(ui->boxes.back().text, kSimulatedData);
    EXPECT_EQ(c->m_nPendingMode, 0);
    EXPECT_EQ(Modes().Is(Mode::CircuitFit), 0);
    EXPECT_EQ(Disp::FittedData(doc->m_setup), 0);
    // Compared exactly: a refused fit must not touch the parameters at all.
    EXPECT_EQ(c->m_elements[4].param[0], before);

    // Measured data again: the same circuit fits them.
    LoadSpectrum(s);
    OpenEditor();
    Command(ID_CIRCUIT_MODEL1);
    Command(ID_CIRCUIT_FITTING);
    // The command only armed the fit; this query brings on the paint that runs it.
    Enabled(ID_CIRCUIT_FITTING);
    EXPECT_EQ(Disp::FittedData(doc->m_setup), 1);
    EXPECT_NEAR(c->m_elements[4].param[0], s.truth[1], 0.02 * s.truth[1]);
}

// Esc with no fit running stops nothing and draws no fit status.
TEST_F(CircuitEditorTest, EscWithoutAFitShowsNoFitStatus) {
    OpenEditor();
    DrawRandles();
    Key(kKeyEsc);
    // Forces a fresh pass after the key, so LastPass shows the sheet as drawn once Esc was
    // handled.
    Repaint();
    for (const auto& p : LastPass())
        if (p.kind == RecordingDrawContext::Kind::Text) {
            EXPECT_NE(p.text.rfind("Error = ", 0), 0u) << p.text;
            EXPECT_NE(p.text.rfind("Time = ", 0), 0u) << p.text;
        }
    EXPECT_EQ(c->m_nPendingMode, 0);
}

