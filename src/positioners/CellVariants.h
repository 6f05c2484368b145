#pragma once
#include <functional>

#include "platform/Dialog.h"
#include "positioners/PanelLink.h"

// How a series' Cell On reaches the instrument and codes its potentials.
enum class CellOnPath { None, InstCmd, Calibrated29C, Plain26, Own26B, ChannelFrame32 };

// What one series' "Cell Control" holds and how it talks to the instrument.
struct CellSeriesRow {
    const char* name;
    int model;
    float eLo, eHi;        // potential entries, V
    bool twoPotentials;    // E 1 and E 2, each with its On box
    int e1OnDefault;
    CellOnPath cellOn;
    bool actions;          // Purge, Stir, Collect and the stir-line level (the common set)
    bool ownActions;       // those through the dialog's own sender instead of CInstCmd
    bool fourElectrodes;
    int capacitorSet;      // 0 none, 1 the short automatic set, 2 the long one
    bool crystal, electrode2, channels;
};

// "Cell Control" of the other series: one model, one row per series. Settings are held in
// members for the opener; the immediate actions switch a state on, run their prompt and
// switch it off again.
class CCellVariant : public Dialog {
public:
    explicit CCellVariant(const CellSeriesRow& row);
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    void OnCellOn();
    void OnPurge();
    void OnStir();
    void OnCollect();
    void OnStabCap(bool on);
    void OnAutomaticStabCap();
    void OnChannel(int k);
    void OnAllChannels();
    bool CapacitorAutomaticOn() const;

    // Potential codes, saturated to 0..65535.
    static int Code29C(float e, float dacOffset, float dacGain);
    static int Code26(float e);
    static int Code26BE1(float e);
    static int Code26BE2(float e);
    static int Code32(float e);

    const CellSeriesRow& m_row;
    int m_bCellOnBetweenRuns = 0, m_bE1On = 0, m_bE2On = 0, m_bPurgeBetweenRuns = 0,
        m_bStirBetweenRuns = 0;
    float m_fE1 = 0, m_fE2 = 0, m_fPotential = 0;
    int m_iCellOnTime = 0, m_iPurgeTime = 0, m_iStirTime = 0, m_iDrops = 0;
    float m_fDropInterval = 0;
    int m_iSmdeDrops = 0, m_bReturnToInitE = 0, m_bStirAndPurge = 0, m_bDummyCell = 0,
        m_bAutoStabCap = 0, m_bFourElectrodes = 0;
    PanelLink m_port;
    int m_bLinkOk = 0;
    int m_bStirActiveHigh = 0, m_bStabCapOn = 0;
    int m_iModel, m_iTechnique = 0;
    int m_iStirRadio = 0, m_iCapRadio = 0;
    float m_fRefCrystalFreq = 1000000, m_fElectrode2Potential = 0;
    int m_bElectrode2On = 0;
    int m_abApplyToChannel[8] = {}, m_bApplyToAll = 0, m_iChannel = 0;
    // Parameter words of the own sender, set just before use.
    unsigned m_wE1 = 0, m_wE2 = 0, m_w91 = 0, m_w92 = 0, m_w93 = 0, m_w94 = 0, m_w74 = 0;
    // Loads the converter and DAC corrections before an uncalibrated cell on; false when the
    // instrument was not reached. Empty: the corrections in force are used.
    std::function<bool(int model)> m_loadCalibration;

private:
    bool Send(int command, int word = -1);
    void Frame32(int command, std::initializer_list<int> words);
    void LinkFailed();
    void StateFor(int seconds, bool purgeFirst);
    void ShowChannels();
    void ShowCapacitor();
    bool CellOnOwn();
};

// clang-format off
struct CCell29 : CCellVariant { CCell29(); };
struct CCell29C : CCellVariant { CCell29C(); };
struct CCell32 : CCellVariant { CCell32(); };
struct CCell21 : CCellVariant { CCell21(); };
struct CCell24 : CCellVariant { CCell24(); };
struct CCell25 : CCellVariant { CCell25(); };
struct CCell26 : CCellVariant { CCell26(); };
struct CCell26B : CCellVariant { CCell26B(); };
// clang-format on
