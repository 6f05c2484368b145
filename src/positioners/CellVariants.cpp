/*
 * Builds the "Cell Control" dialog of several instrument series from one class, where a constant
 * row decides which controls appear, the potential limits and the way commands travel. A click
 * enters through OnCommand; a timed action first reads the controls with UpdateData, then switches
 * a state on, runs a modal prompt for the set time and switches the state off. Commands leave
 * through CInstCmd, through the dialog's own m_port, or as raw channel frames. Send leaves its
 * outcome in m_bLinkOk, and LinkFailed ends an action before its prompt. The 29C codes also depend
 * on global DAC corrections, which must be loaded before the codes are computed.
 */
#include "positioners/CellVariants.h"

#include <cmath>

#include "control/ActionPrompts.h"
#include "control/Cell.h"
#include "control/ControlTexts.h"
#include "control/Prompts.h"
#include "link/InstCmd.h"
#include "platform/Clock.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"
#include "positioners/Test29C.h"
#include "series/SeriesCalibration.h"

namespace {
constexpr int kIdCellOn = 352, kIdCollect = 337, kIdPurge = 325, kIdStir = 328, kIdAuto = 332,
              kIdHigh = 201, kIdLow = 202, kIdCapOn = 203, kIdCapOff = 204, kIdFirstChannel = 1350,
              kIdAll = 1358;
constexpr const char* kNoPotential = "No potential is enabled.";

// The own sender's commands and their word counts.
// clang-format off
constexpr PanelCommandRow kOwnCommands[] = {
    {0, 1}, {1, 0}, {2, 0}, {31, 0}, {32, 0}, {35, 0}, {37, 0}, {3, 1}, {4, 1}, {36, 1}, {5, 1}, {33, 1}, {34, 1}, {91, 1}, {92, 1}, {93, 1}, {94, 1},
};
// Differs from the table above in having 9 instead of 5 and in adding 74. CellOnOwn sends 5 only
// on the 29C path and 9 and 74 only on the 26B path, so a command moved between paths needs its
// entry moved too.
constexpr PanelCommandRow kOwnCommands26B[] = {
    {0, 1}, {1, 0}, {2, 0}, {31, 0}, {32, 0}, {35, 0}, {37, 0}, {3, 1}, {4, 1}, {36, 1}, {9, 1}, {33, 1}, {34, 1}, {74, 1}, {91, 1}, {92, 1}, {93, 1}, {94, 1},
};
// clang-format on

// A 16-bit output code from a computed value: out-of-range values saturate, and a value that
// is not a number (a zero gain over a zero difference) is the mid-scale code.
int Saturated(double v) {
    // Has to come before the range tests: each comparison with a NaN is false, so it would fall
    // through to the int conversion, which is undefined for it.
    if (std::isnan(v)) return 32768;
    if (v >= 65535) return 65535;
    if (v <= 0) return 0;
    // Truncates instead of rounding, so the callers add 0.1 or 0.01 to keep a value that lands a
    // hair under a whole count from losing that count. 39321.6 + 0.1 still gives 39321.
    return int(v);
}

void Pause(uint32_t ms) { Sleep(ms); }
}  // namespace

// clang-format off
namespace CellRows {
//                               name        model  eLo     eHi    two    e1On cellOn                       actions own    4el    cap crys   el2    chan
constexpr CellSeriesRow k29  = {"CCell29",  2932, -2,     2,     false, 0,   CellOnPath::None,            false, false, false, 0, false, false, false};
constexpr CellSeriesRow k29C = {"CCell29C", 2500, -5,     5,     true,  0,   CellOnPath::Calibrated29C,   true,  false, false, 0, false, false, false};
// Has no action controls, and its Cell On goes out as frames addressed to m_iChannel.
constexpr CellSeriesRow k32  = {"CCell32",  3200, -5,     5,     false, 0,   CellOnPath::ChannelFrame32,  false, false, false, 0, false, false, true};
constexpr CellSeriesRow k21  = {"CCell21",  2300, -10,    10,    false, 0,   CellOnPath::InstCmd,         true,  false, true,  1, true,  false, false};
constexpr CellSeriesRow k24  = {"CCell24",  2300, -10,    10,    false, 0,   CellOnPath::InstCmd,         true,  false, true,  1, false, true,  false};
constexpr CellSeriesRow k25  = {"CCell25",  2500, -2,     2,     false, 0,   CellOnPath::InstCmd,         true,  false, false, 0, false, false, false};
// The limit stays just inside the 3.2768 V span of Code26: 3.276 V gives 65528, so no permitted
// entry saturates.
constexpr CellSeriesRow k26  = {"CCell26",  2500, -3.276f, 3.276f, true, 0,  CellOnPath::Plain26,         true,  false, false, 0, false, false, false};
// The only row with ownActions set, so its purge, stir and knock commands bypass CInstCmd. It is
// also the only one that opens with E 1 switched on.
constexpr CellSeriesRow k26B = {"CCell26B", 2500, -10,    10,    true,  1,   CellOnPath::Own26B,          true,  true,  true,  2, false, false, false};
}  // namespace CellRows
// clang-format on

CCell29::CCell29() : CCellVariant(CellRows::k29) {}
CCell29C::CCell29C() : CCellVariant(CellRows::k29C) {
    // The series' hardware test object loads its DAC and then its ADC record; a DAC load that
    // did not reach the instrument stops the Cell On without a message.
    m_loadCalibration = [](int model) {
        CTest29C test;
        test.m_iModel = model;
        test.CheckTwoChannel();
        // Only the DAC load decides the result. Its values end up in the globals that CellOnOwn
        // reads, so they outlast this local object.
        if (!test.LoadDacCalibration()) return false;
        test.LoadAdcCalibration();
        return true;
    };
}
CCell32::CCell32() : CCellVariant(CellRows::k32) {}
CCell21::CCell21() : CCellVariant(CellRows::k21) {}
CCell24::CCell24() : CCellVariant(CellRows::k24) {}
CCell25::CCell25() : CCellVariant(CellRows::k25) {}
CCell26::CCell26() : CCellVariant(CellRows::k26) {}
CCell26B::CCell26B() : CCellVariant(CellRows::k26B) {}

// The row is kept by reference and read long after construction, so it must outlive the dialog, as
// the CellRows constants do. `o` is a running order number that rises only for entries really
// added, so a series without some controls has no gaps in it.
CCellVariant::CCellVariant(const CellSeriesRow& row)
    : Dialog(131, "Cell Control"),
      m_row(row),
      m_port(row.cellOn == CellOnPath::Own26B ? PanelLink(kOwnCommands26B) : PanelLink(kOwnCommands)),
      m_iModel(row.model) {
    m_bE1On = row.e1OnDefault;
    int o = 1;
    AddControl("Immediate Cell On", -1, ControlKind::GroupBox);
    AddCheck("Cell On Between Runs", 333, &m_bCellOnBetweenRuns, o++);
    if (row.twoPotentials) {
        // Each potential with its On box beside it.
        const auto cell = [](ControlDef& d, int row, int col) {
            // In this lambda `row` is a grid row and hides the constructor's series row.
            d.group = "Immediate Cell On";
            d.gridRow = row;
            d.gridCol = col;
        };
        cell(AddCheck("On", 1331, &m_bE1On, o++), 0, 1);
        cell(AddCheck("On", 1332, &m_bE2On, o++), 1, 1);
        cell(AddFloat("E &1 (V)", 326, &m_fE1, o++, row.eLo, row.eHi), 0, 0);
        cell(AddFloat("E &2 (V)", 1330, &m_fE2, o++, row.eLo, row.eHi), 1, 0);
    } else {
        // Bound to m_fPotential, which the InstCmd and ChannelFrame32 paths send. The
        // two-potential paths read m_fE1 and m_fE2 instead.
        AddFloat("&Potential (V)", 326, &m_fPotential, o++, row.eLo, row.eHi).group =
            "Immediate Cell On";
    }
    // Zero is a permitted entry; OnCellOn then returns without sending anything.
    AddInt("&Time (sec)", 351, &m_iCellOnTime, o++, 0, 32767).group = "Immediate Cell On";
    if (row.actions) {
        for (const char* frame : {"Drop Collection", "Purge", "Stir", "Control Level of Stir Line"})
            AddControl(frame, -1, ControlKind::GroupBox);
        AddCheck("Purge Bet&ween Run", 322, &m_bPurgeBetweenRuns, o++);
        AddCheck("Stir &Between Run", 329, &m_bStirBetweenRuns, o++);
        AddInt("Purge Ti&me (sec)", 324, &m_iPurgeTime, o++, 0, 32767).group = "Purge";
        AddInt("Stir T&ime (sec)", 327, &m_iStirTime, o++, 0, 32767).group = "Stir";
        // m_iDrops starts at 0, under this minimum, and the interval below likewise, so the opener
        // has to set both in range or UpdateData refuses the dialog's entries.
        AddInt("Number of D&rops", 335, &m_iDrops, o++, 1, 1000).group = "Drop Collection";
        AddFloat("Time Inter&val (sec)", 278, &m_fDropInterval, o++, 0.5, 10).group =
            "Drop Collection";
        AddInt("SMDE &Drops Before Run", 334, &m_iSmdeDrops, o++, 0, 20);
        AddCheck("Stir and Purge Simultaneously", 1205, &m_bStirAndPurge, o++);
        // Shown from m_bStirActiveHigh, set by the clicks.
        AddRadio({"Active &High", "Active &Low"}, {kIdHigh, kIdLow}, &m_iStirRadio, 0).group =
            "Control Level of Stir Line";
        AddButton("&Collect", kIdCollect).group = "Drop Collection";
        AddButton("P&urge", kIdPurge).group = "Purge";
        AddButton("&Stir", kIdStir).group = "Stir";
    }
    if (row.cellOn != CellOnPath::ChannelFrame32)
        AddCheck("Return to Init E after Run", 1178, &m_bReturnToInitE, o++);
    AddCheck("Test with Internal Dummy Cell", 1263, &m_bDummyCell, o++);
    if (row.fourElectrodes) AddCheck("4 Electrodes", 1000, &m_bFourElectrodes, o++);
    if (row.capacitorSet) {
        AddControl("Stabilizing Capacitor", -1, ControlKind::GroupBox);
        AddCheck("&Automatic Setting", kIdAuto, &m_bAutoStabCap, o++).group = "Stabilizing Capacitor";
        AddRadio({"O&n", "O&ff"}, {kIdCapOn, kIdCapOff}, &m_iCapRadio, 0).group =
            "Stabilizing Capacitor";
    }
    if (row.crystal)
        AddFloat("Ref. Crystal Frequency (Hz)", 1340, &m_fRefCrystalFreq, o++, 1000000, 10000000);
    if (row.electrode2) {
        AddControl("Electrode 2 (No Data Acquisition)", -1, ControlKind::GroupBox);
        AddCheck("On", 1342, &m_bElectrode2On, o++).group = "Electrode 2 (No Data Acquisition)";
        AddFloat("Potential (V)", 1341, &m_fElectrode2Potential, o++, -10, 10).group =
            "Electrode 2 (No Data Acquisition)";
    }
    if (row.channels) {
        AddControl("Also apply the above to", -1, ControlKind::GroupBox);
        static const char* const kChannels[] = {"CH1", "CH2", "CH3", "CH4",
                                                "CH5", "CH6", "CH7", "CH8"};
        // The id offset k is also the index into m_abApplyToChannel, and OnChannel relies on that
        // match. These boxes pass 0 as order because their members are kept by hand and written
        // back by ShowChannels.
        for (int k = 0; k < 8; ++k)
            AddCheck(kChannels[k], kIdFirstChannel + k, &m_abApplyToChannel[k], 0).group =
                "Also apply the above to";
        AddCheck("All", kIdAll, &m_bApplyToAll, 0).group = "Also apply the above to";
    }
    AddButton("Cell &On", kIdCellOn).group = "Immediate Cell On";
}

bool CCellVariant::OnInitDialog() {
    // Only the short set is applied on opening. The long set keeps the m_bStabCapOn it was given
    // until a capacitor control is clicked.
    if (m_row.capacitorSet == 1 && m_bAutoStabCap) m_bStabCapOn = CapacitorAutomaticOn() ? 1 : 0;
    const bool ok = Dialog::OnInitDialog();
    // The group is bound to m_iStirRadio, but the state that counts is m_bStirActiveHigh, so the
    // buttons are set from it once the base class has set up the controls.
    if (m_row.actions) CheckRadioButton(kIdHigh, kIdLow, m_bStirActiveHigh == 1 ? kIdHigh : kIdLow);
    if (m_row.capacitorSet) ShowCapacitor();
    if (m_row.channels) {
        // A channel outside 0..7 becomes 0, which keeps the index in the next line within the
        // array.
        if (m_iChannel < 0 || m_iChannel > 7) m_iChannel = 0;
        m_abApplyToChannel[m_iChannel] = 1;
        ShowChannels();
    }
    // What this series' cell on should send is not settled: no silent button.
    if (m_row.cellOn == CellOnPath::None) EnableWindow(kIdCellOn, false);
    return ok;
}

void CCellVariant::OnCommand(int id) {
    // Ids 1350 to 1357 become channels 0 to 7. The "All" box has the very next id, 1358, and must
    // fall through to the switch.
    if (id >= kIdFirstChannel && id < kIdFirstChannel + 8) return OnChannel(id - kIdFirstChannel);
    switch (id) {
    case kIdCellOn: OnCellOn(); break;
    case kIdCollect: OnCollect(); break;
    case kIdPurge: OnPurge(); break;
    case kIdStir: OnStir(); break;
    case kIdHigh: m_bStirActiveHigh = 1; break;
    case kIdLow: m_bStirActiveHigh = 0; break;
    case kIdCapOn: OnStabCap(true); break;
    case kIdCapOff: OnStabCap(false); break;
    case kIdAuto: OnAutomaticStabCap(); break;
    case kIdAll: OnAllChannels(); break;
    default: break;
    }
}

// ---- potential codes ----

int CCellVariant::Code29C(float e, float dacOffset, float dacGain) {
    // One count is 5 V / 32768 at gain 1. The two minus signs cancel, so the code rises with the
    // potential: -1 V at offset 0 and gain 2 is 32768 - 3276.8 + 0.1, which truncates to 29491.
    const double k = 5.0 / 32768;
    return Saturated(32768 - ((-double(e)) - dacOffset) / k / dacGain + 0.1);
}
// Works out at 10000 counts per volt, 0.1 mV each: 1 V gives 42768.
int CCellVariant::Code26(float e) { return Saturated(double(e) / 3.2768 * 32768 + 32768 + 0.01); }
// 3276.8 counts per volt: 1 V gives 36044, and 10 V would be 65536.1 and saturates at 65535.
int CCellVariant::Code26BE1(float e) { return Saturated(double(e) / (10.0 / 32768) + 32768 + 0.1); }
// Runs opposite to E 1: a higher potential gives a lower code, so -1 V here gives the same 36044
// as +1 V there.
int CCellVariant::Code26BE2(float e) { return Saturated(32768 - double(e) / (10.0 / 32768) + 0.1); }
// Scales by 32767, not 32768, so -5 V comes out as 1 and +5 V as 65535.
int CCellVariant::Code32(float e) { return Saturated(double(e) / 5 * 32767 + 32768 + 0.1); }

// ---- senders ----

// One command through the series' path; `word` -1 sends none. Sets m_bLinkOk.
bool CCellVariant::Send(int command, int word) {
    // Only purge, stir and knock (31 to 35) of a row without ownActions go on to CInstCmd below;
    // everything else uses m_port. On the CInstCmd path `word` is not used, and the stir level
    // travels in m_bStirLevel.
    if (m_row.ownActions || (command != 35 && (command < 31 || command > 34))) {
        m_port.m_iModel = m_iModel;
        m_port.Send(command, word < 0 ? std::vector<int>{} : std::vector<int>{word});
        m_bLinkOk = m_port.m_bLinkOk;
        return m_bLinkOk != 0;
    }
    CInstCmd cmd;
    cmd.m_nModel = m_iModel;
    cmd.m_bStirLevel = m_bStirActiveHigh;
    switch (command) {
    case 31: cmd.PurgeOn(); break;
    case 32: cmd.PurgeOff(); break;
    case 33: cmd.StirOn(); break;
    case 34: cmd.StirOff(); break;
    default: cmd.Knock(); break;
    }
    m_bLinkOk = cmd.m_bLinkOK;
    return m_bLinkOk != 0;
}

// The eight-channel byte frame: command, channel, count, then the words; no handshake.
void CCellVariant::Frame32(int command, std::initializer_list<int> words) {
    // Nothing is read back and m_bLinkOk is not touched. On channel 2, command 7 with the word 1
    // goes out as 7, 2, 1, 1, 0, the word's low byte first.
    m_port.WriteByte(command);
    m_port.WriteByte(m_iChannel);
    m_port.WriteByte(int(words.size()));
    for (int w : words) m_port.WriteWord(w);
}

void CCellVariant::LinkFailed() {
    CurrentUi().MessageBeep(0);
    ShowMessage(ControlText::kLinkFailed, ControlText::kCaptionError, MB_OK | MB_ICONWARNING);
    GotoDlgCtrl(kIdCellOn);
}

// ---- actions ----

void CCellVariant::OnCellOn() {
    // UpdateData runs first so that the time tested is the one now in the field. The None test
    // also covers a direct call, which the disabled button cannot stop.
    if (!UpdateData(true) || m_row.cellOn == CellOnPath::None || m_iCellOnTime == 0) return;
    if (m_row.cellOn == CellOnPath::InstCmd) {
        CCleanPrm prompt;
        prompt.m_totalCount = prompt.m_remaining = m_iCellOnTime;
        CInstCmd cmd;
        cmd.m_nModel = m_iModel;
        cmd.m_fCellOnE = m_fPotential;
        cmd.CellOnAtPotential();
        if (!cmd.m_bLinkOK) return LinkFailed();
        prompt.DoModal();
        // Sent however the prompt was ended, since its result is not looked at; the cell must not
        // stay on after the dialog returns.
        cmd.CellOffAndZero();
        return;
    }
    if (m_row.cellOn == CellOnPath::ChannelFrame32) {
        CCleanPrm prompt;
        prompt.m_totalCount = prompt.m_remaining = m_iCellOnTime;
        const int code = Code32(m_fPotential);
        Frame32(43, {});
        // No answer paces these frames, so a fixed 10 ms separates each from the next.
        Pause(10);
        Frame32(7, {code});
        Pause(10);
        Frame32(1, {0});
        Pause(10);
        Frame32(5, {});
        prompt.DoModal();
        Frame32(3, {});
        return;
    }
    CellOnOwn();
}

bool CCellVariant::CellOnOwn() {
    CCleanPrm prompt;
    prompt.m_totalCount = prompt.m_remaining = m_iCellOnTime;
    if (!m_bE1On && !m_bE2On) {
        CurrentUi().MessageBeep(0);
        ShowMessage(kNoPotential, ControlText::kCaptionError, MB_OK | MB_ICONWARNING);
        GotoDlgCtrl(kIdCellOn);
        return false;
    }
    const bool b26B = m_row.cellOn == CellOnPath::Own26B;
    // The pauses apply to the 26B path alone; for the other two this is a plain Send.
    const auto sendAnd = [&](int command, int word, uint32_t ms) {
        Send(command, word);
        if (b26B) Pause(ms);
    };
    switch (m_row.cellOn) {
    case CellOnPath::Calibrated29C:
        // A zero g_fAdcOffset1 stands for corrections not loaded yet, so the loader is skipped
        // once it holds a value. The load must precede the two code computations below, which use
        // the DAC globals it fills.
        if (g_fAdcOffset1 == 0 && m_loadCalibration && !m_loadCalibration(m_iModel)) return false;
        m_wE1 = unsigned(Code29C(m_fE1, g_afDacOffset[0], g_afDacGain[0]));
        m_wE2 = unsigned(Code29C(m_fE2, g_afDacOffset[1], g_afDacGain[1]));
        Send(1);
        Send(5, 0);
        m_w93 = 1;
        // The comma expression shows the failure box and then yields false as the return value.
        if (!Send(93, 1)) return LinkFailed(), false;
        m_w92 = 1;
        Send(92, 1);
        break;
    case CellOnPath::Plain26:
        m_wE1 = unsigned(Code26(m_fE1)), m_wE2 = unsigned(Code26(m_fE2));
        m_w94 = 1;
        if (!Send(94, 1)) return LinkFailed(), false;
        m_w93 = 1;
        Send(93, 1);
        break;
    default:
        m_wE1 = unsigned(Code26BE1(m_fE1)), m_wE2 = unsigned(Code26BE2(m_fE2));
        m_w93 = 1;
        sendAnd(93, 1, 3);
        // sendAnd returns nothing, so the outcome is taken from m_bLinkOk, which Send has just
        // set.
        if (!m_bLinkOk) return LinkFailed(), false;
        sendAnd(0, 0, 2);
        sendAnd(9, 0, 2);
        m_w92 = m_w74 = 1;
        sendAnd(92, 1, 3);
        sendAnd(74, 1, 3);
        break;
    }
    // The series differ in which switch word goes with which output.
    const bool plain26 = m_row.cellOn == CellOnPath::Plain26;
    // The potential code goes out before its switch word, so the output has its value by the time
    // it is switched.
    if (m_bE1On) {
        sendAnd(3, int(m_wE1), 3);
        m_w91 = 1;
        sendAnd(91, 1, 3);
    }
    if (m_bE2On) {
        sendAnd(4, int(m_wE2), 3);
        (plain26 ? m_w92 : m_w94) = 1;
        // Plain26 has already spent 94 in its opening commands and uses 92 for E 2; the other two
        // have spent 92 and use 94.
        sendAnd(plain26 ? 92 : 94, 1, 3);
    }
    prompt.DoModal();
    if (b26B) {
        sendAnd(1, -1, 5);
        m_w74 = 0;
        sendAnd(74, 0, 3);
    }
    // Clears the members only; no 91 to 94 with a zero word is sent. Command 1 is what goes out at
    // the end on all three paths.
    m_w91 = m_w92 = m_w93 = m_w94 = 0;
    if (!b26B) Send(1);
    return true;
}

void CCellVariant::OnCollect() {
    if (!UpdateData(true)) return;
    CDropPrm prompt;
    prompt.m_model = m_iModel;
    prompt.m_totalCount = m_iDrops;
    // With 5 drops, one is knocked by the Send below and the prompt starts with 4 left.
    prompt.m_remaining = m_iDrops - 1;
    prompt.m_interval = m_fDropInterval;
    // The first drop is knocked here; the prompt knocks the rest.
    if (!Send(35)) return LinkFailed();
    if (m_iDrops > 1) prompt.DoModal();
}

void CCellVariant::OnPurge() {
    if (!UpdateData(true) || m_iPurgeTime == 0) return;
    StateFor(m_iPurgeTime, true);
}

void CCellVariant::OnStir() {
    if (!UpdateData(true) || m_iStirTime == 0) return;
    StateFor(m_iStirTime, false);
}

// Purge (or stir), with the other one too when they go together, for the prompt's time;
// every stir command carries the stir line's level.
void CCellVariant::StateFor(int seconds, bool purgeFirst) {
    const bool both = m_bStirAndPurge != 0;
    const auto turn = [&](bool on) {
        const int purge = on ? 31 : 32, stir = on ? 33 : 34;
        // The same order serves for on and off: purge first sends 31, 33 and later 32, 34, while
        // stir first sends 33, 31 and later 34, 32.
        const int first = purgeFirst ? purge : stir, second = purgeFirst ? stir : purge;
        bool ok = Send(first, first == stir ? m_bStirActiveHigh : -1);
        if (both) ok = Send(second, second == stir ? m_bStirActiveHigh : -1);
        return ok;
    };
    if (!turn(true)) return LinkFailed();
    ShowPurgeOrStirPrompt(purgeFirst, seconds);
    turn(false);
}

// ---- stabilizing capacitor ----

bool CCellVariant::CapacitorAutomaticOn() const {
    if (m_row.capacitorSet == 1)
        return m_iTechnique == TechniqueId::Be || m_iTechnique == TechniqueId::Hmv;
    // The long set also holds this series' own chronopotentiometry id.
    return CCell::CapacitorOnFor(m_iTechnique) || m_iTechnique == TechniqueId::CpChargeDischarge;
}

void CCellVariant::ShowCapacitor() {
    CheckRadioButton(kIdCapOn, kIdCapOff, m_bStabCapOn ? kIdCapOn : kIdCapOff);
}

void CCellVariant::OnStabCap(bool on) {
    // For the long set an entry out of range stops the click here and leaves the capacitor state
    // as it was.
    if (m_row.capacitorSet == 2 && !UpdateData(true)) return;
    m_bStabCapOn = on ? 1 : 0;
    // Automatic setting wins over the click: pressing Off for a technique that needs the capacitor
    // puts it back on, and ShowCapacitor redraws the buttons to match.
    if (m_bAutoStabCap) m_bStabCapOn = CapacitorAutomaticOn() ? 1 : 0;
    ShowCapacitor();
}

void CCellVariant::OnAutomaticStabCap() {
    if (m_row.capacitorSet == 2) {
        if (!UpdateData(true)) return;
    } else {
        // The short set flips the member and copies it to the box; the long set above lets
        // UpdateData bring the box into the member. Doing both would toggle twice.
        m_bAutoStabCap = m_bAutoStabCap ? 0 : 1;
        CheckDlgButton(kIdAuto, m_bAutoStabCap);
    }
    if (m_bAutoStabCap) m_bStabCapOn = CapacitorAutomaticOn() ? 1 : 0;
    ShowCapacitor();
}

// ---- channel selections ----

void CCellVariant::ShowChannels() {
    for (int k = 0; k < 8; ++k) CheckDlgButton(kIdFirstChannel + k, m_abApplyToChannel[k]);
    CheckDlgButton(kIdAll, m_bApplyToAll);
}

void CCellVariant::OnChannel(int k) {
    // The dialog's own channel can never be cleared; any other one toggles.
    m_abApplyToChannel[k] = (k == m_iChannel || !m_abApplyToChannel[k]) ? 1 : 0;
    int selected = 0;
    // Counting by addition needs each entry to be exactly 0 or 1.
    for (int c : m_abApplyToChannel) selected += c;
    m_bApplyToAll = selected == 8 ? 1 : 0;
    ShowChannels();
}

void CCellVariant::OnAllChannels() {
    m_bApplyToAll = m_bApplyToAll ? 0 : 1;
    // Turning All off leaves just the own channel selected, which keeps the rule OnChannel
    // enforces.
    for (int k = 0; k < 8; ++k) m_abApplyToChannel[k] = m_bApplyToAll || k == m_iChannel;
    ShowChannels();
}
