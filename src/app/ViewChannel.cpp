// The View commands and the Channel commands of the eight-channel instrument.
#include <algorithm>

#include "app/AppIds.h"
#include "app/AskRule.h"
#include "app/AppTexts.h"
#include "app/ClockDlg.h"
#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "app/DocHooks.h"
#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "platform/Ui.h"

// Counts channels from 1 to 8, while m_channels and LoadChannelParams count from 0, hence the "-
// 1" where it is passed on below.
int g_nChannel = 1;
// OnChannelAllch sets this flag and OnChannelCh clears it, each together with its own
// m_nDisplayMode.
int g_bAllChannels = 0;

void CEcDoc::OnViewClock() {
    if (!RuleLetsAct(*this, AppIds::ID_VIEW_CLOCK)) return;
    // The dialog can be a local object because DoModal returns only after it has closed.
    CClock clock;
    clock.DoModal();
}

void CEcDoc::OnViewProbeStatus() {
    m_bProbeStatus = !m_bProbeStatus;
}

namespace {
// Copies points [from, to) of a channel's stored array into a document array, never past the
// document's capacity or the points the channel really holds.
void CopyChannelPoints(const std::vector<float>& src, float* dst, long from, long to,
                       int capacity) {
    if (!dst) return;
    // The three limits have different integer types, so they are brought to long for one common
    // minimum. With to = 1500, a capacity of 1000 and 1200 stored points, the copy stops at 1000.
    to = std::min<long>({to, long(capacity), long(src.size())});
    // Elements outside the copied range keep their old values; nothing is cleared when the new
    // channel holds fewer points. A start at or past the end copies nothing.
    for (long i = std::max(0L, from); i < to; ++i) dst[i] = src[size_t(i)];
}

// Each count is clamped on its own, so a negative one cannot eat into the other: -5 and 200 give
// 200, not 195.
long ChannelPointTotal(const CEcDoc::ChannelEntry& c) {
    // Negative counts copy nothing.
    return long(std::max(0, c.PointCount)) + long(std::max(0, c.SecondPartPointCount));
}
}  // namespace

// Makes channel n the current one: leaves the all-channel display, copies the stored points into
// the document's arrays, loads the channel's parameters and redraws. A number outside 1 to 8
// changes nothing, not even the title.
void CEcDoc::OnChannelCh(int n) {
    if (n < 1 || n > 8) return;
    if (g_bAllChannels) g_bAllChannels = 0;
    m_nDisplayMode = 0;
    g_nChannel = n;
    // Row 0 of the channel texts is the one LoadChannelParams later puts into m_strDataName, so
    // the title is taken from the store before that member is updated.
    SetTitle(m_strChannelText[0][n - 1]);
    CurrentDocHost().RunIdlePass();
    m_bRunning = 0;
    const ChannelEntry& c = m_channels[n - 1];
    const long total = ChannelPointTotal(c);
    const StoredValues stored = ValuesBesideData();
    CopyChannelPoints(c.x, stored.x, 0, total, m_nCapacity);
    CopyChannelPoints(c.y, stored.y, 0, total, m_nCapacity);
    CopyChannelPoints(c.aux, m_pAuxX.get(), 0, total, m_nCapacity);
    LoadChannelParams(g_nChannel - 1);
    CopySetupToData();
    // The hook is optional and is skipped when unset. It runs after the points and parameters are
    // in place and before the views redraw.
    if (auto prepare = TheDocDataHooks().prepareDisplayData) prepare(*this);
    UpdateAllViews();
}

// Changes only the flag and the display mode; g_nChannel and the document's arrays stay as they
// were.
void CEcDoc::OnChannelAllch() {
    g_bAllChannels = 1;
    m_nDisplayMode = 4;
    UpdateAllViews();
}

// Copies channel n's points without changing the title, g_nChannel or the display mode and without
// updating the views, which is left to the caller.
void CEcDoc::ShowChannel(int n) {
    if (n < 1 || n > 8) return;
    const ChannelEntry& c = m_channels[n - 1];
    const long first = std::max(0, c.PointCount);
    const long total = ChannelPointTotal(c);
    const StoredValues stored = ValuesBesideData();
    CopyChannelPoints(c.x, stored.x, 0, total, m_nCapacity);
    CopyChannelPoints(c.y, stored.y, 0, total, m_nCapacity);
    // Copies only the second part of aux: with PointCount 100 and 50 second-part points, indexes
    // 100 to 149 are written and 0 to 99 stay as they are.
    CopyChannelPoints(c.aux, m_pAuxX.get(), first, total, m_nCapacity);
    LoadChannelParams(g_nChannel - 1);
    CopySetupToData();
    if (auto prepare = TheDocDataHooks().prepareDisplayData) prepare(*this);
}

// Index 0 gives 2.5 and index i from 1 to 8 gives ten to the power -i, so 5 gives 1e-5. An index
// outside the table falls back to 0.001, the same value as index 3.
double ChannelSensitivity(int index) {
    static constexpr double kTable[9] = {2.5, 0.1, 0.01, 0.001, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8};
    return index >= 0 && index <= 8 ? kTable[index] : 0.001;
}

// Spreads one channel's stored settings over the next run's parameter block, the document's own
// members and the graph preferences. The index counts from 0, and one outside 0 to 7 leaves them
// all untouched.
void CEcDoc::LoadChannelParams(int index) {
    if (index < 0 || index > 7) return;
    const ChannelEntry& c = m_channels[index];
    // A reference, so every assignment through s changes the next run's parameters directly.
    EcParamBlock& s = NextRunParams(SetupWriter::ChannelStore);
    s.TechniqueId = c.TechniqueId;
    s.PointCount = c.PointCount;
    Disp::SecondPartPointCount(s) = c.SecondPartPointCount;
    s.SensitivityIndex = c.SensitivityIndex;
    s.CurrentSwitchingPolarity = c.CurrentSwitchingPolarity;
    m_nGraphWordB = c.GraphWordB;
    m_nGraphWordC = c.GraphWordC;
    Disp::FirstShownSegment(s) = c.FirstShownSegment;
    Disp::LastShownSegment(s) = c.LastShownSegment;
    s.DateTime1 = c.DateTime[0];
    s.DateTime2 = c.DateTime[1];
    s.DateTime3 = c.DateTime[2];
    s.DateTime4 = c.DateTime[3];
    s.DateTime5 = c.DateTime[4];
    s.DateTime6 = c.DateTime[5];
    Disp::XFreeze(s) = c.AxisOptionFlag[0];
    Disp::YFreeze(s) = c.AxisOptionFlag[1];
    Disp::ZFreeze(s) = c.AxisOptionFlag[2];
    m_graphView.xReversed = c.XAxisReverse;
    m_graphView.yReversed = c.YAxisReverse;
    Disp::CustomXTitle(s) = c.GraphOptionFlag1;
    Disp::CustomYTitle(s) = c.GraphOptionFlag2;
    s.PlotCurveMode = c.PlotCurveMode;
    Disp::SpectrumDisplay(s) = c.ProcFourierSpectrum;
    Disp::FourierXScale(s) = c.FtWord[0];
    Disp::FourierYScale(s) = c.FtWord[1];
    Disp::FourierExpression(s) = c.FtWord[2];
    s.InitE = c.InitE;
    s.FinalE = c.FinalE;
    // These tables let one loop fill the numbered fields from the channel's arrays. Position i
    // must hold field i + 1, or values would land in the wrong step.
    float* stepE[6] = {&s.StepE1, &s.StepE2, &s.StepE3, &s.StepE4, &s.StepE5, &s.StepE6};
    float* sweepInit[6] = {&s.SweepInitE1, &s.SweepInitE2, &s.SweepInitE3,
                           &s.SweepInitE4, &s.SweepInitE5, &s.SweepInitE6};
    float* stepTime[6] = {&s.StepTime1, &s.StepTime2, &s.StepTime3,
                          &s.StepTime4, &s.StepTime5, &s.StepTime6};
    float* sweepFinal[6] = {&s.SweepFinalE1, &s.SweepFinalE2, &s.SweepFinalE3,
                            &s.SweepFinalE4, &s.SweepFinalE5, &s.SweepFinalE6};
    for (int i = 0; i < 6; ++i) {
        *stepE[i] = c.StepE[i];
        *sweepInit[i] = c.SweepInitE[i];
        *stepTime[i] = c.StepTime[i];
        *sweepFinal[i] = c.SweepFinalE[i];
    }
    s.SampleInterval = c.SampleInterval;
    Disp::RunDuration(s) = c.RunTime;
    Disp::InitialCurrent(s) = c.Current;
    Disp::FinalCurrent(s) = c.AnodicCurrent;
    s.HighE = c.HighE;
    s.LowE = c.LowE;
    s.ScanRate = c.ScanRate;
    s.HighEHoldTime = c.HighEHoldTime;
    s.LowEHoldTime = c.LowEHoldTime;
    s.InitPN = c.InitPN;
    Disp::Segments(s) = c.SweepSegments;
    Disp::ElectrodeArea(s) = c.ElectrodeArea;
    Disp::XMin(s) = c.AuxAxisMinX;
    Disp::XMax(s) = c.AuxAxisMaxX;
    Disp::YMin(s) = c.AuxAxisMinY;
    Disp::YMax(s) = c.AuxAxisMaxY;

    // The order must match the rows of m_strChannelText. It is not the numeric order of the
    // captions: row 6 is caption 3, row 8 is caption 2, and row 7 goes to the graph preferences
    // instead of the document.
    std::string* texts[10] = {
        &m_strDataName,      &m_strTechShortName, &m_strTechLongName,  &m_strHeader,
        &m_strNote,          &m_strGraphCaption1, &m_strGraphCaption3, &GraphPrefs().refElectrode,
        &m_strGraphCaption2, &m_strGraphCaption4};
    for (int t = 0; t < 10; ++t) *texts[t] = m_strChannelText[t][index];

    // Uses the member loaded from GraphWordB above, so it has to come after that assignment.
    Disp::DisplayForm(s) = m_nGraphWordB;
    m_bZoomMode = 0;
    m_bZoomed = 0;
    // The sensitivity is looked up from the stored index, and the same value goes to both the next
    // run's block and the data set's block.
    const float sens = float(ChannelSensitivity(c.SensitivityIndex));
    NextRunParams(SetupWriter::ChannelStore).Sensitivity = sens;
    DataSetParams(DataSetWriter::ChannelStore).Sensitivity = sens;
}

void CEcDoc::OnChannel(int) {
    AfxMessageBox(AppTexts::kOnChannelMisuse, MB_OK);
}

void CEcDoc::SelectChannelByIndex(int index) {
    // The index counts from 0; 8 stands for all channels, and any other value outside 0 to 7 is
    // ignored.
    if (index >= 0 && index <= 7)
        OnChannel(index + 1);
    else if (index == 8)
        OnChannelAllch();
}
