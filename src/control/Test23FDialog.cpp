// The "Hardware Test" panel: its control table and the handlers of its instrument controls.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/Globals.h"
#include "control/ControlTexts.h"
#include "control/ModelTables.h"
#include "control/PositionerHooks.h"
#include "control/Test23F.h"
#include "control/Test23FCommands.h"
#include "link/CalibrationGlobals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/RunPlans.h"

using namespace ControlText;
using namespace HardwareCommand;

namespace {
// Start of the block WriteTrims stores: four offset and full-scale pairs, then four gain bytes, 12
// bytes in all, at 76 to 87.
constexpr int kTrimAddress = 76;

// The position in these lists is the word sent to the instrument, so entries must not be
// reordered.
const std::vector<std::string> kFilters = {"None", "1.5M Hz", "150K Hz", "15K Hz", "1.5K Hz",
                                           "150 Hz", "15 Hz",   "1.5 Hz",  "0.15 Hz"};
// Has no "None" entry, so each position is one lower than in kFilters; OnSetFilters adds the one
// back.
const std::vector<std::string> kFilters2 = {"1.5M Hz", "150K Hz", "15K Hz", "1.5K Hz",
                                            "150 Hz",  "15 Hz",   "1.5 Hz", "0.15 Hz"};
const std::vector<std::string> kRc = {"0", "4.7pF", "47pF", "470p", "0.0047uF", "0.047uF", "0.47uF"};
const std::vector<std::string> kGain = {"1", "10"};
const std::vector<std::string> kSens2 = {"1.0e-1", "1.0e-2", "1.0e-3", "1.0e-4", "1.0e-5",
                                         "1.0e-6", "1.0e-7", "1.0e-8", "1.0e-9"};
const std::vector<std::string> kRanges = {"6.5535V", "3.2767V", "655 mV", "100 mV", "50 mV", "10 mV"};

// Clamps before converting: a value outside the word's range takes its end.
int Trunc(double x, int lo, int hi)
{
    // Only NaN differs from itself. Clamping would let it through, and converting it to int is
    // undefined.
    if (!(x == x)) return 0;
    // The fraction is dropped towards zero: 2.9 gives 2 and -2.9 gives -2. A caller that needs
    // rounding down applies floor first.
    return int(std::clamp(x, double(lo), double(hi)));
}
}  // namespace

// The controls are built here rather than when the window opens, so they also exist for an object
// that is never shown.
CTest23F::CTest23F() : Dialog(kIdd, kPanelCaption, 620, 400) { AddControls(); }

// Each control is bound to the member that UpdateData moves its value to or from, and the handlers
// work on those members. The running number n follows the order of the lines, so an inserted
// control shifts the numbers of all later ones.
void CTest23F::AddControls()
{
    int n = 0;
    auto group = [this](const char* name) { AddControl(name, -1, ControlKind::GroupBox); };
    auto at = [](ControlDef& c, const char* g, int row, int col) {
        c.group = g;
        c.gridRow = row, c.gridCol = col;
    };
    // clang-format off
    group("DAC");
    // E1 is limited to the widest entry of kRanges, while the other bipolar outputs take the full
    // 10 V either way.
    at(AddFloat("E &1:", 531, &m_fE1, ++n, -6.5535, 6.5535), "DAC", 0, 0);
    at(AddFloat("&E Bias", 1395, &m_fEBiasSet, ++n, -10, 10), "DAC", 0, 1);
    at(AddFloat("E &2", 522, &m_fE2Set, ++n, -10, 10), "DAC", 0, 2);
    at(AddFloat("i &Bias :", 1394, &m_fIBiasSet, ++n, -10, 10), "DAC", 1, 0);
    at(AddFloat("&iR C:", 1396, &m_fIrSet, ++n, 0, 10), "DAC", 1, 1);
    at(AddFloat("&RDE", 1397, &m_fRdeSet, ++n, 0, 10), "DAC", 1, 2);
    at(AddList("E1 Range:", 1523, &m_iOutputRange, ++n, kRanges), "DAC", 2, 0);
    at(AddButton("Se&t", 459), "DAC", 2, 1);
    group("Positioner");
    at(AddFloat("X:", 362, &m_fPosition[0], ++n, 0, 10), "Positioner", 0, 0);
    at(AddFloat("Y:", 363, &m_fPosition[1], ++n, 0, 10), "Positioner", 0, 1);
    at(AddFloat("Z:", 364, &m_fPosition[2], ++n, 0, 10), "Positioner", 0, 2);
    at(AddFloat("U:", 365, &m_fPosition[3], ++n, 0, 10), "Positioner", 0, 3);
    at(AddButton("Se&t", 462), "Positioner", 1, 0);
    at(AddButton("Closed Loop", 1374), "Positioner", 1, 1);
    at(AddButton("Motor 8.5V", 1334), "Positioner", 1, 2);
    at(AddButton("Motor 5.6V", 1335), "Positioner", 1, 3);
    group("ADC");
    at(AddCheck("Offset", 1322, &m_bApplyOffset, ++n), "ADC", 0, 0);
    at(AddCheck("Volt", 1323, &m_bShowVolts, ++n), "ADC", 0, 1);
    at(AddList("Adc Range:", 1790, &m_iAdcRangeSel, ++n, {"10V", "3V"}), "ADC", 0, 2);
    at(AddButton("ADC Offset", 1371), "ADC", 0, 3);
    at(AddText("i1:", 449, &m_strI1, 0), "ADC", 1, 0);
    at(AddText("i2:", 450, &m_strI2, 0), "ADC", 1, 1);
    at(AddText("REF:", 484, &m_strRef, 0), "ADC", 1, 2);
    at(AddText("EXT:", 1512, &m_strExt, 0), "ADC", 1, 3);
    at(AddButton("&Read", 460), "ADC", 2, 2);
    at(AddButton("Read 2", 461), "ADC", 2, 3);
    group("Filters");
    at(AddList("E:", 1522, &m_iEFilter, ++n, kFilters), "Filters", 0, 0);
    at(AddList("1st RC:", 1425, &m_iRc1, ++n, kRc), "Filters", 0, 1);
    at(AddList("1st Sig:", 1426, &m_iSig1, ++n, kFilters), "Filters", 0, 2);
    at(AddList("2nd RC:", 1427, &m_iRc2, ++n, kRc), "Filters", 1, 0);
    at(AddList("2nd Sig:", 1428, &m_iSig2, ++n, kFilters2), "Filters", 1, 1);
    at(AddButton("Set", 1319), "Filters", 1, 2);
    group("Current 1");
    // Added without entries; OnInitDialog fills this list.
    at(AddList("&Sens:", 321, &m_iSensSel, ++n), "Current 1", 0, 0);
    at(AddList("&Gain:", 1378, &m_iGainSel[0], ++n, kGain), "Current 1", 0, 1);
    at(AddList("G&ain 1:", 1524, &m_iGainSel[1], ++n, kGain), "Current 1", 1, 0);
    at(AddList("Gai&n 2:", 1525, &m_iGainSel[2], ++n, kGain), "Current 1", 1, 1);
    at(AddButton("S&et", 464), "Current 1", 0, 2);
    group("Current 2");
    at(AddList("&Sens:", 510, &m_iSens2Sel, ++n, kSens2), "Current 2", 0, 0);
    at(AddList("Gain:", 1527, &m_iGain2Sel[0], ++n, kGain), "Current 2", 0, 1);
    at(AddList("Gain 1:", 1528, &m_iGain2Sel[1], ++n, kGain), "Current 2", 1, 0);
    at(AddList("Gain 2:", 1529, &m_iGain2Sel[2], ++n, kGain), "Current 2", 1, 1);
    at(AddButton("S&et", 465), "Current 2", 0, 2);
    at(AddButton("Test CH 2", 1548), "Current 2", 1, 2);
    group("E Sens");
    at(AddList("Gain:", 1530, &m_iEGainSel[0], ++n, kGain), "E Sens", 0, 0);
    at(AddList("Gain 1:", 1531, &m_iEGainSel[1], ++n, kGain), "E Sens", 0, 1);
    at(AddList("Gain 2:", 1532, &m_iEGainSel[2], ++n, kGain), "E Sens", 1, 0);
    at(AddButton("S&et", 466), "E Sens", 0, 2);
    group("Cell");
    // The button order defines m_iCellMode: 0, 1 and 2, where 2 makes OnSetCellMode send the
    // galvanostat command.
    AddRadio({"&Potentiostat", "&Bipotentiostat", "G&alvanostat"}, {201, 202, 203}, &m_iCellMode, ++n).group = "Cell";
    at(AddButton("Set", 1315), "Cell", 0, 0);
    at(AddButton("O&n", 330), "Cell", 0, 1);
    at(AddButton("O&ff", 331), "Cell", 0, 2);
    at(AddList("Stab Cap:", 1766, &m_iStabCap, ++n, {"Off", "On"}), "Cell", 1, 0);
    at(AddButton("External Cell", 1513), "Cell", 1, 2);
    group("Sine Wave");
    at(AddFloat("Freq:", 157, &m_fSineFreq, ++n, 0.00001, 10000000), "Sine Wave", 0, 0);
    at(AddFloat("Amp:", 154, &m_fSineAmp, ++n, 0, 1), "Sine Wave", 0, 1);
    at(AddButton("Set", 1393), "Sine Wave", 0, 2);
    group("DAC Trim");
    // The position chosen here indexes the trim arrays and is the DAC number of command 113, so it
    // also fixes the byte order in WriteTrims.
    AddRadio({"i Bias", "E2", "E Bias", "RDE"}, {204, 205, 206, 207}, &m_iTrimDac, ++n).group = "DAC Trim";
    // These limits span one signed byte of trim steps: 0.00488 V divided by 38.13 uV is just under
    // 128.
    at(AddFloat("Offset:", 1670, &m_fOffsetTrim, ++n, -0.00488, 0.00488), "DAC Trim", 0, 0);
    at(AddButton("Read Offset", 1674), "DAC Trim", 0, 1);
    at(AddButton("Adjust Offset", 1565), "DAC Trim", 0, 2);
    at(AddFloat("FS:", 1676, &m_fFullScale, ++n, 9.9906, 10.0094), "DAC Trim", 1, 0);
    at(AddButton("Read FS", 1675), "DAC Trim", 1, 1);
    at(AddButton("Adjust FS", 1677), "DAC Trim", 1, 2);
    at(AddFloat("Ref:", 1683, &m_fRefVolts, ++n, 4.99, 5.01), "DAC Trim", 2, 0);
    group("CC Test");
    at(AddFloat("E1:", 1366, &m_fCcE1, 0), "CC Test", 0, 0);
    at(AddFloat("Time:", 1367, &m_fCcTime, 0), "CC Test", 0, 1);
    at(AddButton("Test", 1365), "CC Test", 0, 2);
    at(AddButton("Stop", 1368), "CC Test", 0, 3);
    group("Self Test");
    at(AddCheck("Diagnose", 1408, &m_bDiagnose, ++n), "Self Test", 0, 0);
    at(AddInt("Times:", 353, &m_iTimes, ++n, 1, 5000), "Self Test", 0, 1);
    at(AddInt("Delay (s):", 354, &m_iDelay, ++n, 0, 10000), "Self Test", 0, 2);
    at(AddButton("Se&lf Test", 463), "Self Test", 1, 0);
    at(AddButton("Repetitive Test", 1763), "Self Test", 1, 1);
    group("Model");
    at(AddInt("Model:", 476, &m_iModel, ++n), "Model", 0, 0);
    at(AddCheck("Scan Model", 1694, &m_bScanModel, ++n), "Model", 0, 1);
    at(AddButton("Find &Model", 1065), "Model", 0, 2);
    at(AddList("", 1526, &m_iPortSel, ++n, {"COM 1", "COM 2", "COM 3", "COM 4", "COM 5", "COM 6",
                                           "COM 7", "COM 8", "COM 9", "COM 10", "COM 11", "COM 12"}), "Model", 1, 0);
    at(AddButton("Set ComPort", 1598), "Model", 1, 1);
    AddButton("OK", IDOK);
    // clang-format on
    m_iPortSel = std::clamp(g_nComPort - 1, 0, 11);
}

bool CTest23F::OnInitDialog()
{
    // Emptied first, so that opening the panel again does not double the entries.
    ResetContent(321);
    for (int k = 0; k <= 9; ++k) AddString(321, "1.e-00" + std::to_string(k));
    // The port needs the model before the gain factor is read over the link.
    m_port.m_nModel = m_iModel;
    UpdateModelFlags();
    // A neutral factor is in place before the read, so one from an earlier instrument does not
    // carry over.
    g_fDacGain = 1;
    ReadDacGainFactor();
    Dialog::OnInitDialog();
    CheckRadioButton(201, 203, 201 + std::clamp(m_iCellMode, 0, 1));
    SetAdcRanges(1, 1);
    // Range and calibration set go together: readings taken on one range and corrected with the
    // other set would be wrong.
    UseCalibrationSet(true);
    return true;
}

void CTest23F::OnCommand(int id)
{
    // clang-format off
    struct Row { int id; void (CTest23F::*handler)(); };
    // Joins control ids to handlers; an id without a row has no effect. The Model edit, 476, comes
    // through here as well as the buttons.
    static const Row kHandlers[] = {
        {330, &CTest23F::OnCellOn},      {331, &CTest23F::OnCellOff},       {459, &CTest23F::OnSetDacs},
        {462, &CTest23F::OnSetPositioner}, {460, &CTest23F::OnReadAdc},     {1319, &CTest23F::OnSetFilters},
        {464, &CTest23F::OnSetSens1},    {465, &CTest23F::OnSetSens2},      {466, &CTest23F::OnSetESens},
        {1315, &CTest23F::OnSetCellMode}, {1393, &CTest23F::OnSetSine},     {1674, &CTest23F::OnReadOffset},
        {1565, &CTest23F::OnAdjustOffset}, {1675, &CTest23F::OnReadFs},     {1677, &CTest23F::OnAdjustFs},
        {1371, &CTest23F::OnAdcOffset},  {463, &CTest23F::OnSelfTest},      {1763, &CTest23F::OnRepetitiveTest},
        {1548, &CTest23F::OnTestCh2},    {1065, &CTest23F::OnFindModel},    {476, &CTest23F::OnChangeModel},
        {1598, &CTest23F::OnSetComPort}, {1374, &CTest23F::OnClosedLoop},   {1334, &CTest23F::OnMotor},
    };
    // clang-format on
    for (const Row& r : kHandlers)
        if (r.id == id) (this->*r.handler)();
}

void CTest23F::OnSelChange(int id)
{
    // These three lists act as soon as they change. The other lists are only read when their
    // group's button is pressed.
    if (id == 1523) OnOutputRange();
    if (id == 1766) OnStabCap();
    if (id == 1790) OnAdcRange();
}

bool CTest23F::LinkOrError()
{
    // Reports the state left by the last exchange and does not try to restore the link.
    if (!m_bLinkOk) ShowError(1);
    return m_bLinkOk != 0;
}

bool CTest23F::LoadCalibrationIfNeeded()
{
    // Offset 0 together with factor 1 are the values of a calibration not yet loaded, so no
    // separate flag is kept.
    if (g_fAdcOff1 == 0 && g_fAdcFs1 == 1) LoadCalibration();
    // The link state is returned even when nothing had to be loaded, so a link lost earlier also
    // stops the caller.
    return m_bLinkOk != 0;
}

void CTest23F::OnCellOn()
{
    if (!UpdateData(true)) return;
    UpdateModelFlags();
    SendCommand(kCmdCellOn);
    if (!LinkOrError()) return;
    ::Sleep(10);
    // Only bipotentiostat mode on a model with a second channel needs this switch; other cells are
    // on after the command alone.
    if (m_iCellMode == 1 && m_iSecondChannel) SetSwitch94(1);
}

void CTest23F::OnCellOff()
{
    if (!UpdateData(true)) return;
    UpdateModelFlags();
    SendCommand(kCmdCellOff);
    ::Sleep(6);
    LinkOrError();
}

void CTest23F::OnSetDacs()
{
    if (!UpdateData(true)) return;
    // The range goes out before E1, so the new voltage is not put out on the old range.
    SetOutputRange(m_iOutputRange);
    if (!LinkOrError()) return;
    SetE1(m_fE1);
    if (!LinkOrError()) return;
    ReadDacGainFactor();
    UpdateData(false);
    // Each box goes out with the output its label names.
    SetE2(m_fE2Set);
    SetEBias(m_fEBiasSet);
    SetIBias(m_fIBiasSet);
    SetIrLevel(m_fIrSet);
    SetRdeSpeed(m_fRdeSet);
}

bool CTest23F::ClosedLoopPresent()
{
    // Only a positive answer is remembered. After a failure the next click asks again, so a
    // controller connected later is found.
    if (m_bLoopPresent) return true;
    // Command 90 with all words zero is the query; leftovers of a position command would move an
    // axis instead.
    std::fill(m_iLoop, m_iLoop + 5, 0);
    SendCommand(kCmdLoop);
    if (!LinkOrError()) return false;
    int b = m_port.ReadByteTimed(CComPort::kBlockingReadLimitMs);
    // The time-out is checked as well, because the byte returned then is no answer, whatever its
    // value.
    m_bLoopPresent = !m_port.m_bTimedOut && b == 2;
    if (!m_bLoopPresent) ShowError(39);
    ::Sleep(5);
    return m_bLoopPresent;
}

void CTest23F::OnSetPositioner()
{
    // The panel is read first, so a refused value sends nothing, not even the query.
    if (!UpdateData(true) || !ClosedLoopPresent()) return;
    for (int axis = 0; axis < 3; ++axis) {  // U has no output of its own
        // X, Y and Z are selected by the words 4, 5 and 6.
        m_iLoop[0] = 4 + axis;
        m_iLoop[1] = 1;
        // Scales 0 to 10 onto a 16-bit word: 2.5 gives 16383.75, sent as 16383.
        m_iLoop[2] = Trunc(double(m_fPosition[axis]) * 65535 / 10, 0, 65535);
        m_iLoop[3] = m_iLoop[4] = 0;
        SendCommand(kCmdLoop);
        ::Sleep(100);
    }
}

void CTest23F::OnReadAdc()
{
    if (!UpdateData(true)) return;
    if (!LoadCalibrationIfNeeded()) return;
    if (m_bShowVolts) {
        // ReadAdc applies these members itself, so readings without correction are made by lending
        // it offset 0 and factor 1. The real values are kept here.
        const float off1 = m_fAdcOff1, fs1 = m_fAdcFs1, off2 = m_fAdcOff2, fs2 = m_fAdcFs2;
        if (!m_bApplyOffset) m_fAdcOff1 = m_fAdcOff2 = 0, m_fAdcFs1 = m_fAdcFs2 = 1;
        bool ok = true;
        for (int channel : {5, 3, 4}) {
            ReadAdc(channel);
            if (!m_bLinkOk) ok = false;
            if (!ok) break;
        }
        // Put back before the link result is acted on, so a failed read cannot leave the neutral
        // values behind.
        m_fAdcOff1 = off1, m_fAdcFs1 = fs1, m_fAdcOff2 = off2, m_fAdcFs2 = fs2;
        if (!ok) return;
        SetDlgItemText(449, Format(kReadVolts, double(m_fI1)));
        SetDlgItemText(450, Format(kReadVolts, double(m_fI2)));
        SetDlgItemText(484, Format(kReadVolts, double(m_fE)));
        SetDlgItemText(1512, Format(kReadVolts, double(m_fExt)));
    } else {
        // Raw sums of one conversion each.
        struct Raw { int channel; int first, second; };
        // Channel 5 answers with two sums, i1 and then REF, and both must be fetched or the second
        // would be taken as the reply to the next command. A second id of 0 means a single sum.
        static const Raw kRaw[] = {{5, 449, 484}, {3, 450, 0}, {4, 1512, 0}};
        for (const Raw& r : kRaw) {
            m_iAdcChannel = r.channel;
            m_iAdcAverages = 1;
            SendCommand(kCmdReadAdc);
            if (!LinkOrError()) return;
            uint32_t a = uint32_t(ReadLong());
            uint32_t b = r.second ? uint32_t(ReadLong()) : 0;
            // Checked before any box is written, so a sum with missing bytes is not shown.
            if (!LinkOrError()) return;
            SetDlgItemText(r.first, Format(kReadRaw, a));
            if (r.second) SetDlgItemText(r.second, Format(kReadRaw, b));
        }
    }
    // Both kinds of reading end by selecting input 0, so the converter is not left on the last
    // channel read.
    m_iSelectChannel = 0;
    SendCommand(kCmdSelectInput);
}

void CTest23F::OnSetFilters()
{
    if (!UpdateData(true)) return;
    m_iFilter[0] = m_iEFilter, m_iFilter[1] = m_iRc1, m_iFilter[2] = m_iSig1;
    SendCommand(kCmdFilters);
    ::Sleep(3);
    if (!LinkOrError()) return;
    if (!m_iSecondChannel) return;
    // Brings the position to the numbering of kFilters: "15 Hz" is entry 5 here and is sent as 6,
    // its position there.
    m_iFilter2[0] = m_iRc2, m_iFilter2[1] = m_iSig2 + 1;
    SendCommand(kCmdFilters2);
    ::Sleep(3);
}

void CTest23F::OnSetSens1()
{
    if (!UpdateData(true)) return;
    m_iSens1 = m_iSensSel;
    SendCommand(kCmdSens1);
    // The gain stages follow only if the sensitivity went through, and after a wait for the range
    // to switch.
    if (!LinkOrError()) return;
    ::Sleep(18);
    SetGainStages(m_iGainSel[0], m_iGainSel[1], m_iGainSel[2]);
}

void CTest23F::OnSetSens2()
{
    if (!UpdateData(true)) return;
    // The flags are derived from the model just read, so the test below does not use those of the
    // previous model.
    UpdateModelFlags();
    if (!m_iSecondChannel) return;
    m_iSens2 = m_iSens2Sel;
    SendCommand(kCmdSens2);
    ::Sleep(3);
    if (!LinkOrError()) return;
    std::copy(m_iGain2Sel, m_iGain2Sel + 3, m_iGain2);
    SendCommand(kCmdGain2);
    ::Sleep(3);
}

void CTest23F::OnSetESens()
{
    if (!UpdateData(true)) return;
    std::copy(m_iEGainSel, m_iEGainSel + 3, m_iEGain);
    SendCommand(kCmdEGain);
    ::Sleep(5);
}

void CTest23F::OnSetCellMode()
{
    if (!UpdateData(true)) return;
    if (m_iCellMode == 2) {
        // Uses the sensitivity last sent, not the one selected in the list; a new selection has to
        // be set in its own group first.
        m_iGalvSens = m_iSens1;
        SendCommand(kCmdGalvanostat);
    } else {
        SendCommand(kCmdPotentiostat);
    }
    LinkOrError();
}

void CTest23F::OnOutputRange()
{
    if (!UpdateData(true)) return;
    // UpdateData has just stored the selection in m_iOutputRange, the word this command carries.
    // E1 itself is not sent again.
    SendCommand(kCmdOutputRange);
    LinkOrError();
}

void CTest23F::OnStabCap()
{
    if (!UpdateData(true)) return;
    SendCommand(m_iStabCap ? kCmdStabOn : kCmdStabOff);
    LinkOrError();
}

void CTest23F::OnAdcRange()
{
    if (!UpdateData(true)) return;
    // Loaded before the set is chosen, since UseCalibrationSet picks from values that must already
    // be there.
    LoadCalibrationIfNeeded();
    const bool ten = m_iAdcRangeSel == 0;
    SetAdcRanges(ten, ten);
    UseCalibrationSet(ten);
    // The three steps above share this one check, so a lost link is reported after all of them.
    LinkOrError();
}

// Fills the seven words of command 98 and sends them; the caller checks the link. The frequency
// selects a clock band, and the word is the frequency counted in steps of that band's clock
// divided by 2 to the 28th.
void CTest23F::SetSine(float f, float amplitude)
{
    double a = amplitude;
    int flag = 1;
    // Small amplitudes are scaled up tenfold with the flag at 0, which keeps more of the 12-bit
    // range in use. 0.05 becomes 0.5 and is sent as 2047 with flag 0; 0.5 is sent as 2047 with
    // flag 1.
    if (a < 0.1) {
        flag = 0;
        a *= 10;
    }
    const SineClockBand band = SineClockFor(f);
    const double unit = double(band.clock) / 268435456.0;
    // The small addition keeps a quotient that lands just below a whole number from being cut to
    // the one beneath it.
    const uint32_t word = uint32_t(Trunc(double(f) / unit + 0.001, 0, 268435455));
    // The order is that of the command's words. The 28-bit frequency word travels as two 14-bit
    // halves, low half first: 20000 splits into 3616 and 1.
    const int words[7] = {band.divider2, band.slowClock, band.divider, int(word & 0x3FFF), int(word >> 14),
                          Trunc(a * 4095, 0, 4095), flag};
    std::copy(words, words + 7, m_iSine);
    SendCommand(kCmdSine);
}

void CTest23F::OnSetSine()
{
    if (!UpdateData(true)) return;
    SetSine(m_fSineFreq, m_fSineAmp);
    LinkOrError();
}

int CTest23F::OffsetTrimByte(float volts)
{
    // Rounded down, so that the most positive offset the panel takes reaches -128.
    int v = Trunc(std::floor(-double(volts) / 0.00003813), -128, 127);
    // An offset of 0.001 V gives -26.2 steps, rounded down to -27 and sent as 229.
    return v < 0 ? v + 256 : v;
}

int CTest23F::FullScaleTrimByte(float volts)
{
    // 9.999 V lies 6.55 steps below 10 V and gives 6, while 10.001 V gives -6, sent as 58. Values
    // beyond the six bits take the nearest end.
    int v = Trunc((10 - double(volts)) / 0.00015259, -32, 31);
    return v < 0 ? v + 64 : v;
}

namespace {
// Command 113 for the DAC chosen in the trim group.
void Trim(CTest23F& t, int sub, int value)
{
    // m_iCalAddr is left holding the DAC number afterwards, so any later use of it as an address
    // has to set it again.
    t.m_iCalAddr = t.m_iTrimDac;
    t.m_iTrim[1] = sub;
    t.m_iTrim[2] = value;
    t.SendCommand(kCmdTrim);
}
}  // namespace

void CTest23F::OnReadOffset()
{
    if (!UpdateData(true)) return;
    // 32768 is the middle of the 16-bit range and the start value of the bipolar outputs, so what
    // the output shows then is its offset.
    Trim(*this, 0, 32768);
    LinkOrError();
}

void CTest23F::OnAdjustOffset()
{
    if (!UpdateData(true)) return;
    // Kept per DAC as well as sent, because WriteTrims later stores all four together.
    m_iTrimOffset[m_iTrimDac] = OffsetTrimByte(m_fOffsetTrim);
    Trim(*this, 1, m_iTrimOffset[m_iTrimDac]);
    LinkOrError();
}

void CTest23F::OnReadFs()
{
    if (!UpdateData(true)) return;
    // A reference measured at 5.005 V gives a factor of 1.001.
    g_fDacGain = m_fRefVolts / 5;
    // A factor above 1 lowers the word, so a high reference is made up for. With exactly 5 V the
    // word is 64715.
    Trim(*this, 2, Trunc(32767 / (double(g_fDacGain) * 1.02564) + 32768, 0, 65535));
    LinkOrError();
}

void CTest23F::OnAdjustFs()
{
    if (!UpdateData(true)) return;
    m_iTrimFullScale[m_iTrimDac] = FullScaleTrimByte(m_fFullScale);
    Trim(*this, 3, m_iTrimFullScale[m_iTrimDac]);
    if (!LinkOrError()) return;
    // RDE is the last DAC of the group, and adjusting its full scale stores the trims of all four.
    // Until then the adjustments of the others are held only in the members, so RDE has to be done
    // last.
    if (m_iTrimDac == 3) WriteTrims();
}

// Collects the trims of all four DACs and the reference factor into one block. A DAC that was not
// adjusted goes in with the values its members hold, which start at 0.
void CTest23F::WriteTrims()
{
    std::vector<uint8_t> bytes;
    for (int dac = 0; dac < 4; ++dac) {
        int offset = m_iTrimOffset[dac];
        // 255 in the first byte would read back as erased memory.
        if (dac == 0 && offset == 255) offset = 254;
        bytes.push_back(uint8_t(offset));
        bytes.push_back(uint8_t(m_iTrimFullScale[dac]));
    }
    // The factor is stored as a whole number with 1.0 at 2 to the 31st, so 5 V gives 2147483648.
    // Clamping keeps it within the four bytes written.
    const uint64_t gain = uint64_t(std::clamp(double(m_fRefVolts) / 5 * 32768 * 65536, 0.0, 4294967295.0));
    // Low byte first; the 5 V value becomes 0, 0, 0, 128.
    for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(gain >> (8 * k)));
    WriteMemory(kTrimAddress, bytes);
}

void CTest23F::OnAdcOffset()
{
    // The panel is not read here, so the flags follow m_iModel as it stands.
    UpdateModelFlags();
    CalibrateAdc();
}

void CTest23F::OnSelfTest()
{
    if (!UpdateData(true)) return;
    UpdateModelFlags();
    // Makes the report list every value; the setting stays on for later runs of this object.
    m_bDetailedReport = 1;
    RunSelfTest();
    GotoDlgCtrl(463);
}

void CTest23F::OnClosedLoop()
{
    // The panel is opened through a registered hook; with none registered the button does nothing.
    if (const auto& open = HardwareTestPanels().closedLoop) open(m_iModel, m_hArrow, m_hWait);
}

void CTest23F::OnMotor()
{
    // Works through its own hook in the same way as the closed-loop panel.
    if (const auto& open = HardwareTestPanels().stepperMotor) open(m_iModel, m_hArrow, m_hWait);
}
