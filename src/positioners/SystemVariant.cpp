/*
 * Lets the user choose the instrument's serial port, by hand or by a scan, and keeps the other
 * setup choices in members for the caller. The constructor notes the global port and link state;
 * "Set Com Port" either accepts the port already open or changes g_nComPort and reopens it, and
 * Cancel puts the noted port back. The port work runs through two replaceable callbacks, and a
 * handshake decides whether a scan found the instrument. The convention radios bypass the normal
 * exchange: a click writes the member and ShowConventions redraws the pairs from it.
 */
#include "positioners/SystemVariant.h"

#include "app/EcApp.h"
#include "app/Globals.h"
#include "control/ControlTexts.h"
#include "link/LinkGlobals.h"
#include "platform/Ui.h"
#include "positioners/PositionerErrors.h"
#include "series/SeriesTexts.h"

namespace {
// The port radios have consecutive ids, so COM1 is 1222 and COM9 is 1230; the loops and
// CheckRadioButton rely on it.
constexpr int kFirstPort = 1222, kPorts = 9, kSetPort = 1598, kAdcCalibration = 1373,
              kAutoDetect = 1724, kDataLength = 1248;
constexpr ControlText::ErrorText kErrors[] = {{1, "Link failed."}};
}  // namespace

CSystem::CSystem() : Dialog(251, "System Setup") {
    // Taken at construction, before anything here can move the port; OnCancel returns to these
    // values.
    m_iSavedComPort = g_nComPort;
    m_bSavedLinkUp = g_bLinkOK;
    m_reconnect = [] {
        if (CEcApp* app = AfxGetApp()) app->ReconnectInstrument(1, 0);
    };
    // With no application object the result is 0, which reads as a port that failed to open.
    m_reopenPort = [] {
        CEcApp* app = AfxGetApp();
        return app ? app->ReopenComPort() : 0;
    };
    // Running exchange order for the controls; the convention radios further down pass 0 instead.
    int o = 1;
    for (const char* g : {"Communication Port", "Line Frequency", "Potential Axis", "Current Axis",
                          "Current Polarity", "Windows"})
        AddControl(g, -1, ControlKind::GroupBox);
    AddCheck("Present Data Override Warning", 450, &m_bOverrideWarning, o++);
    AddCheck("Save retrieve data during run", 452, &m_bSaveRetrieveData, o++);
    std::vector<int> portIds;
    for (int p = 0; p < kPorts; ++p) portIds.push_back(kFirstPort + p);
    AddRadio({"Com &1", "Com &2", "Com &3", "Com &4", "Com &5", "Com &6", "Com &7", "Com &8", "Com &9"},
             portIds, &m_iComPort, o++)
        .group = "Communication Port";
    AddRadio({"English", "Oriental"}, {201, 202}, &m_iLanguage, o++).group = "Windows";
    AddList("Data Length:", kDataLength, &m_iDataLength, o++);
    AddCheck("Save Text File As Well", 1262, &m_bSaveTextFile, o++);
    AddCheck("Check Com port while idling", 1630, &m_bCheckComIdle, o++);
    AddCheck("Au&tomatically detect Com port", kAutoDetect, &m_bAutoDetectPort, o++);
    AddCheck("Auto data save after run", 1761, &m_bAutoSave, o++);
    // Shown from their members, set by the clicks; not exchanged.
    AddRadio({"Positive &Left", "Positive &Right"}, {205, 206}, &m_shown[0], 0).group = "Potential Axis";
    AddRadio({"Positive &Up", "Positive &Down"}, {207, 208}, &m_shown[1], 0).group = "Current Axis";
    AddRadio({"&Cathodic Positive", "&Anodic Positive"}, {203, 204}, &m_shown[2], 0).group = "Current Polarity";
    AddRadio({"60 Hz", "50 Hz"}, {209, 210}, &m_shown[3], 0).group = "Line Frequency";
    AddButton("&Set Com Port", kSetPort).group = "Communication Port";
    AddButton("ADC Calibration", kAdcCalibration);
    AddButton("&Help", SeriesText::kHelpButton);
}

void CSystem::ShowConventions() {
    const auto pair = [this](int first, bool firstOn) {
        CheckRadioButton(first, first + 1, firstOn ? first : first + 1);
    };
    pair(203, m_bCathodicPositive != 0);
    pair(205, m_bPositiveLeft != 0);
    pair(207, m_bPositiveUp != 0);
    // Anything but 60 shows as 50 Hz, the initial 0 included, and the member stays 0 until a click
    // sets it.
    pair(209, m_iLineFrequency == 60);
}

void CSystem::EnablePortRadios() {
    const bool manual = !IsDlgButtonChecked(kAutoDetect);
    for (int p = 0; p < kPorts; ++p) EnableWindow(kFirstPort + p, manual);
}

bool CSystem::OnInitDialog() {
    // The list is filled before the base class initialises the controls, so the item m_iDataLength
    // selects already exists. EnablePortRadios comes after, because it reads the auto-detect box.
    ResetContent(kDataLength);
    for (const char* t : {"128K", "256K", "512K", "1024K", "2048K", "4096K", "8192K", "16384K"})
        AddString(kDataLength, t);
    const bool ok = Dialog::OnInitDialog();
    ShowConventions();
    EnablePortRadios();
    return ok;
}

void CSystem::OnCommand(int id) {
    switch (id) {
        case 203: case 204: m_bCathodicPositive = id == 203; break;
        case 205: case 206: m_bPositiveLeft = id == 205; break;
        case 207: case 208: m_bPositiveUp = id == 207; break;
        case 209: case 210: m_iLineFrequency = id == 209 ? 60 : 50; break;
        case kAutoDetect: EnablePortRadios(); return;
        case kSetPort: OnSetComPort(); return;
        default: return;  // "ADC Calibration" does nothing in this series
    }
    ShowConventions();
}

void CSystem::ShowError(int code) { ShowPanelError(MakeErrorTable(kErrors), code, this); }

void CSystem::AutoDetectPort() {
    if (m_reconnect) m_reconnect();
    // The scan may have changed g_nComPort. A port outside 1 to 9 has no radio, so the selection
    // then stays as it was.
    if (g_nComPort >= 1 && g_nComPort <= kPorts)
        CheckRadioButton(kFirstPort, kFirstPort + kPorts - 1, kFirstPort + g_nComPort - 1);
    m_link.m_iModel = m_iModel;
    m_bPortFound = m_link.Handshake();
}

void CSystem::OnSetComPort() {
    m_bSetPortPressed = 1;
    if (IsDlgButtonChecked(kAutoDetect)) {
        AutoDetectPort();
        // OnOK does not scan a second time, because m_bPortFound is now set.
        if (m_bPortFound) OnOK();
        else AfxMessageBox(ControlText::kNoInstrumentOnPort, MB_OK);
        return;
    }
    m_iComPort = -1;
    for (int p = 0; p < kPorts; ++p)
        if (IsDlgButtonChecked(kFirstPort + p)) m_iComPort = p;
    // The radio index counts from 0 and the saved port from 1: index 2 is COM3. If that port is
    // already open, the dialog closes without reopening it.
    if (m_iComPort + 1 == m_iSavedComPort && g_bLinkOK) {
        OnOK();
        return;
    }
    if (m_iComPort < 0) return;
    // The link counts as down until the new port opens, and m_portChanged tells OnCancel that
    // there may be something to undo.
    g_bLinkOK = 0;
    g_nComPort = m_iComPort + 1;
    m_portChanged = 1;
    // The application reports a port that does not open; the dialog stays for another try.
    if (m_reopenPort && m_reopenPort()) OnOK();
}

void CSystem::OnOK() {
    // Scans only if "Set Com Port" has not already found the instrument; the dialog closes
    // whatever the result.
    if (IsDlgButtonChecked(kAutoDetect) && !m_bPortFound) AutoDetectPort();
    Dialog::OnOK();
}

void CSystem::OnCancel() {
    // Restored before the reopen below, which opens whatever g_nComPort names.
    g_nComPort = m_iSavedComPort;
    // A port tried here and left closed must not cost the user the link they came with.
    if (m_portChanged && m_bSavedLinkUp && !g_bLinkOK && m_reopenPort) m_reopenPort();
    Dialog::OnCancel();
}
