/*
 * Edits the system settings and can switch or detect the instrument's port while the dialog is
 * open. The port and speed live in globals shared with the link code, so the constructor notes
 * their values for comparison and for Cancel. With automatic detection on, both the port button
 * and OK go through AutoDetectPort, which tries the open port before it scans. With it off, the
 * button writes the chosen port to the globals and opens it through the active document.
 */
#include "control/System2.h"

#include "app/DocHost.h"
#include "app/EcApp.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "control/ControlTexts.h"
#include "control/Test23F.h"
#include "link/EcDocLink.h"
#include "link/LinkGlobals.h"
#include "link/LinkRetry.h"
#include "platform/Ui.h"

namespace {
constexpr int kIdSetComPort = 1598, kIdAdcCalibration = 1373, kIdAutoDetect = 1724, kIdFast = 1198;
// Ports 1..9 keep their ids; 10..12 follow them.
constexpr int kPortIds[CSystem2::kPorts] = {1222, 1223, 1224, 1225, 1226, 1227,
                                            1228, 1229, 1230, 1231, 1232, 1233};

// Null when there is no frame; callers must test the result.
CEcDoc* ActiveDocument() {
    FrameLink* frame = CurrentDocHost().Frame();
    return frame ? frame->ActiveDocument() : nullptr;
}
}  // namespace

CSystem2::CSystem2() : Dialog(701, "System Setup") {
    // Taken at construction, before any handler can change the globals.
    m_nPortAtStart = g_nComPort;
    m_iBaudAtStart = g_iBaud;
    // The button order must match kPortIds, because the position in this list is the port number
    // less one.
    AddRadio({"Com &1", "Com &2", "Com &3", "Com &4", "Com &5", "Com &6", "Com &7", "Com &8",
              "Com &9", "Com 10", "Com 11", "Com 12"},
             std::vector<int>(std::begin(kPortIds), std::end(kPortIds)), &m_nPortIndex, 1)
        .group = "Communication Port";
    AddRadio({"Standard", "Fast"}, {211, kIdFast}, &m_iBaud, 2).group = "Com Port Speed";
    AddRadio({"60 Hz", "50 Hz"}, {209, 210}, &m_nLineFreqIndex, 3).group = "Line Frequency";
    AddList("Data Length:", 1248, &m_nDataLength, 4,
            {"128K", "256K", "512K", "1024K", "2048K", "4096K", "8192K", "16384K"});
    AddRadio({"English", "Oriental"}, {201, 202}, &m_nLanguage, 5).group = "Windows";
    AddRadio({"&Cathodic Positive", "&Anodic Positive"}, {203, 204}, &m_nPolarity, 6).group =
        "Current Polarity";
    AddRadio({"Positive &Left", "Positive &Right"}, {205, 206}, &m_nPotAxis, 7).group =
        "Potential Axis";
    AddRadio({"Positive &Up", "Positive &Down"}, {207, 208}, &m_nCurrAxis, 8).group =
        "Current Axis";
    AddCheck("Present Data Override Warning", 450, &m_bOverrideWarning, 9);
    AddCheck("Save retrieve data during run", 452, &m_bSaveRetrieve, 10);
    AddCheck("Save Text File As Well", 1262, &m_bSaveTextToo, 11);
    AddCheck("Check Com port while idling", 1630, &m_bCheckComIdle, 12);
    AddCheck("Auto data save after run", 1761, &m_bAutoSave, 13);
    AddCheck("Au&tomatically detect Com port", kIdAutoDetect, &m_bAutoDetect, 14);
    AddButton("&Set Com Port", kIdSetComPort);
    AddButton("ADC Calibration", kIdAdcCalibration);
}

bool CSystem2::OnInitDialog() {
    const bool ok = Dialog::OnInitDialog();
    // Runs after the base call because it reads the state of the check box.
    EnablePortRadios();
    return ok;
}

void CSystem2::EnablePortRadios() {
    // Asks the control, not m_bAutoDetect, since a click does not update the member until the next
    // data exchange.
    const bool manual = !IsDlgButtonChecked(kIdAutoDetect);
    for (int id : kPortIds) EnableWindow(id, manual);
}

void CSystem2::OnCommand(int id) {
    switch (id) {
    case kIdSetComPort: OnSetComPort(); break;
    case kIdAdcCalibration: OnAdcCalibration(); break;
    case kIdAutoDetect: EnablePortRadios(); break;
    case kIdFast:
        ShowMessage(ControlText::kFastLink, ControlText::kCaptionInform, MB_OK | MB_ICONINFORMATION);
        break;
    default: break;
    }
}

void CSystem2::AutoDetectPort() {
    m_port.m_nModel = m_nModel;
    // An instrument that answers on the open port is found already; a scan would reopen
    // the very device it holds.
    m_bDetected = HandshakeWithRetries(m_port);
    if (!m_bDetected) Rescan();
    // A port outside 1..12 has no button, so the choice then stays as it was. Port 3 gives index 2
    // and button id 1224. The member and the button move together so that a later read of the
    // controls keeps the detected port.
    if (g_nComPort >= 1 && g_nComPort <= kPorts) {
        m_nPortIndex = g_nComPort - 1;
        CheckRadioButton(kPortIds[0], kPortIds[kPorts - 1], kPortIds[m_nPortIndex]);
    }
}

void CSystem2::Rescan() {
    // A forced scan of COM1..COM12 with the error boxes silenced; it stores the port it
    // finds. The silent port is closed first so the scan can open every device.
    CloseLinkPort();
    g_bLinkOK = 0;
    // The application object reconnects by itself; any other host needs an active document. With
    // neither there is no scan, and the handshake below decides alone.
    if (auto* app = dynamic_cast<CEcApp*>(&CurrentDocHost()))
        app->ReconnectInstrument(1, 0);
    else if (CEcDoc* doc = ActiveDocument())
        RedetectInstrument(*doc, 1, 0);
    m_bDetected = HandshakeWithRetries(m_port);
}

void CSystem2::OnSetComPort() {
    // Set before the outcome is known, so it records the request and not its success.
    m_bSetComPort = 1;
    // The user asks for the port now: an opening deferred by a new window does not apply.
    g_bSkipNextPortOpen = 0;
    if (IsDlgButtonChecked(kIdAutoDetect)) {
        AutoDetectPort();
        // m_bDetected is already set here, so OnOK does not detect a second time.
        if (m_bDetected)
            CSystem2::OnOK();
        else
            AfxMessageBox(ControlText::kNoInstrumentOnPort, MB_OK);
        return;
    }
    if (!UpdateData(true)) return;
    const int port = m_nPortIndex + 1;
    // An unchanged port and speed with a working link need no reopening, and the dialog just
    // closes.
    if (port != m_nPortAtStart || !g_bLinkOK || m_iBaud != m_iBaudAtStart) {
        g_bLinkOK = 0;
        // OpenComPort is handed only the document, so the globals are set first. They keep the new
        // values if the opening fails, until another try or Cancel.
        g_nComPort = port;
        g_iBaud = m_iBaud;
        CEcDoc* doc = ActiveDocument();
        // The document reports a port that does not open; the dialog stays for another try.
        if (!doc || !OpenComPort(*doc)) return;
    }
    EndDialog(IDOK);
}

void CSystem2::OnOK() {
    // A detection that fails does not keep the dialog open; OK goes on with the port it has.
    if (IsDlgButtonChecked(kIdAutoDetect) && !m_bDetected) AutoDetectPort();
    Dialog::OnOK();
}

void CSystem2::OnCancel() {
    g_nComPort = m_nPortAtStart;
    g_iBaud = m_iBaudAtStart;
    Dialog::OnCancel();
}

void CSystem2::OnAdcCalibration() {
    if (ShowMessage(ControlText::kAdcCalibrationQuestion, ControlText::kCaptionWarning,
                    MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
        return;
    CTest23F test;
    test.m_iModel = m_nModel;
    // The flags follow from the model, so the model is set first.
    test.UpdateModelFlags();
    test.CalibrateAdc();
    // The test object ends with this method, so its link result is copied out.
    m_bAdcLinkOk = test.m_bLinkOk;
}
