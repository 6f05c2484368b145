#pragma once
#include "platform/Dialog.h"

// "Run Status" of the other series: one model, a row per series saying which options it
// offers and the limits of its abort values.
struct RunStatusRow;

class SeriesRunStatusDialog : public Dialog {
public:
    explicit SeriesRunStatusDialog(const RunStatusRow& row);
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    const RunStatusRow& Row() const { return m_row; }

    int m_bCheckConnection = 0, m_bUseOcpAsInitE = 0, m_bPurgeBetweenRuns = 0,
        m_bStirBetweenRuns = 0, m_nSmdeDrops = 0;
    float m_fAbortCurrentAbove = 0, m_fAbortCharge = 0;
    int m_iAbortLevel = -1;
    float m_fQuietTimeLevel = 0;
    int m_iAbortQuietTime = -1, m_bExternalTrigger = 0, m_iQuietTimeDisplay = -1;
    float m_fAbortCurrentBelow = 0, m_fAbort10sChange = 0;
    int m_bE2OffQuietTime = 0, m_iCurrentBias = -1;
    float m_fManualBias = 0;
    int m_iTriggerPoint = -1, m_bRun = 0, m_bSmoothAfterRun = 0, m_bIrCompNextRun = 0;
    int m_bIrCompTestMode = 1, m_bIrCompTested = 0, m_iTechnique = 0;
    int m_iHighResAdc = -1;
    // Series whose instrument may lack an option: the owner says which it has.
    int m_iStirLineLevel = -1, m_bKnock = 0;
    int m_bHasExternalTrigger = 0, m_bHasStir = 0, m_bHasPurge = 0, m_bHasKnock = 0;
    // Eight-channel series: the channels the abort settings also apply to.
    int m_bApplyChannel[8] = {};
    int m_bApplyAll = 0;
    int m_iCurrentChannel = 0;

private:
    bool SmoothLocked() const;
    bool IrCompAvailable() const { return !m_bIrCompTestMode || m_bIrCompTested; }
    void ShowOptions();
    void ShowChannels();
    const RunStatusRow& m_row;
};

class CRunSta26B : public SeriesRunStatusDialog { public: CRunSta26B(); };
class CRunSta23a : public SeriesRunStatusDialog { public: CRunSta23a(); };
class CRunSta23b : public SeriesRunStatusDialog { public: CRunSta23b(); };
class CRunSta24 : public SeriesRunStatusDialog { public: CRunSta24(); };
class CRunSta25 : public SeriesRunStatusDialog { public: CRunSta25(); };
class CRunSta26 : public SeriesRunStatusDialog { public: CRunSta26(); };
class CRunSta26A : public SeriesRunStatusDialog { public: CRunSta26A(); };
class CRunSta29 : public SeriesRunStatusDialog { public: CRunSta29(); };
class CRunSta32 : public SeriesRunStatusDialog { public: CRunSta32(); };
