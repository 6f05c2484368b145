#include "run/EcRun.h"

#include <cstdlib>
#include <cstring>

#include "app/Globals.h"
#include "link/CalibrationGlobals.h"
#include "platform/Clock.h"
#include "run/EngineErrors.h"

unsigned CEcRun::s_testFailBuffers = 0;

namespace {

// Zero-filled block without exceptions: pages a run never touches cost nothing.
float* AllocateBlock(size_t count, int index)
{
    if (CEcRun::s_testFailBuffers & (1u << index)) return nullptr;
    return static_cast<float*>(std::calloc(count, sizeof(float)));
}

}  // namespace

CEcRun::CEcRun(int capacity)
{
    int n = capacity > 0 ? capacity : g_nDataLength;
    if (n < kMinDataLength) n = kMinDataLength;
    m_capacity = n;
    DataLength = n;
    OutputScale = g_fDacGain * 1.02564f;
    EcnGain = SensitivityIndex2;
    PotentialLimit = 0.0001f * 32767;
    WordBuffer.reserve(64);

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

CEcRun::~CEcRun()
{
    std::free(SecondY);
    std::free(SecondX);
    std::free(ProbeImage2);
    std::free(ProbeImage);
    std::free(MainY);
    std::free(MainX);
    std::free(SmallB);
    std::free(SmallA);
    CloseRunLog();
}

int CEcRun::CheckMainBuffers()
{
    if (MainBuffersOk()) return 1;
    ShowError(EngineErrors::kNoMemory);
    return 0;
}

void CEcRun::LogValue(const void* fourBytes)
{
    if (!LogOpen || !LogFile || !fourBytes) return;
    // Unbuffered: every value reaches the system at once, so a killed program loses none.
    std::fwrite(fourBytes, 4, 1, LogFile);
}

void CEcRun::CaptureRunLogHeader()
{
    CapturedHeader = MakeRunLogHeader(*this, GetLocalDateTime());
    HeaderCaptured = 1;
}

void CEcRun::OpenRunLog()
{
    if (LogOpen || !g_bSaveRetrieve) return;
    if (!HeaderCaptured) CaptureRunLogHeader();
    FILE* f = std::fopen(RunLogPath().c_str(), "wb");
    if (!f) return;
    std::setvbuf(f, nullptr, _IONBF, 0);
    uint8_t bytes[RunLogHeader::kBytes];
    for (int i = 0; i < RunLogHeader::kValues; ++i)
        for (int k = 0; k < 4; ++k) bytes[4 * i + k] = uint8_t(CapturedHeader.raw[i] >> (8 * k));
    std::fwrite(bytes, sizeof bytes, 1, f);
    LogFile = f;
    LogOpen = 1;
}

void CEcRun::CloseRunLog()
{
    if (LogFile) std::fclose(LogFile);
    LogFile = nullptr;
    LogOpen = 0;
}
