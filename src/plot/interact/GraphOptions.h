#pragma once
#include "app/Globals.h"
#include "plot/interact/PlotKinds.h"

// The graph settings one Graph Options command carries into its dialog and back. The texts
// are the graph-text record's: header, note, X title, X unit, Y title, Y unit (captions 1 to
// 4) and the reference electrode (caption 5).
struct GraphOptionSettings : GraphTextRecord {
    int g_bPrintAxis = 0, g_bPrintBaseline = 0, g_bPrintHeader = 0, g_bPrintParams = 0,
        g_bPrintResult = 0;
    int g_bScreenAxis = 0, g_bScreenBaseline = 0, g_bScreenHeader = 0, g_bScreenParams = 0,
        g_bScreenResult = 0;
    int m_bXFreeze = 0, m_bYFreeze = 0, g_bYFreezeRun = 0, m_bZFreeze = 0;
    int g_bXGrid = 0, g_bYGrid = 0;
    int m_bXInvert = 0, m_bYInvert = 0, m_bZInvert = 0;
    int m_bXTitle = 0, m_bYTitle = 0;
    int g_bEvsRef = 0;
    int m_bCpCurrent = 0, m_bAuxCurrent = 0, m_bAuxVoltage = 0, m_bAuxSignalOn = 0,
        m_bAuxResistance = 0;
    int m_bCurrentDensity = 0, m_bCursorLock = 0;
    int g_bCvTimeDisplay = 0, g_bApplyToOverlay = 0;
    int m_iTechnique = 0, m_iSpecialView = 0, m_iDataSelect2 = -1, m_iProbeMode = 0;
    int m_iSecmZData = 0, m_iSecmData = 0, m_iDataSelect = 0, m_iOcMode = 0;
    int m_iSegFrom = 1, m_iSegTo = 1, m_nCdSegments = 0;
    int lastPlotKind = 0;
    float m_fSegments = 0, m_fPhase = 0, m_fSunIntensity = 0, m_fElectrodeArea = 0;
    float m_fXFreezeFrom = 0, m_fXFreezeTo = 0, m_fYFreezeFrom = 0, m_fYFreezeTo = 0,
          m_fZFreezeFrom = 0, m_fZFreezeTo = 0;
    float g_fXScale = 1, g_fYScale = 1;
    float m_fOverlayDelay = 0;
    int m_iZplotKind = 0, m_bZplotProjections = 0;

    // Opens the dialog the technique uses, runs it and applies the after-OK rules; 1 on OK,
    // 0 on Cancel (nothing changed but a sun intensity of 0 shown as 1).
    int Edit();
    // Sets lastPlotKind: the highest kind the margin double click steps to.
    void FindLastPlotKind();
    PlotKindInputs Inputs() const;
};
