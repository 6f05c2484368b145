// The run, technique and program keywords: "tech", "run", "file", "fileoverride", "end",
// "forcequit", "beep", "macrotest" and the channel commands.
#include "app/AppTexts.h"
#include "app/DisplayFields.h"
#include "app/DocHost.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "link/EcDocLink.h"
#include "macro/MacroActions.h"
#include "macro/MacroRows.h"
#include "macro/MacroTexts.h"
#include "platform/Clock.h"
#include "platform/ProcessExit.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/RunCommands.h"
#include "run/RunEnd.h"
#include "run/RunNotes.h"
#include "catalogue/TechniqueId.h"
#include "techniques/M2360.h"
#include "techniques/Param23F.h"
#include "techniques/TechniqueName.h"

using namespace macrorows;

namespace {

// Status pane 1: the technique and the electrode mode, and on request the port's state.
void ShowTechniqueStatus(CEcDoc& doc) {
    std::string text = doc.m_strTechShortName + (g_bFourElectrodeMode ? AppTexts::kFourElectrode
                                                                      : AppTexts::kThreeElectrode);
    if (g_bCheckComIdle) {
        Sleep(1);
        doc.m_bShowErrors = 0;
        g_bLinkOK = 0;
        OpenComPort(doc);
        doc.m_bShowErrors = 1;
        text += g_bLinkOK ? AppTexts::kComOk : AppTexts::kNoCom;
    }
    if (FrameLink* frame = CurrentDocHost().Frame()) frame->SetStatusPaneText(1, text);
}

int MacroTech(CEcDoc& doc, const MacroLine& line, int) {
    CTechniqueName name;
    name.m_strShortName = line.argument;
    name.ParseShortName();
    EcParamBlock& s = doc.NextRunParams(SetupWriter::MacroLine);
    s.TechniqueId = name.m_nTechnique;
    CurrentChannel(doc).TechniqueId = name.m_nTechnique;
    CM2360 gate;
    gate.m_nTechnique = name.m_nTechnique;
    if (!gate.IsListedTechnique()) {
        s.TechniqueId = 0;
        doc.ShowError(MacroIds::kErrTechniqueRejected);
        return 0;
    }
    name.LoadNames();
    doc.m_strTechShortName = name.m_strShortName;
    doc.m_strTechLongName = name.m_strLongName;
    doc.SetDefaultParameters();
    // The defaults clear the mode flags; the name chose them ("lssv" is stripping LSV).
    s.Polarographic = name.m_bPolarographic;
    s.StrippingMode = name.m_bStripping;
    ShowTechniqueStatus(doc);
    return 1;
}

bool RunFailedOrStopped(const CEcDoc& doc) {
    return doc.m_bRunFailed || doc.m_bRunStopped;
}

// The run's parameters go through the record's checks, as Setup/Parameters would put them;
// potentials that the run takes from the open circuit are left as they are.
void CheckRunParameters(CEcDoc& doc) {
    CParam23F rec;
    LoadParamRecord(doc, rec);
    rec.CheckParams();
    EcParamBlock& s = doc.NextRunParams(SetupWriter::MacroLine);
    const bool fromOpenCircuit = doc.m_bInitEOcpOffset || doc.m_bFinalEOcpOffset || s.InitEAtCenter;
    if (!fromOpenCircuit) {
        s.InitE = rec.InitE;
        s.HighE = rec.HighE;
        s.LowE = rec.LowE;
        s.FinalE = rec.FinalE;
        // "pn" that the window rules out is run the other way: the run says why.
        const bool sweepOrStep = s.TechniqueId == TechniqueId::Cv || s.TechniqueId == TechniqueId::Ca;
        if (!doc.m_bUseOcpAsInitE && sweepOrStep)
            AddRunNote(doc, PolarityNote(rec.InitE, rec.HighE, rec.LowE, s.InitPN, rec.InitPN));
        if (!doc.m_bUseOcpAsInitE) s.InitPN = rec.InitPN;
    }
    s.SampleInterval2 = rec.SampleInterval2;
    s.PulseWidth = rec.PulseWidth;
    s.PulseWidth2 = rec.PulseWidth2;
    s.SampleWidth = rec.SampleWidth;
    s.IncrE = rec.IncrE;
    s.Period = rec.Period;
    s.Frequency = rec.Frequency;
    s.LowFreq = rec.LowFreq;
    s.HighFreq = rec.HighFreq;
    Disp::RunDuration(s) = rec.RunTime;
    s.MeasTime = rec.MeasTime;
    s.Cycles1 = rec.Cycles1;
    s.Cycles2 = rec.Cycles2;
    s.Cycles3 = rec.Cycles3;
    s.Cycles4 = rec.Cycles4;
    s.Cycles5 = rec.Cycles5;
    s.FreqWord = rec.FreqWord;
    Disp::InitialCurrent(s) = rec.Current;
    Disp::FinalCurrent(s) = rec.AnodicCurrent;
    const float* const from[5][6] = {
        {&rec.StepE1, &rec.StepE2, &rec.StepE3, &rec.StepE4, &rec.StepE5, &rec.StepE6},
        {&rec.StepTime1, &rec.StepTime2, &rec.StepTime3, &rec.StepTime4, &rec.StepTime5,
         &rec.StepTime6},
        {&rec.SweepInitE1, &rec.SweepInitE2, &rec.SweepInitE3, &rec.SweepInitE4, &rec.SweepInitE5,
         &rec.SweepInitE6},
        {&rec.SweepFinalE1, &rec.SweepFinalE2, &rec.SweepFinalE3, &rec.SweepFinalE4,
         &rec.SweepFinalE5, &rec.SweepFinalE6},
        {&rec.SweepRate1, &rec.SweepRate2, &rec.SweepRate3, &rec.SweepRate4, &rec.SweepRate5,
         &rec.SweepRate6}};
    float* const to[5][6] = {
        {&s.StepE1, &s.StepE2, &s.StepE3, &s.StepE4, &s.StepE5, &s.StepE6},
        {&s.StepTime1, &s.StepTime2, &s.StepTime3, &s.StepTime4, &s.StepTime5, &s.StepTime6},
        {&s.SweepInitE1, &s.SweepInitE2, &s.SweepInitE3, &s.SweepInitE4, &s.SweepInitE5,
         &s.SweepInitE6},
        {&s.SweepFinalE1, &s.SweepFinalE2, &s.SweepFinalE3, &s.SweepFinalE4, &s.SweepFinalE5,
         &s.SweepFinalE6},
        {&s.SweepRate1, &s.SweepRate2, &s.SweepRate3, &s.SweepRate4, &s.SweepRate5, &s.SweepRate6}};
    for (int t = 0; t < 5; ++t)
        for (int k = 0; k < 6; ++k) *to[t][k] = *from[t][k];
}

// The run executes in a render pass of the document's view, and the pass that follows a
// change of technique lays the views out anew and leaves the run to the pass after it: the
// line waits, pumping, until the run has ended, so the next line sees its data. Stop or Exit
// before the run began takes the request back.
void WaitForRunEnd(CEcDoc& doc) {
    constexpr uint32_t kSliceMs = 5;
    while (doc.m_bRunning && !doc.Views().empty()) {
        if (!doc.m_bRunStarted && MacroStopRequested(doc)) {
            doc.m_bRunning = 0;
            Modes().Leave(Mode::Busy);
            if (FrameLink* frame = CurrentDocHost().Frame()) frame->RefreshCommandUI();
            doc.UpdateAllViews();
            return;
        }
        PumpMessages();
        if (doc.m_bRunning) Sleep(kSliceMs);
    }
}

int MacroRun(CEcDoc& doc, const MacroLine&, int) {
    if (doc.m_macro.testFlag) return 1;
    CheckRunParameters(doc);
    if (RunFailedOrStopped(doc)) return 0;
    ForgetRunEnd(doc);
    OnControlRunexperiment(doc);
    WaitForRunEnd(doc);
    // A failed run ends the macro here, before its next line: the data in memory are still
    // the last pass's, and a "save" after it would file them under this pass's name. The run
    // has said why it failed.
    return doc.m_bRunFailed || MacroStopRequested(doc) ? 0 : 1;
}

int MacroFile(CEcDoc& doc, const MacroLine& line, int) {
    doc.m_strSavePath = line.argument;
    return 1;
}

int MacroFileOverride(CEcDoc& doc, const MacroLine&, int) {
    doc.m_macro.overwrite = 1;
    return 1;
}

int MacroEnd(CEcDoc&, const MacroLine&, int) {
    return 0;
}

int MacroForceQuit(CEcDoc&, const MacroLine& line, int) {
    if (EqualsNoCase(line.argument, MacroTexts::kForceQuitWord)) EndProcessNow(0);
    return 1;
}

int MacroBeep(CEcDoc&, const MacroLine&, int) {
    MessageBeep(0);
    return 1;
}

int MacroTestMode(CEcDoc& doc, const MacroLine&, int) {
    doc.m_macro.testFlag = 1;
    return 1;
}

int MacroChannel(CEcDoc& doc, const MacroLine&, int channel) {
    if (channel == 0) {
        doc.OnChannelAllch();
        return 1;
    }
    const CEcDoc::ChannelEntry& c = doc.m_channels[channel - 1];
    if (c.PointCount > 0 || c.SecondPartPointCount > 0) {
        doc.OnChannelCh(channel);
        return 1;
    }
    // A channel that never measured stores no parameters: its zeros would turn the macro's
    // next run into a CV over a window of no width, refused with a message about High E and
    // Low E whatever the technique. The channel is selected; the macro's parameters stay.
    const EcParamBlock setup = doc.m_setup;
    const std::string shortName = doc.m_strTechShortName, longName = doc.m_strTechLongName;
    doc.OnChannelCh(channel);
    doc.NextRunParams(SetupWriter::MacroLine) = setup;
    doc.m_strTechShortName = shortName;
    doc.m_strTechLongName = longName;
    return 1;
}

// clang-format off
constexpr MacroKeyword kRows[] = {
    {"tech",         kFiltered, Technique(),    MacroTech,      0},
    {"run",          kFiltered, NoParameter(),  MacroRun,       0},
    {"file",         kFiltered, FileName(),     MacroFile,      0},
    {"fileoverride", kFiltered, FileOverride(), MacroFileOverride, 0},
    {"end",          kFiltered, NoParameter(),  MacroEnd,       0},
    {"forcequit",    kFiltered, NoParameter(),  MacroForceQuit, 0},
    {"beep",         kFiltered, NoParameter(),  MacroBeep,      0},
    {"macrotest",    kFiltered, NoParameter(),  MacroTestMode,  0},
    {"ch1",          kFiltered, NoParameter(),  MacroChannel,   1},
    {"ch2",          kFiltered, NoParameter(),  MacroChannel,   2},
    {"ch3",          kFiltered, NoParameter(),  MacroChannel,   3},
    {"ch4",          kFiltered, NoParameter(),  MacroChannel,   4},
    {"ch5",          kFiltered, NoParameter(),  MacroChannel,   5},
    {"ch6",          kFiltered, NoParameter(),  MacroChannel,   6},
    {"ch7",          kFiltered, NoParameter(),  MacroChannel,   7},
    {"ch8",          kFiltered, NoParameter(),  MacroChannel,   8},
    {"chall",        kFiltered, NoParameter(),  MacroChannel,   0},
};
// clang-format on
}  // namespace

std::span<const MacroKeyword> RunKeywords() {
    return kRows;
}
