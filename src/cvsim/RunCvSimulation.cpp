#include <algorithm>
#include <cstdint>

#include "app/DocCvSimSettings.h"
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocParamSets.h"
#include "app/DocPlotState.h"
#include "app/DocRunSettings.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "app/Globals.h"
#include "cvsim/CvSimEngine.h"
#include "cvsim/CvSimLiveTexts.h"
#include "cvsim/SimParamDialogs.h"
#include "platform/Clock.h"
#include "platform/Ui.h"
#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "results/PerArea.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"

namespace {

void ClearRunControlRequests() {
    g_bSkipWait = g_bStopRun = g_bPauseRun = g_bReverseScan = 0;
    g_bZeroCurrent = g_bZeroTime = 0;
}

// The simulation settings, the setup set's scan and the plot's axis directions as the kernel
// takes them.
void FillEngineInputs(const DocCvSimSettings& sim, const DocDataSet& set, const DocPlotState& plot,
                      CCvSimEngine& engine) {
    const EcParamBlock& s = set.m_setup;
    CvKernelInputs& in = engine.m_in;
    in.m_system = sim.m_nSimSystem;
    in.m_bDimensionless = sim.m_bSimDimensionless;
    in.m_nSpecies = sim.m_nSimMechCount1;
    in.m_nReactions = sim.m_nSimMechCount2;
    for (int p = 0; p < 10; ++p) in.m_speciesLetter[size_t(p)] = uint16_t(sim.m_nSimCodes[p]);
    for (int k = 1; k <= 13; ++k)
        for (int c = 0; c < 8; ++c)
            in.m_reactionText[size_t(k)][size_t(c)] = uint16_t(sim.m_nSimMatrix[8 * (k - 1) + c]);
    in.m_initE = s.InitE;
    in.m_highE = s.HighE;
    in.m_lowE = s.LowE;
    in.m_polarity = s.InitPN;
    in.m_scanRate = s.ScanRate;
    in.m_sweepSegments = s.SweepSegments2;  // Sweep Segments; Segment reports what ran
    in.m_sampleInterval = s.SampleInterval;
    in.m_temperature = sim.m_fSimTemperature;
    in.m_area = Disp::ElectrodeArea(s);  // the electrode area of Graph Options and the simulation
    // The result is shown as the setup set shows currents once it is stored (no spectrum then).
    EcParamBlock shownAs = s;
    Disp::SpectrumDisplay(shownAs) = 0;
    engine.m_shown = ShownQuantityOf(shownAs).area;
    in.m_capacitance = sim.m_fSimCapacitance;
    in.m_resistance = sim.m_fSimResistance;
    for (size_t k = 0; k < 14; ++k) {
        in.m_kfKo[k] = sim.m_fSimTableA[k];
        in.m_kbEo[k] = sim.m_fSimTableB[k];
        in.m_alpha[k] = sim.m_fSimTableC[k];
    }
    for (size_t p = 0; p < 10; ++p) {
        in.m_conc[p] = sim.m_bSimEquilibrium ? sim.m_eqConc[p] : sim.m_fSimTableD[p];
        in.m_diffCoef[p] = sim.m_fSimTableE[p];
    }
    in.m_bCathodicPositive = g_bCathodicPositive;
    in.m_nDataLength = set.m_nCapacity;
    engine.m_technique = s.TechniqueId;
    engine.m_finalE = s.FinalE;
    engine.m_delayLoop = int(std::clamp(sim.m_delayLoop, 0.0f, 2e9f));
    engine.m_bShowProfile = sim.m_bSimShowProfile;
    engine.m_concRange = sim.m_concRange;
    engine.m_distRange = sim.m_distRange;
    engine.m_bPotentialPositiveLeft = g_bPotentialAxisLeft;
    engine.m_bCurrentPositiveUp = g_bCurrentAxisUp;
    engine.m_bFlipX = plot.m_graphView.xReversed;
    engine.m_bFlipY = plot.m_graphView.yReversed;
}

// The data plot's look: grids, lines, frame and text colours, curve colours and fonts.
void FillEnginePlotSettings(CCvSimEngine& engine) {
    engine.m_bDataGridX = GraphPrefs().xGrid;
    engine.m_bDataGridY = GraphPrefs().yGrid;
    engine.m_iGridStyle = g_nGridStyle;
    engine.m_iAxisThickness = g_nAxisThickness;
    engine.m_iCurveStyle = g_nCurveLegend[0];
    engine.m_iCurveWidth = std::max(1, g_nCurveSize[0]);
    engine.m_crBackground = g_crBackground;
    engine.m_crGrid = g_crGrid;
    engine.m_crAxis = g_crAxis;
    engine.m_crLabel = g_crAxisLabel;
    engine.m_crTitle = g_crAxisTitle;
    std::copy(std::begin(g_crCurve), std::end(g_crCurve), engine.m_curveColour);
    engine.m_textColour = g_crNumerical;
    engine.m_lfLabel = g_lfAxisLabel;
    engine.m_lfTitle = g_lfAxisTitle;
    engine.m_lfText = g_lfNumerical;
}

// Every electron transfer of the mechanism has ko = 0 (and there is one at least).
bool NoElectronTransferRuns(const DocCvSimSettings& sim) {
    const int reactions = std::clamp(sim.m_nSimMechCount2, 0, 13);
    int transfers = 0;
    for (int j = 1; j <= reactions; ++j) {
        if (!IsElectronTransferLine(sim.m_nSimMatrix, j)) continue;
        ++transfers;
        if (sim.m_fSimTableA[j] != 0) return false;
    }
    return transfers > 0;
}

}  // namespace

void DocCvSimSettings::RunCvSimulation(DrawContext& dc, DocDataSet& set, DocPlotState& plot,
                                       DocRunState& run, const DocRunSettings& runSettings,
                                       DocFileNames& names, DocViews& views) {
    CCvSimEngine engine;
    ClearRunControlRequests();
    Disp::ScanReversed(set.NextRunParams(SetupWriter::DataDescribed)) = 0;
    run.m_bRunning = 1;
    Modes().Enter(Mode::Busy);
    FillEngineInputs(*this, set, plot, engine);
    FillEnginePlotSettings(engine);
    const int ran = engine.Run(dc);
    ClearRunControlRequests();
    run.m_bSimulating = 0;
    run.m_bRunning = 0;
    Modes().Leave(Mode::Busy);
    Disp::ScanReversed(set.NextRunParams(SetupWriter::DataDescribed)) = engine.m_bReversed;
    // The view shows the live page until a pass draws the data set (the new one, or the one
    // kept after a refusal).
    views.UpdateAllViews();
    if (!ran) {
        plot.m_nDisplayMode = 0;
        return;
    }
    LandSimulationResult(engine, set, plot, run, runSettings, names);
    // ko = 0 (the fresh mechanism's value) lets no electron cross: the plot holds the
    // charging current alone, a flat line or nothing at all. Said, so the empty plot is not
    // taken for a fault.
    if (NoElectronTransferRuns(*this))
        ShowMessage(CvSimLiveText::kNoTransferRate, CvSimLiveText::kCaptionInform,
                    MB_OK | MB_ICONINFORMATION);
}

void DocCvSimSettings::LandSimulationResult(const CvKernel& engine, DocDataSet& set,
                                            DocPlotState& plot, DocRunState& run,
                                            const DocRunSettings& runSettings,
                                            DocFileNames& names) {
    EcParamBlock& s = set.NextRunParams(SetupWriter::DataDescribed);
    set.StampNewDataSet();
    s.SampleInterval = engine.m_stepE;
    Disp::Segments(s) = engine.m_segments;
    s.PointCount = engine.m_nPoints;
    s.SourceExperiment = 0;
    s.SourceIntDummy = 0;
    Disp::SimulatedData(s) = 1;
    Disp::FittedData(s) = 0;
    ClearProcessingHistory(s);
    if (runSettings.m_bClearNote) set.m_strNote.clear();
    if (s.TechniqueId == TechniqueId::Cv) {
        plot.m_nGraphWordA = 1;
        Disp::FirstShownSegment(s) = 1;
        Disp::LastShownSegment(s) = int32_t(engine.m_segments);
    } else {
        plot.m_nGraphWordA = 0;
        plot.m_nGraphWordB = kFirstForm;
        plot.m_nGraphWordD = 0;
        Disp::DisplayForm(s) = kFirstForm;
        Disp::ProbeImageQuantity(s) = Disp::ProbeImpedanceQuantity(s) = 0;
    }
    Disp::XLongDivisions(s) = Disp::XShortTicks(s) = 0;
    Disp::YLongDivisions(s) = Disp::YShortTicks(s) = 0;
    s.PeakShape = m_nSimSystem == 0 ? 1 : 0;
    Disp::FirstShownPoint(s) = 0;
    Disp::ShownEnd(s) = s.PointCount;
    const size_t n =
        std::min({size_t(set.m_nCapacity), engine.m_potential.size(), engine.m_current.size()});
    if (const DocDataSet::StoredValues out = set.NewStoredValues(); out.x && out.y) {
        std::copy_n(engine.m_potential.begin(), n, out.x);
        std::copy_n(engine.m_current.begin(), n, out.y);
    }
    // A simulation compensates no iR: its data carry none of the held test's values, which
    // stay in the setup for the next run.
    DocRunSettings uncompensated = runSettings;
    uncompensated.m_bIrCompAuto = uncompensated.m_nIrCompMethod = 0;
    const float compR = Disp::PositiveFeedbackR(s), leftR = Disp::UncompensatedR(s);
    Disp::PositiveFeedbackR(s) = Disp::UncompensatedR(s) = 0;
    DocCopySetupToData(set, uncompensated);
    Disp::PositiveFeedbackR(s) = compR, Disp::UncompensatedR(s) = leftR;
    // New data: the window stops standing for the file it was opened from (EcDoc.h).
    names.m_strDataName = CvSimLiveText::kSimUnsaved;
    set.SetTitle(CvSimLiveText::kSimUnsaved);
    run.m_bDataSaved = 0;
    plot.m_nDisplayMode = 0;
    set.PrepareDisplayData();
    MessageBeep(MB_OK);
}
