#pragma once

class CEcDoc;

// The run procedure's settings: the open-circuit and increment options of the potentials, the
// cell, drops, purge and stir, iR compensation, repetitive runs, the multiplexer, the abort
// conditions, the bias, preconditioning, step functions and the impedance sensitivities.
struct DocRunSettings {
    int m_bUseOcpAsInitE = 0, m_bOcpRelative = 0, m_bInitEOcpOffset = 0;
    int m_bFinalEOcpOffset = 0, m_bHighEAtOcp = 0, m_bLowEAtOcp = 0, m_bFinalEAtOcp = 0;
    float m_fInitEOcpOffset = 0, m_fFinalEOcpOffset = 0;
    float m_fIncrInitE = 0, m_fIncrFinalE = 0, m_fIncrHighE = 0, m_fIncrLowE = 0;
    float m_fIncrE2 = 0, m_fIncrE3 = 0, m_fIncrE4 = 0, m_fIncrE5 = 0, m_fIncrE6 = 0,
          m_fIncrE7 = 0, m_fIncrE8 = 0;
    float m_fIncrProbeE = 0, m_fIncrSubtE = 0;
    int m_bStabCapAuto = 1, m_bStabCapOn = 0;
    int m_bAutoFilter = 1;
    int m_nDropsBeforeRun = 0, m_nDropCount = 50, m_nPurgeTime = 240, m_nStirTime = 10,
        m_nCellOnTime = 10;
    float m_fDropInterval = 1.0f;
    int m_bIrCompTestHeld = 0, m_bIrCompNextRun = 0, m_nIrCompWord = 0, m_bIrCompAuto = 1;
    int m_nIrCompMethod = 0, m_nIrCompCellRc = 6, m_nIrCompState = 0;
    int m_nRunPrompt = 0, m_nRepInterval = 0, m_nRepCount = 1;
    int m_nMuxChannel = 1, m_nMuxReference = 0;
    int m_nMuxChannelWord = 0, m_nMuxChannelWord2 = 0, m_nMuxReply = 0;
    int m_bMuxRelay = 0, m_nDigitalLineCommand = 0, m_nDigitalLineValue = 0;  // 108, 114
    // Run procedure, Run Status, iR compensation and the Control-menu settings (run/).
    int m_nAccessoryCode = 0, m_bClearNote = 1;
    int m_nAbortMode = 0, m_nQuietAbortMode = 0, m_nCurrentBias = 0, m_bE2On = 0;
    float m_fAbortCurrentAbove = 2.0f, m_fAbortCurrentBelow = 0, m_fAbortCharge = 100000.0f,
          m_fAbortChange10s = 0, m_fAbortChangeAbove = 10.0f, m_fQuietAbortLevel = 0;
    float m_fBiasCurrent = 0, m_fE2 = 0;
    int m_bIrCompAlways = 0, m_nIrCompFilter = 0;
    float m_fIrCompTestE = 0, m_fIrCompStepAmp = 0.05f, m_fIrCompCompLevel = 100.0f,
          m_fIrCompOvershoot = 2.0f, m_fIrCompManualR = 0, m_fIrCompTestR = 0,
          m_fIrCompTestRc = 0, m_fIrCompTestLevel = 0;
    float m_fCellOnPotential = 0;
    int m_bPrecondStir = 0, m_bPrecondPurge = 0;
    int m_bPurgeDuringDeposition = 1, m_bStirDuringDeposition = 1;
    float m_fStepFnStartE = 0, m_fStepFnDuration = 0, m_fStepFnE1 = 0, m_fStepFnTime1 = 0.1f,
          m_fStepFnE2 = 0, m_fStepFnTime2 = 0.1f, m_fStepFnSegments = 2.0f;
    int m_bStepFnGalvanostatic = 0;
    int m_bRepAveraging = 0, m_bRepReport = 0;
    int m_nImpSensitivity[12] = {};
};

DocRunSettings& RunSettingsOf(CEcDoc& doc);
const DocRunSettings& RunSettingsOf(const CEcDoc& doc);
// The document a part belongs to.
CEcDoc& DocOf(DocRunSettings& part);
const CEcDoc& DocOf(const DocRunSettings& part);
