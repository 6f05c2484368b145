/*
 * Takes a firmware file from disk to the instrument, driven by a small dialog. Browsing only fills
 * in the path; OnUpdate reads the path back from the control, marks the link busy, locks the
 * buttons and runs Upload. Upload keeps a strict order: validate the whole file in memory, send
 * the program command behind a handshake, change the line speed if configured, match a five-step
 * byte exchange, then send the blocks. A failed step shows its message and returns 0, and OnUpdate
 * then unlocks the dialog.
 */
#include "link/Downld.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/Globals.h"
#include "link/IntelHex.h"
#include "link/LinkGlobals.h"
#include "link/LinkRetry.h"
#include "link/LinkTexts.h"
#include "platform/Clock.h"
#include "platform/RegularFile.h"
#include "platform/SerialPort.h"

namespace {
// Restores the earlier value instead of clearing it, so an exchange already marked active by a
// caller stays marked.
struct BusyFlag {
    int saved;
    BusyFlag() : saved(g_bLinkExchangeActive) { g_bLinkExchangeActive = 1; }
    ~BusyFlag() { g_bLinkExchangeActive = saved; }
};

bool EndsWith(const std::string& s, const std::string& tail)
{
    // The size test comes first because the unsigned subtraction would wrap for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

CDownld::CDownld() : Dialog(0, LinkText::kDownldCaption, 290, 60)
{
    AddControl("", LinkText::kIdcProgress, ControlKind::Progress);
    AddText("Filename:", LinkText::kIdcFilename, &m_strPath, 1);
    AddButton("&Update", LinkText::kIdcUpdate);
    AddButton("&Browse", LinkText::kIdcBrowse);
    AddButton("OK", IDOK);
    AddButton("&Help", LinkText::kIdcHelp);
}

void CDownld::OnCommand(int id)
{
    if (id == LinkText::kIdcUpdate) OnUpdate();
    else if (id == LinkText::kIdcBrowse) OnBrowse();
    else if (id == LinkText::kIdcHelp) CurrentUi().ShowHelp("", 0);
}

void CDownld::ShowError(int code)
{
    MessageBeep(0);
    ShowMessage(LinkText::UpdateError(code), LinkText::kCaptionError, MB_OK | MB_ICONWARNING);
}

void CDownld::OnBrowse()
{
    FileChoice choice;
    choice.filters = LinkText::kHexFilter;
    choice.defaultExt = "hex";
    const char* home = std::getenv("HOME");
    choice.initialPath = home && *home ? home : "/";
    FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return;
    const std::string& path = answer.paths[0];
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory name, so "/a.hex/file" has no extension.
    std::string ext = (dot == std::string::npos || (slash != std::string::npos && dot < slash)) ? "" : path.substr(dot + 1);
    for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext != "hex") {
        ShowError(0);
        return;
    }
    m_strPath = path;
    SetDlgItemText(LinkText::kIdcFilename, path);
}

void CDownld::SendByte(int b) { m_port.WriteByte(b); }

void CDownld::WriteWord(int w)
{
    m_port.WriteByte(w & 0xFF);
    m_port.WriteByte((w >> 8) & 0xFF);
}

void CDownld::SendProgramCommand(int number)
{
    m_port.m_nModel = m_nModel;
    m_bLinkOK = HandshakeWithRetries(m_port);
    if (!m_bLinkOK) return;
    // The flag stays set after a failed write, so clearing it here lets one check cover all the
    // bytes below. Command 110 also sends a zero word count, making 6E 00 00 00 on the line.
    m_port.m_bWriteFailed = 0;
    WriteWord(number);
    if (number == 110) WriteWord(0);
    if (m_port.m_bWriteFailed) {
        m_bLinkOK = 0;
        g_bLinkOK = 0;
    }
}

int CDownld::SetBaudRate(int rate)
{
    SerialPort* port = LinkPort();
    bool known = rate == 9600 || rate == 19200 || rate == 115200 || rate == 250000;
    // The tests run left to right, so an unlisted rate or a missing port never reaches SetBaud.
    if (!known || !port || !port->SetBaud(rate)) {
        ShowError(2);
        return 0;
    }
    return 1;
}

void CDownld::CalibratedDelay(uint32_t ms) { PreciseDelay(ms * 1000); }

// The leading :: selects the free function; without it this method would call itself.
void CDownld::PumpMessages() { ::PumpMessages(); }

void CDownld::BusyWaitMs(uint32_t ms) { Sleep(ms); }

int CDownld::HexDigitValue(int c)
{
    // Expects 0-9 or upper-case A-F: 'A' is 65, and 65 - 55 = 10.
    if (c >= '0' && c <= '9') return c - 48;
    return c - 55;
}

void CDownld::EnableButtons(bool enable)
{
    for (int id : {LinkText::kIdcUpdate, LinkText::kIdcBrowse, int(IDOK), LinkText::kIdcHelp})
        EnableWindow(id, enable);
}

void CDownld::OnUpdate()
{
    if (!UpdateData(true)) return;
    BusyFlag busy;
    // Upload pumps messages between blocks, so a live Update button could start a second upload
    // inside the first.
    EnableButtons(false);
    Upload();
    EnableButtons(true);
}

int CDownld::Upload()
{
    // Everything about the file is checked before the instrument hears of it.
    if (!EndsWith(m_strPath, ".hex")) {
        ShowError(7);
        return 0;
    }
    // A pipe or a device in the file's place must neither hold the program nor feed it.
    RegularFile file;
    const FileOpenStatus opened = file.Open(m_strPath, kMaxFileBytes);
    // Refused access gets message 5; other open failures, and a directory, count as a missing
    // file, message 4. What remains, such as a pipe or an oversized file, falls through to 6.
    const bool denied = file.Error() == EACCES || file.Error() == EPERM;
    const bool missing = opened == FileOpenStatus::CannotOpen && !denied;
    if (missing || (opened == FileOpenStatus::NotRegular && file.Error() == EISDIR)) {
        ShowError(4);
        return 0;
    }
    if (opened == FileOpenStatus::CannotOpen) {
        ShowError(5);
        return 0;
    }
    std::vector<uint8_t> text(opened == FileOpenStatus::Ok ? size_t(file.Size()) : 0);
    if (opened != FileOpenStatus::Ok || !file.ReadAt(text.data(), text.size(), 0)) {
        ShowError(6);
        return 0;
    }
    const size_t n = text.size();
    // The minimum size is tested before text[0], so an empty buffer is never indexed.
    if (n > kMaxFileBytes || n < kMinFileBytes || text[0] != ':' || !ValidateIntelHex(text.data(), n)) {
        ShowError(6);
        return 0;
    }

    SendProgramCommand(110);
    if (!m_bLinkOK) {
        ShowError(1);
        return 0;
    }
    if (g_iBaud == 1 && !SetBaudRate(115200)) {
        ShowError(11);
        return 0;
    }
    Ctl(LinkText::kIdcProgress).progressMin = 0;
    Ctl(LinkText::kIdcProgress).progressMax = 100;
    SetProgress(LinkText::kIdcProgress, 0);
    CurrentUi().SetCursor(m_hWaitCursor);
    struct ArrowOnExit {
        CDownld* d;
        ~ArrowOnExit() { CurrentUi().SetCursor(d->m_hArrowCursor); }
    } arrow{this};

    CalibratedDelay(100);
    struct Step {
        int send;  // -1: nothing sent
        uint32_t waitMs;
        int reply;
    };
    // The first four bytes must come back unchanged; the last step sends nothing and waits up to
    // 10 s for a 1. The marker is -1 because 0 is itself sent. A time-out reads as 0xFFFF, which
    // matches no reply and fails the same comparison.
    static const Step kSteps[5] = {{90, 2000, 90}, {170, 1000, 170}, {0, 1000, 0}, {255, 1000, 255}, {-1, 10000, 1}};
    for (int i = 0; i < 5; ++i) {
        if (kSteps[i].send >= 0) SendByte(kSteps[i].send);
        int r = m_port.ReadByteTimed(kSteps[i].waitMs);
        if (r != kSteps[i].reply) {
            ShowMessage(LinkText::ExchangeError(i + 1), LinkText::kCaptionInformation, MB_OK);
            ShowError(8);
            return 0;
        }
    }

    // The last block takes the remainder: 1000 bytes give 20 blocks of 47 and a final one of 60.
    // The 50-byte minimum keeps part at 2 or more.
    size_t part = n / kBlocks;
    for (int i = 0; i < kBlocks - 1; ++i) {
        if (!m_port.WriteBlock(text.data() + size_t(i) * part, part)) {
            ShowError(8);
            return 0;
        }
        SetProgress(LinkText::kIdcProgress, 5 * i);
        PumpMessages();
        CalibratedDelay(1);
    }
    size_t done = part * (kBlocks - 1);
    if (!m_port.WriteBlock(text.data() + done, n - done)) {
        ShowError(8);
        return 0;
    }
    SetProgress(LinkText::kIdcProgress, 100);
    ShowMessage(LinkText::kUploadSuccessful, LinkText::kCaptionInformation, MB_OK);
    if (g_iBaud == 1) SetBaudRate(250000);
    return 1;
}
