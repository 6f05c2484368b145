/*
 * Holds the process-wide state of the instrument link: two port objects, the rest frames waiting
 * to be sent, and what is known of each line by its device name. The ports are owned here; callers
 * get bare pointers that are valid only until that port is replaced, reopened or closed.
 * g_hComPort follows the main port: closing sets it to -1 and a successful reopen sets the number.
 */
#include "link/LinkGlobals.h"

#include <map>
#include <set>

#include "app/Globals.h"
#include "platform/SerialPort.h"

int g_bFirstPortFailure = 1;
int g_bPortScanDone = 0;
int g_bRotatorOn = 0;
int g_nSecondComPort = 2;
int g_bSecondPortOpen = 0;
int g_nDeviceOptionByte = 0;

namespace {
std::unique_ptr<SerialPort>& Port()
{
    // Built on first use, so it is ready even if another file's static initialiser asks for it.
    static std::unique_ptr<SerialPort> port;
    return port;
}
std::unique_ptr<SerialPort>& Second()
{
    static std::unique_ptr<SerialPort> port;
    return port;
}
}  // namespace

SerialPort* LinkPort() { return Port().get(); }

SerialPort* ReplaceLinkPort()
{
    // Releases the old port before a new object is made and leaves g_hComPort at -1; this function
    // neither opens the new object nor sets its number.
    CloseLinkPort();
    Port() = CreateSerialPort();
    return Port().get();
}

bool ReopenLostLinkPort(int number, int baud)
{
    if (!Port() || !Port()->IsLost()) return false;
    std::unique_ptr<SerialPort> fresh = CreateSerialPort();
    // The fresh port must open before the lost one is closed: on failure it is dropped, and the
    // old object and g_hComPort stay as they were.
    if (!fresh || !fresh->Open(number, baud)) return false;
    Port()->Close();
    Port() = std::move(fresh);
    g_hComPort = number;
    return true;
}

void CloseLinkPort()
{
    if (Port()) Port()->Close();
    Port().reset();
    g_hComPort = -1;
}

SerialPort* SecondLinkPort() { return Second().get(); }

SerialPort* ReplaceSecondLinkPort()
{
    if (Second()) Second()->Close();
    Second() = CreateSerialPort();
    return Second().get();
}

namespace {
std::vector<std::vector<uint8_t>>& RestFrames()
{
    static std::vector<std::vector<uint8_t>> frames;
    return frames;
}
}  // namespace

void SetPendingRestFrames(std::vector<std::vector<uint8_t>> frames) { RestFrames() = std::move(frames); }
const std::vector<std::vector<uint8_t>>& PendingRestFrames() { return RestFrames(); }

namespace {
std::map<std::string, LineState>& Lines()
{
    static std::map<std::string, LineState> lines;
    return lines;
}
}  // namespace

LineState LineStateOf(const std::string& device)
{
    // Looked up with find, since operator[] would add an entry for a line that was only asked
    // about.
    auto it = Lines().find(device);
    return it == Lines().end() ? LineState::Unknown : it->second;
}

void NoteLineOpened(const std::string& device)
{
    // Only an unknown line is marked, so opening one already Quiet, AtRest or Suspect again keeps
    // what was learned of it.
    if (LineStateOf(device) == LineState::Unknown) Lines()[device] = LineState::ToTakeBack;
}

void SetLineState(const std::string& device, LineState state) { Lines()[device] = state; }

namespace {
// A flag kept per line, by the line's device name.
std::set<std::string>& NotStoppedSaid()
{
    static std::set<std::string> lines;
    return lines;
}
std::set<std::string>& NoticeStanding()
{
    static std::set<std::string> lines;
    return lines;
}
void SetLineFlag(std::set<std::string>& lines, const std::string& device, bool on)
{
    if (on) lines.insert(device);
    else lines.erase(device);
}
}  // namespace

bool NotStoppedRunSaid(const std::string& device) { return NotStoppedSaid().count(device) != 0; }

void SetNotStoppedRunSaid(const std::string& device, bool said) { SetLineFlag(NotStoppedSaid(), device, said); }

bool StrayNoticeStanding(const std::string& device) { return NoticeStanding().count(device) != 0; }

void SetStrayNoticeStanding(const std::string& device, bool standing)
{
    SetLineFlag(NoticeStanding(), device, standing);
}

void ForgetTakenBackLines()
{
    Lines().clear();
    NotStoppedSaid().clear();
    NoticeStanding().clear();
}

void ResetLinkGlobals()
{
    RestFrames().clear();
    ForgetTakenBackLines();
    // Also sets g_hComPort to -1, so the assignments below need not.
    CloseLinkPort();
    if (Second()) Second()->Close();
    Second().reset();
    g_nComPort = 1;
    g_bLinkOK = 0;
    g_iBaud = 0;
    g_bSkipNextPortOpen = 0;
    g_bFirstPortFailure = 1;
    g_bPortScanDone = 0;
    g_bRotatorOn = 0;
    g_nSecondComPort = 2;
    g_bSecondPortOpen = 0;
    g_nDeviceOptionByte = 0;
}
