// The sine table exchange: ask which amplitude the instrument's table has, and download a
// table raw after its announcing frame, with a bounded wait for the acknowledgement.
#include <algorithm>
#include <vector>

#include "run/EcRun.h"

namespace {
// What an answer may take beyond the bytes' own time on the line.
constexpr float kAnswerMs = 1000;
// The slowest link: 115200 baud, ten bits a byte.
constexpr float kMsPerByte = 10.0f * 1000 / 115200;
}  // namespace

int CEcRun::QuerySineAmplitude(DrawContext& dc)
{
    SendCommand(67);
    if (!LinkOK) {
        ReadStatus = ReadLinkLost;
        return -1;
    }
    const float code = ReadValueTimed(dc, 2, kAnswerMs, true);
    return ReadStatus == ReadOk ? int(code + 0.1f) : -1;
}

int CEcRun::DownloadSineTable(DrawContext& dc, const uint16_t* codes, size_t count, int slot)
{
    count = std::min<size_t>(count, 65535);  // the count word carries no more
    RunWordB = int32_t(count);
    RunWordC = slot;
    return WriteRawTable(dc, 23, codes, count);
}

int CEcRun::WriteRawTable(DrawContext& dc, unsigned command, const uint16_t* codes, size_t count)
{
    SendCommand(command);
    if (!LinkOK) {
        ReadStatus = ReadLinkLost;
        return 0;
    }
    return WriteRawTable(dc, codes, count);
}

int CEcRun::WriteRawTable(DrawContext& dc, const uint16_t* codes, size_t count)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        bytes.push_back(uint8_t(codes[i] & 0xFF));
        bytes.push_back(uint8_t(codes[i] >> 8));
    }
    if (!bytes.empty() && !Port.WriteBlock(bytes.data(), bytes.size())) {
        ReadStatus = ReadLinkLost;
        return 0;
    }
    ReadValueTimed(dc, 1, float(bytes.size()) * kMsPerByte + kAnswerMs, false);
    return ReadStatus == ReadOk;
}
