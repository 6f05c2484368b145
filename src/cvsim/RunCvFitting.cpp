/*
 * Fits a simulated voltammogram to the measured curve and puts the outcome into the document.
 * RunCvFitting refuses unsuitable systems and sizes, reloads the engine if the data differ from
 * the last ones, shows the mechanism dialog, runs the fit, then stores the new curve or brings
 * back the earlier one. Measured points sit at 0..n-1 and the fitted curve at n..2n-1, in shown
 * units in the display arrays and divided by the signal factor in the stored ones. Measured data
 * are loaded before the dialog and the mechanism after it, so the fit sees the user's edits. Once
 * the mode is entered, every exit goes through leave.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "app/DisplayFields.h"
#include "app/DocCvSimSettings.h"
#include "app/DocDataSet.h"
#include "app/DocEngines.h"
#include "app/DocPlotState.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "app/Globals.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvFitTexts.h"
#include "cvsim/SimDialogExchange.h"
#include "platform/Ui.h"
#include "results/PerArea.h"

namespace {

// The fit's start and end are announced by the default beep and the seven beep types.
void FitBeeps() {
    MessageBeep(MB_OK);
    for (int type : {1, 2, 4, 8, 16, 32, 64}) MessageBeep(type);
}

// A logical plot coordinate: truncated, and held to a range every drawing call takes.
int Logical(double v) {
    // Converting NaN or an out-of-range double to int is undefined in C++: a non-finite value
    // gives 0, and 3e12 is held to 1000000000.
    if (!std::isfinite(v)) return 0;
    return int(std::clamp(v, -1e9, 1e9));
}

// Compares the path, then the point count, then each current exactly. The count comes before the
// loop so that the loop runs only over points the engine has loaded. Only the first n values are
// compared, so a fitted curve stored behind them causes no reload. A new path is recorded here and
// counts as a change once.
bool DataChanged(DocCvSimSettings& sim, const DocDataSet& set, const CCvFitEngine& fit, long n) {
    const std::string& file = set.GetPathName();
    if (sim.m_strFittedFile != file) {
        sim.m_strFittedFile = file;
        return true;
    }
    if (fit.m_nPoints != n) return true;
    const float* Y = set.m_pDataY.get();
    for (long i = 0; i < n; ++i)
        if (fit.m_measured[size_t(i)] != Y[i]) return true;
    return false;
}

// Loads the measured curve and its scan into the engine; false when the current is flat.
bool LoadMeasuredData(DocCvSimSettings& sim, const DocDataSet& set, CCvFitEngine& fit, long n) {
    const EcParamBlock& d = set.m_data;
    // The tables are used from index 1. These are the values from before the dialog; LoadMechanism
    // passes the ones from after it separately.
    for (int j = 1; j <= 13; ++j) {
        fit.m_inKfKo[j] = sim.m_fSimTableA[j];
        fit.m_inKbEo[j] = sim.m_fSimTableB[j];
        fit.m_inAlpha[j] = sim.m_fSimTableC[j];
    }
    fit.m_inCapacitance = sim.m_fSimCapacitance;
    // The fit takes the current as shown; its capacitances are the whole electrode's.
    fit.m_shownPerAmpere = ShownQuantityOf(d).area.SignalFactor();
    fit.m_nSystem = sim.m_nSimSystem;
    fit.LoadPoints(n);
    const float* X = set.m_pDataX.get();
    const float* Y = set.m_pDataY.get();
    float largest = -1e20f, smallest = 1e20f;
    fit.m_nMaxIndex = fit.m_nMinIndex = -1;
    for (long i = 0; i < n; ++i) {
        const size_t k = size_t(i);
        fit.m_measured[k] = Y[i];
        fit.m_measuredE[k] = X[i];
        // A point at m_fXMax lands at 2000 across, and one at m_fYMin at 2000 in the other
        // direction.
        fit.m_plotX[k] = Logical((double(X[i]) - fit.m_fXMax) * fit.m_fXScale + 2000);
        fit.m_plotY[k] = Logical((double(Y[i]) - fit.m_fYMin) * fit.m_fYScale + 2000);
        // The strict comparison keeps the first of equal extremes. NaN passes neither test, so a
        // curve of NaN alone leaves both indexes at -1 and is refused below.
        if (Y[i] > largest) largest = Y[i], fit.m_nMaxIndex = i;
        if (Y[i] < smallest) smallest = Y[i], fit.m_nMinIndex = i;
    }
    if (fit.m_nMaxIndex < 0 || fit.m_nMinIndex < 0 || std::fabs(double(largest) - smallest) < 1e-20)
        return false;
    fit.m_bPolarity = X[fit.m_nMinIndex] < X[fit.m_nMaxIndex];
    fit.m_initE = d.InitE;
    fit.m_highE = fit.m_fEvalHigh = d.HighE;
    fit.m_lowE = fit.m_fEvalLow = d.LowE;
    fit.m_scanRate = d.ScanRate;
    fit.m_initPN = float(d.InitPN);
    fit.m_segments = float(Disp::Segments(d));
    fit.m_sampleInterval = d.SampleInterval;
    fit.m_bDimensionless = sim.m_bSimDimensionless;
    sim.m_bSimEquilibrium = 1;
    fit.m_nReactions = 0;
    // 13 reactions of 8 characters each make the 104 entries.
    std::fill(std::begin(fit.m_reactionText), std::begin(fit.m_reactionText) + 104, int16_t(0));
    bool any = false;
    for (int p = 1; p <= 9; ++p) any = any || sim.m_fSimTableD[p] > 0;
    // With no positive concentration there would be nothing to simulate, so the first species gets
    // a small one.
    if (!any) sim.m_fSimTableD[1] = 0.001f;
    return true;
}

// The mechanism and its values, loaded before every fit.
void LoadMechanism(const DocCvSimSettings& sim, const DocDataSet& set, CCvFitEngine& fit) {
    fit.m_nSystem = sim.m_nSimSystem;
    // The clamp keeps the copy below within 13 lines of 8 characters, whatever count the document
    // holds.
    fit.m_nReactions = std::clamp(sim.m_nSimMechCount2, 0, 13);
    std::fill(std::begin(fit.m_reactionText), std::end(fit.m_reactionText), int16_t(0));
    std::copy_n(sim.m_nSimMatrix, 8 * fit.m_nReactions, fit.m_reactionText);
    fit.m_nSpecies = std::clamp(sim.m_nSimMechCount1, 0, 9);
    std::fill(std::begin(fit.m_speciesLetter), std::end(fit.m_speciesLetter), int16_t(0));
    // One more than the species count, because entry 0 is copied too and the species start at 1.
    std::copy_n(sim.m_nSimCodes, fit.m_nSpecies + 1, fit.m_speciesLetter);
    if (fit.m_nSystem == 0) {
        for (int p = 1; p <= fit.m_nSpecies; ++p) {
            double D = sim.m_fSimTableE[p];
            // Written as a negation so that NaN also takes the default. Thus 0 gives 5e-6, 0.5
            // gives 0.001 and 1e-30 gives 1e-20.
            if (!(D > 0)) D = 5e-6;
            else if (D > 0.001) D = 0.001;
            else if (D < 1e-20) D = 1e-20;
            fit.m_diffCoef[p] = D;
        }
    }
    fit.m_temperature = sim.m_fSimTemperature;
    for (int j = 1; j <= 13; ++j) {
        fit.m_docKfKo[j] = sim.m_fSimTableA[j];
        fit.m_docKbEo[j] = sim.m_fSimTableB[j];
        fit.m_docAlpha[j] = sim.m_fSimTableC[j];
    }
    fit.m_docCapacitance = sim.m_fSimCapacitance;
    fit.m_bDimensionless = sim.m_bSimDimensionless;
    // The cell as the simulation dialog describes it.
    const double ru = sim.m_fSimResistance;
    fit.m_resistance = std::isfinite(ru) && ru > 0 ? ru : 0;
    const double area = SimulationArea(set);
    fit.m_area = std::isfinite(area) && area > 0 ? area : 1;
    double total = 0;
    for (int p = 1; p <= fit.m_nSpecies; ++p)
        if (std::isfinite(sim.m_fSimTableD[p]) && sim.m_fSimTableD[p] > 0) total += sim.m_fSimTableD[p];
    // The sum of the positive concentrations: 0.001 and 0.002 give 0.003. It is kept above zero
    // even when none is set.
    fit.m_concentration = total > 0 ? total : 0.001;
}

// Drops magnitudes below 1e-5: 5e-6 and -3e-6 become 0, while 0.0125 stays.
float Significant(double v) { return std::fabs(v) < 1e-5 ? 0.0f : float(v); }

// The engine's result becomes the document's values and the data set's second curve.
void StoreFitResult(DocCvSimSettings& simSettings, DocDataSet& set, DocPlotState& plot,
                    const CCvFitEngine& fit, long n) {
    plot.m_nDisplayMode = 0;
    Disp::FittedData(set.DataSetParams(DataSetWriter::Simulation)) = 1;
    Disp::FittedData(set.NextRunParams(SetupWriter::DataDescribed)) = 1;
    set.m_fitError = set.m_cvFitError = float(fit.m_bestError);
    const int R = std::clamp(fit.m_nReactions, 0, 13);
    std::copy_n(fit.m_reactionText, 8 * R, simSettings.m_nSimMatrix);
    const int determined = std::clamp(fit.m_nDetermined, 0, 13);
    for (int j = 1; j <= R; ++j) {
        // The stored tables list reaction j at j - 1; the simulator's tables at j.
        set.m_fitKfKo[j - 1] = simSettings.m_fSimTableA[j] = Significant(fit.m_kfKo[j]);
        const int* list = fit.m_determined + 1;
        const bool isDetermined = std::find(list, list + determined, j) != list + determined;
        // The mark 1e-8 cannot be confused with a fitted value, since Significant returns either 0
        // or a magnitude of about 1e-5 or more.
        set.m_fitKbEo[j - 1] = simSettings.m_fSimTableB[j] =
            isDetermined ? 1e-8f : Significant(fit.m_kbEo[j]);
        // Other kinds keep the alpha they had, in both tables.
        if (fit.m_kind[j] == 1 || fit.m_kind[j] == 2)
            set.m_fitAlpha[j - 1] = simSettings.m_fSimTableC[j] = float(fit.m_alpha[j]);
    }
    set.m_fitCapacitance = simSettings.m_fSimCapacitance = float(fit.m_capacitance);
    const DocDataSet::StoredValues stored = set.ValuesBesideData();
    float* AX = stored.x;
    float* AY = stored.y;
    float* DX = set.m_pDataX.get();
    float* DY = set.m_pDataY.get();
    // The curve is fitted to the shown current; it is stored as the measured one is.
    const float scale = ShownQuantityOf(set.m_data).area.SignalFactor();
    for (long i = 0; i < n; ++i) {
        const float sim = size_t(i) < fit.m_simulated.size() ? fit.m_simulated[size_t(i)] : 0.0f;
        // The fitted curve shares the measured potentials, so both second halves repeat the first
        // n stored values.
        DX[n + i] = AX[n + i] = AX[i];
        DY[n + i] = sim;
        AY[n + i] = sim / scale;
    }
}

}  // namespace

void DocCvSimSettings::RunCvFitting(DrawContext& dc, DocDataSet& set, DocPlotState& plot,
                                    DocEngines& engines, DocRunState& run, DocViews& views) {
    CCvFitEngine& fit = *engines.m_cvFit;
    if (m_nSimSystem != 0 && m_nSimSystem != 1) {
        run.ShowError(16);
        return;
    }
    const long n = set.m_setup.PointCount;
    // The engine holds 130000 points, and the fitted curve needs the second half of arrays
    // of the document's capacity.
    if (n > kCvFitMaxPoints || 2 * n > set.m_nCapacity || !set.m_pDataY || !set.AcqY()) {
        ShowMessage(CvFitText::kTooManyPoints, CvFitText::kCaptionError, MB_OK | MB_ICONERROR);
        fit.m_bStopRequest = 1;
        fit.m_bFitRequest = 0;
        fit.SetFitting(0, plot.m_cvFitResults.fitting);
        return;
    }
    CurrentUi().SetCursor(CursorKind::Wait);
    FitBeeps();
    // A second call during a fit returns here without touching the engine's state or the mode,
    // which belong to the running fit.
    if (Modes().Is(Mode::CvFit)) return;
    Modes().Enter(Mode::CvFit);
    // The fit starts its simulations from the equilibrium and shows its dialog so; the
    // user's own choice for later simulations comes back when the fit ends.
    const int ownEquilibrium = m_bSimEquilibrium;
    bool fitSetEquilibrium = false;
    auto leave = [&] {
        fit.SetFitting(0, plot.m_cvFitResults.fitting);
        g_strCvFitTitle.clear();
        Modes().Leave(Mode::CvFit);
        // Only a start the fit itself ticked is undone. If the user had it on already, a change
        // made in the dialog stays.
        if (fitSetEquilibrium) m_bSimEquilibrium = ownEquilibrium;
    };
    g_strCvFitTitle = set.GetTitle();
    fit.m_bFitRequest = 0;
    fit.SetFitting(1, plot.m_cvFitResults.fitting);
    fit.m_bDataChanged = 0;
    if (DataChanged(*this, set, fit, n)) {
        fit.m_bDataChanged = 1;
        // Decided before the load overwrites the setting. If the load refuses a flat current,
        // leave just writes back the same 0.
        fitSetEquilibrium = ownEquilibrium == 0;
        if (!LoadMeasuredData(*this, set, fit, n)) {
            leave();
            return;
        }
    }

    // Cancelling the dialog does not cancel the fit, which goes on with the settings as they
    // stand. They are checked again below because the dialog can change them.
    EditCvSimulation(dc, run, set);
    if ((m_nSimSystem != 0 && m_nSimSystem != 1) || m_nSimMechCount2 < 1 || m_nSimMatrix[0] == 0) {
        fit.m_bStopRequest = 1;
        fit.m_bFitRequest = 0;
        leave();
        return;
    }
    LoadMechanism(*this, set, fit);
    // The setup keeps the earlier flag while the data's own is cleared, so an unsuccessful fit can
    // copy it back.
    Disp::FittedData(set.NextRunParams(SetupWriter::DataDescribed)) = Disp::FittedData(set.m_data);
    Disp::FittedData(set.DataSetParams(DataSetWriter::Simulation)) = 0;
    // The shown second curve is kept in stored units while the fit draws its own.
    const float scale = ShownQuantityOf(set.m_data).area.SignalFactor();
    float* const storedY = set.ValuesBesideData().y;
    for (long i = n; i < 2 * n; ++i) {
        // Dividing here and multiplying after an unsuccessful fit returns the earlier curve; with
        // a factor of 1000, a shown 5 is kept as 0.005. The zeros take the old curve out of the
        // display arrays before the views update.
        storedY[size_t(i)] = set.m_pDataY[size_t(i)] / scale;
        set.m_pDataY[size_t(i)] = 0;
    }
    views.UpdateAllViews();
    set.m_fitResult = 0;
    // Stands as the error unless a successful fit replaces it.
    set.m_fitError = 1e38f;

    set.m_fitResult = fit.Fit(dc);
    FitBeeps();
    fit.SetFitting(0, plot.m_cvFitResults.fitting);
    if (set.m_fitResult) {
        StoreFitResult(*this, set, plot, fit, n);
    } else {
        Disp::FittedData(set.DataSetParams(DataSetWriter::Simulation)) =
            Disp::FittedData(set.m_setup);
        for (long i = n; i < 2 * n; ++i) set.m_pDataY[size_t(i)] = set.AcqY()[size_t(i)] * scale;
    }
    PublishCvFitResults(plot, set, engines);
    if (set.m_fitResult) {
        // What the user held fixed is drawn in its own colour.
        for (int j = 1; j <= plot.m_cvFitResults.reactionCount; ++j) {
            // Rows count from 0 and the engine's reactions from 1. The flags are set after
            // publishing, which supplies the row count.
            DocPlotState::CvFitReaction& q = plot.m_cvFitResults.reactions[j - 1];
            q.rateFixed = fit.m_fixKfKo[j];
            q.secondFixed = fit.m_fixKbEo[j];
            q.alphaFixed = fit.m_fixAlpha[j];
        }
        plot.m_cvFitResults.capacitanceFixed = fit.m_bCapacitanceFix;
    }
    // The mode ends before the last update, so the views are told to redraw with no fit in
    // progress.
    leave();
    views.UpdateAllViews();
}
