// One run from the engine's filled fields to the instrument at rest: link, identity,
// calibration, preparation, live-plot set-up, the technique's loop and the end sequence.
#include <cmath>
#include <string>

#include "app/Globals.h"
#include "link/CalibrationGlobals.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/EngineErrors.h"
#include "run/RunDispatch.h"
#include "run/RunFlags.h"
#include "run/RunHooks.h"
#include "run/RunTexts.h"
#include "link/LinkGlobals.h"
#include "link/RunMark.h"
#include "link/StrayStream.h"
#include "platform/SerialPort.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace {

constexpr int kStartHandshakeRetries = 2;

// The instrument's identity, asked once per process (again while the text is empty). Every
// byte is read with a time limit; a silent instrument leaves the identity unread.
int ReadIdentity(CEcRun& r) {
    if (g_bIdentityRead && !g_strInstrumentSerial.empty()) return 1;
    r.SendCommand(62);
    if (r.LinkLost) return 0;
    CComPort& port = r.Port;
    port.m_bTimedOut = 0;
    std::string text;
    bool ended = false;
    for (int k = 0; k < 16; ++k) {
        int b = port.ReadByte();
        if (port.m_bTimedOut) return 0;
        // The text ends at its first NUL; other control or non-ASCII bytes would not make a
        // readable serial number.
        if (b == 0) ended = true;
        if (!ended) text.push_back(b >= 32 && b < 127 ? char(b) : '?');
    }
    int hi = port.ReadByte();
    int lo = port.ReadByte();
    if (port.m_bTimedOut) return 0;
    for (int k = 0; k < 6; ++k) port.ReadByte();
    if (port.m_bTimedOut) return 0;
    // The two trailer bytes may be missing.
    port.ReadByteTimed(100);
    port.ReadByteTimed(100);
    port.m_bTimedOut = 0;
    g_bIdentityRead = 1;
    g_strInstrumentSerial = text;
    g_nRomVersion = hi * 256 + lo;
    return 1;
}

}  // namespace

void CEcRun::RestInstrument() {
    const int id = TechniqueId;
    bool skipAccessories = false;
    if (TechniqueSets::kCellOffAtRest.Has(id)) {
        CellOnBetweenRuns = 0;
        CellOff();
        SetSensitivity(3);
        SetPotentials(0, 0);
    } else if (CellOnBetweenRuns) {
        if (ReturnToInitE) SetPotentials(StartESaved, OffsetESaved);
        skipAccessories = true;
    } else {
        CellOff();
        SetSensitivity(1);
        if (ReturnToInitE) SetPotentials(0, 0);
        SetPotential11(0);
        ImpCheckValue = 0;
    }
    if (!skipAccessories && AccessoryCode == 2) SendCommand65();
    if (FourElectrodeMode) SetRelay95(0);
    SendCommand(39);
    if (g_bSpectrometerOn) {
        SpectrometerWord = 0;
        SendCommand(141);
    }
    if (AccessoryCode == 3 && g_bReduce2AAmplifierPower == 0) {
        Cmd142Word = 1;
        SendCommand(142);
    }
    if (CellOnBetweenRuns == 0) {
        SetPotential11(0);
        IrCompRange = 0;
        SendCommand(46);
        SetRange8Temp(0, 0, 0);
        SetRange123(0, 0, 0);
    }
    SendCommand(47);
    if (TechniqueSets::kImpedanceMeasurement.Has(id)) {
        const int32_t sine[7] = {1, 0, 5368, 0, 0, 0, 0};
        for (int k = 0; k < 7; ++k) SineWords[k] = sine[k];
        SendCommand(98);
        SetBiasNegative(0);
    }
    if (PurgeBetweenRuns) PurgeOn();
    if (StirBetweenRuns) StirOn();
    if (RotateBetweenRuns)
        RotatorOn();
    else
        RotatorOff();
    FanOn = g_bFanOnBetweenRuns ? 1 : 0;
    SendCommand(145);
}

namespace {

// The preparation's stages from the open-circuit centring on (stage 9 to 14).
int PrepareFromCentring(CEcRun& r) {
    r.PrepareCentring();
    if (!r.LinkOK) {
        r.ShowError(EngineErrors::kLinkFailed);
        return 0;
    }
    r.PreparePotentialSplit();
    r.ApplyFirstPotentials();
    if (!r.CheckElectrodeConnection()) return 0;
    r.PrepareIrComp();
    r.SettlingWait();
    return 1;
}

}  // namespace

int CEcRun::Run(DrawContext& dc) {
    // 1. Fresh run state and the view's size.
    ImpFirstPass = 1;
    PointCount = 0;
    SetupBegun = 0;
    LoopRefused = 0;
    ClientWidth = g_nViewWidth;
    ClientHeight = g_nViewHeight;
    g_bRedrawRequest = 0;

    // 2. The 10000 x 10000 logical page, y upward.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    SelectFullPage(dc);

    // 3. Status font and the heights of the status lines.
    StatusFont = StatusLogFont;
    StatusFont.height *= 25;
    StatusFont.width *= 25;
    dc.SelectFont(StatusFont);
    const TextMetrics tm = dc.GetTextMetrics();
    StatusLineY = tm.height + 3 * tm.externalLeading;
    StatusLineY2 = StatusLineY + tm.height + 4 * tm.externalLeading;
    StatusLineBottom = 10000 - 3 * tm.externalLeading;

    // 4. Memory. The impedance loops transform their records in the second arrays.
    if (!CheckMainBuffers()) return 0;
    if (TechniqueSets::kImpedanceMeasurement.Has(TechniqueId) &&
        (!SecondX || !SecondY)) {
        ShowError(EngineErrors::kNoMemory);
        return 0;
    }

    // 5. The sampling scheme's preview is computed on the PC: no traffic, no run.
    if (TechniqueId == TechniqueId::Sampling && SimulationOn) {
        const RunLoopFn preview = FindRunLoop(RunEngineHooks().samplingPreview);
        if (!preview) {
            ShowMessage(RunText::kNoRunLoop, RunText::kCaptionInformation, MB_OK | MB_ICONINFORMATION);
            return 0;
        }
        preview(*this, dc);
        return 1;
    }

    // 6. The run log's header as the run procedure filled the engine; the file is written
    // only once the run reaches its loop.
    LogOpen = 0;
    CaptureRunLogHeader();

    // 8, 9.
    EcnGain = SensitivityIndex2;
    if (TechniqueId != TechniqueId::Cp) SecondChannelData = 0;
    SecondChannelHardware = SecondElectrodeOn = SecondCurrentOn = 0;
    Electrode2Scan = Electrode2DiffScan = SensitivityIndex2 = E2On = 0;

    // 10. Link. (Only here, before a run's first frame: a line that drops within the run ends it.)
    Port.m_nModel = InstrumentModel;
    CComPort::TakeReturnedLine();
    LinkOK = Port.Handshake();
    // An instrument's answer may miss a handshake's short window on a loaded machine: tried
    // again as a command's handshake is (the late answer is dropped by the next try).
    for (int k = 0; k < kStartHandshakeRetries && !LinkOK; ++k) {
        PumpedWait(200);
        LinkOK = Port.Handshake();
    }
    if (!LinkOK) {
        ShowError(EngineErrors::kLinkFailed);
        return 0;
    }
    // 11. Identity.
    if (!ReadIdentity(*this)) {
        LinkOK = 0;
        ShowError(EngineErrors::kLinkFailed);
        return 0;
    }
    // 12. Calibration, while it still holds its start values.
    if (g_fAdcOff1 == 0.0f && g_fAdcFs1 == 1.0f) {
        AutoCalibrate();
        if (!LinkOK) {
            ShowError(EngineErrors::kLinkFailed);
            return 0;
        }
    }
    // 13, 14.
    SetPotentialRange(1, 1);
    OutputScale = g_fDacGain * 1.02564f;

    // 15, 16. Preparation, checks and set-up (the sampling scheme only from the open-circuit
    // centring on). A refusal after set-up began rests the instrument.
    if (!(TechniqueId == TechniqueId::Sampling ? PrepareFromCentring(*this) : PrepareRun())) {
        if (SetupBegun) RestInstrument();
        return 0;
    }
    OpenRunLog();
    if (OnMeasurementStart) OnMeasurementStart();
    // From here the instrument measures. A program killed before this run returns leaves the
    // line marked, so the next start that stops the run says so, however slow its readings.
    const std::string line = LinkPort() ? ComDevicePath(g_hComPort) : std::string();
    const RunOnLine marked(line);

    // 17. The live plot's drawer.
    Plot.m_iTechnique = TechniqueId;
    Plot.m_bLivePlot = 1;
    Plot.m_bDrawAxes = 1;
    Plot.m_bReverseX = PolarityConvention();
    Plot.m_bReverseY = PolarityConventionB();
    Plot.m_bGridX = XGrid;
    Plot.m_bGridY = YGrid;
    Plot.m_bCustomXTitle = 0;
    Plot.m_bCustomYTitle = 0;
    Plot.m_fXMin = LowE;
    Plot.m_fXMax = HighE;
    YAxisMagnitude = Sensitivity;
    YAxisMagnitude2 = Sensitivity2;
    Plot.m_fYMin = -YAxisMagnitude;
    Plot.m_fYMax = YAxisMagnitude;
    Plot.m_iViewportX = ClientWidth;
    Plot.m_iViewportY = ClientHeight;
    Plot.m_iAxisThickness = AxisThickness;
    Plot.m_crCurve = PlotColours[0];
    Plot.m_crBackground = PlotColours[2];
    Plot.m_crGrid = PlotColours[3];
    Plot.m_crAxis = PlotColours[4];
    Plot.m_crLabel = PlotColours[5];
    Plot.m_crTitle = PlotColours[6];
    // Stacked panels of the time-based records are a third of the page high: their titles
    // and labels are drawn twice as high (at their natural width).
    if (TechniqueId == TechniqueId::Tpa && IncrE > 0.0005f) PanelCount = 1;
    if (TechniqueSet{TechniqueId::AmperometricIt, TechniqueId::Dpa, TechniqueId::Ddpa, TechniqueId::Ipad,
                           TechniqueId::Tpa}.Has(TechniqueId) &&
        PanelCount > 1) {
        for (LogFont* f : {&TitleLogFont, &LabelLogFont}) {
            f->height *= 2;
            f->width = 0;
        }
    }
    Plot.m_lfTitle = TitleLogFont;
    Plot.m_lfLabel = LabelLogFont;
    Plot.m_lfText = StatusLogFont;
    Plot.m_iCurveStyle = (CurveStyle == 0 || CurveStyle == 1) ? 1 : CurveStyle;
    Plot.m_iCurveWidth = CurveSize;
    Plot.m_iGridStyle = GridStyle;
    if (TechniqueId == TechniqueId::Be) Plot.m_iDspData = 20;
    if (TechniqueId == TechniqueId::Tpa) Plot.m_iDspData = IncrE == 0 ? 0 : 1;
    if (AuxInputOn) Plot.m_iDspData = 21;
    Plot.SetAxisTitles();
    Plot.CreateTools(dc);
    Plot.ClearPage(dc);

    // 18. The displacement record runs here, on the output potentials just set, and ends
    // without the end-of-run sequence: its own first command left the cell off.
    if (TechniqueId == TechniqueId::Lvdt) {
        const RunLoopFn lvdt = FindRunLoop(RunEngineHooks().displacementRecord);
        if (lvdt) lvdt(*this, dc);
        TakeEndTime();
        if (LogOpen) CloseRunLog();
        Plot.ReleaseTools(dc);
        if (!lvdt) {
            ShowMessage(RunText::kNoRunLoop, RunText::kCaptionInformation, MB_OK | MB_ICONINFORMATION);
            return 0;
        }
        if (LinkLost || !LinkOK) {
            ShowError(EngineErrors::kLinkFailed);
            return 0;
        }
        return LoopRefused ? 0 : 1;
    }

    // 19. Final set-up.
    PurgeIsOn = 1;
    StirIsOn = 1;
    PurgeOff();
    StirOff();
    AveragingCount = 1;
    AveragingShift = 0;
    RunWordF = (CellOnBetweenRuns ||
                TechniqueSet{TechniqueId::Tafel, TechniqueId::Acv, TechniqueId::SecondHarmonicAcv,
                      TechniqueId::Impedance, TechniqueId::ImpedanceTime, TechniqueId::ProbeImage,
                      TechniqueId::ImpedancePotential, TechniqueId::SurfacePatterning}.Has(TechniqueId))
                   ? 1
                   : 0;
    if (TechniqueId == TechniqueId::SweepStep) DataLength = 131072;

    // 20. The instrument's impedance zero-correction record, before high frequencies.
    if ((TechniqueId == TechniqueId::Impedance && HighFreq > 10000) || (TechniqueSet{TechniqueId::ImpedanceTime, TechniqueId::ImpedancePotential}.Has(TechniqueId) && Frequency > 10000) ||
        (TechniqueId == TechniqueId::ProbeImage && (ControlMode == 3 || ControlMode == 4) && Frequency > 10000))
        if (const auto& check = RunEngineHooks().impedanceZeroCheck) check(*this, dc);

    // 21. Dispatch.
    const RunLoop selected = SelectRunLoop(*this);
    const RunLoopFn loop = FindRunLoop(selected);
    // A line lost in the zero-correction check takes no loop.
    if (loop && !LinkLost) loop(*this, dc);
    TakeEndTime();
    // The modulated rotator keeps turning after the run: the end sequence stops it.
    if (loop && TechniqueId == TechniqueId::Hmv) g_bRotatorOn = 1;
    const bool linkFailed = LinkLost || !LinkOK;
    LoopLinkLost = linkFailed ? 1 : 0;

    // 22. End sequence.
    if (LogOpen) CloseRunLog();
    SelectFullPage(dc);
    if (TechniqueSets::kEndStatusCleared.Has(TechniqueId)) {
        StatusText = std::string(49, ' ');
        DrawStatus(dc, 7500, StatusLineBottom, StatusText);
    }
    Plot.ReleaseTools(dc);
    if (Stopped == 1) PumpedWait(100);
    // The rest commands must reach the instrument: those it did not take wait for the next
    // handshake, and the user learns that the cell may still be on.
    const int refusedBefore = CommandsRefused;
    Port.m_bWriteFailed = 0;
    RecordedFrames.clear();
    RecordFrames = 1;
    RestInstrument();
    RecordFrames = 0;
    if (CommandsRefused != refusedBefore || Port.m_bWriteFailed) {
        SetPendingRestFrames(std::move(RecordedFrames));
        MessageBeep(MB_ICONERROR);
        ShowMessage(std::string(EngineErrors::Text(EngineErrors::kLinkFailed)) + "\n" + RunText::kCellMayBeOn,
                    RunText::kCaptionError, MB_OK | MB_ICONERROR);
    } else if (loop && linkFailed) {
        ShowError(EngineErrors::kLinkFailed);
    }
    // The instrument may not have taken the stop: its stream is stopped before the next exchange.
    if (linkFailed && !line.empty()) SuspectStrayStream(line);
    if (!loop) ShowMessage(RunText::kNoRunLoop, RunText::kCaptionInformation, MB_OK | MB_ICONINFORMATION);
    // A run that did nothing, or whose loop refused it, is not a data set.
    return loop && !LoopRefused ? 1 : 0;
}
