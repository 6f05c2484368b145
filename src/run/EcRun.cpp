#include "run/EcRun.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/DataStatus.h"
#include "app/DocHost.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "link/CalibrationGlobals.h"
#include "platform/Clock.h"
#include "platform/OwnFile.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EngineErrors.h"
#include "run/ReadingForm.h"

unsigned RunBuffers::s_testFailBuffers = 0;

namespace {

// Zero-filled block without exceptions: pages a run never touches cost nothing.
float* AllocateBlock(size_t count, int index)
{
    if (RunBuffers::s_testFailBuffers & (1u << index)) return nullptr;
    return static_cast<float*>(std::calloc(count, sizeof(float)));
}

}  // namespace

RunBuffers::RunBuffers(int capacity)
{
    int n = capacity > 0 ? capacity : g_nDataLength;
    if (n < kMinDataLength) n = kMinDataLength;
    m_capacity = n;

    const size_t image = size_t(kProbeImageSide) * kProbeImageSide;
    SmallA = AllocateBlock(kSmallBufferSize, BufSmallA);
    SmallB = AllocateBlock(kSmallBufferSize, BufSmallB);
    MainX = AllocateBlock(size_t(n), BufMainX);
    MainY = AllocateBlock(size_t(n), BufMainY);
    ProbeImage = AllocateBlock(image, BufProbeImage);
    ProbeImage2 = AllocateBlock(image, BufProbeImage2);
    SecondX = AllocateBlock(size_t(n), BufSecondX);
    SecondY = AllocateBlock(size_t(n), BufSecondY);
}

RunBuffers::~RunBuffers()
{
    std::free(SecondY);
    std::free(SecondX);
    std::free(ProbeImage2);
    std::free(ProbeImage);
    std::free(MainY);
    std::free(MainX);
    std::free(SmallB);
    std::free(SmallA);
}

CEcRun::CEcRun(int capacity) : RunBuffers(capacity)
{
    DataLength = Capacity();
    OutputScale = g_fDacGain * 1.02564f;
    EcnGain = SensitivityIndex2;
    PotentialLimit = 0.0001f * 32767;
    WordBuffer.reserve(64);
}

CEcRun::~CEcRun()
{
    CloseRunLog();
    ForgetBadReadings(*this);
}

int CEcRun::CheckMainBuffers()
{
    if (MainBuffersOk()) return 1;
    ShowError(EngineErrors::kNoMemory);
    return 0;
}

void CEcRun::LogValue(const void* fourBytes)
{
    if (!LogOpen || LogFd < 0 || !fourBytes || LogWriteError) return;
    // Unbuffered: every value reaches the system at once, so a killed program loses none.
    // A full disk gives the log up; the run goes on and the end of the run says so.
    if (!WriteAllBytes(LogFd, fourBytes, 4)) LogWriteError = errno ? errno : EIO;
}

void CEcRun::CaptureRunLogHeader()
{
    CapturedHeader = MakeRunLogHeader(*this, GetLocalDateTime());
    HeaderCaptured = 1;
}

namespace {
void SayRunLogTrouble(const std::string& path, int error)
{
    const std::string text = Format(EngineErrors::kRunLogNotOpened, path.c_str(), OwnFileError(error).c_str());
    // The box does not hold up the run; the status bar keeps the word after it is closed.
    if (!ShowWarningOnce("run log", text)) return;
    if (FrameLink* frame = CurrentDocHost().Frame()) frame->SetStatusPaneText(0, text);
    ForgetDataStatus();
}
}  // namespace

void CEcRun::OpenRunLog()
{
    if (LogOpen || !g_bSaveRetrieve) return;
    if (!HeaderCaptured) CaptureRunLogHeader();
    // Never through a link or into a pipe planted at the log's name (see OwnFile.h).
    const std::string path = RunLogPath();
    const int fd = OpenOwnFile(path, OwnFileMode::Truncate);
    if (fd < 0) {
        SayRunLogTrouble(path, errno);
        return;
    }
    uint8_t bytes[RunLogHeader::kBytes];
    for (int i = 0; i < RunLogHeader::kValues; ++i)
        for (int k = 0; k < 4; ++k) bytes[4 * i + k] = uint8_t(CapturedHeader.raw[i] >> (8 * k));
    LogWriteError = WriteAllBytes(fd, bytes, sizeof bytes) ? 0 : (errno ? errno : EIO);
    LogFd = fd;
    LogOpen = 1;
}

void CEcRun::CloseRunLog()
{
    if (LogFd >= 0) ::close(LogFd);
    LogFd = -1;
    LogOpen = 0;
    if (LogWriteError) SayRunLogTrouble(RunLogPath(), LogWriteError);
    LogWriteError = 0;
}
