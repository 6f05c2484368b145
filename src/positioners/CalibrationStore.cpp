/*
 * Writes calibration records to an instrument over a serial-style link and reads them back.
 * Storing goes through a fixed exchange of echoed bytes before the data are sent, with optional
 * closing reply and read-back. Reading first probes three bytes to tell an empty place from a
 * stored record. A failed send or read gives -1 without a box here, while a failed store step
 * shows its number and returns it.
 */
#include "positioners/CalibrationStore.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Ui.h"

namespace {
struct Echo {
    int byte;
    uint32_t waitMs;
};
// Each byte must come back unchanged within its wait before the next is sent. A missing echo of
// 170, the second, is error 2.
constexpr Echo kExchange[4] = {{90, 10000}, {170, 1000}, {0, 1000}, {255, 1000}};
constexpr uint32_t kReadyMs = 10000, kClosingMs = 10000, kReadBackByteMs = 1000;
}  // namespace

void ShowStoreError(int step) {
    ShowMessage("Error " + std::to_string(step) + ".", "Information", MB_OK | MB_ICONNONE);
}

int StoreCalibrationRecord(PanelLink& link, const CalibrationStoreRequest& request) {
    if (request.ownHandshake) {
        if (!link.Handshake()) return -1;
        Sleep(100);
    }
    if (!link.Send(request.command, request.words)) return -1;
    const auto fail = [](int step) {
        ShowStoreError(step);
        return step;
    };
    for (int s = 0; s < 4; ++s) {
        link.WriteByte(kExchange[s].byte);
        if (link.ReadByteTimed(kExchange[s].waitMs) != kExchange[s].byte) return fail(s + 1);
    }
    // After the four echoes the panel must answer 1 before any data are sent; otherwise it is
    // error 5.
    if (link.ReadByteTimed(kReadyMs) != 1) return fail(5);
    for (uint8_t b : request.data) link.WriteByte(b);
    if (request.closingReply && link.ReadByteTimed(kClosingMs) != 1) return fail(6);
    if (request.verify) {
        std::vector<uint8_t> back(request.data.size());
        if (!link.Send(112, {request.address, int(back.size())})) return -1;
        // A short read and differing bytes share error 6 with a missing closing reply.
        if (!link.ReadBytes(back.data(), back.size(), kReadBackByteMs) || back != request.data) return fail(6);
    }
    return 0;
}

int ReadCalibrationRecord(PanelLink& link, int address, int count, std::vector<uint8_t>& out,
                          uint32_t byteMs) {
    uint8_t probe[3] = {};
    if (!link.Send(112, {address, 3}) || !link.ReadBytes(probe, 3, byteMs)) return -1;
    // Three bytes of 255 count as nothing stored: the result is 0 and out is left alone.
    if (probe[0] == 255 && probe[1] == 255 && probe[2] == 255) return 0;
    std::vector<uint8_t> bytes(size_t(count > 0 ? count : 0));
    if (!link.Send(112, {address, count}) || !link.ReadBytes(bytes.data(), bytes.size(), byteMs))
        return -1;
    out = std::move(bytes);
    return 1;
}

int ReadPiezoRecord(PanelLink& link, int address, const char* axisName, std::array<uint8_t, 8>& record,
                    piezo::Calibration& cal) {
    std::vector<uint8_t> rec;
    const int got = ReadCalibrationRecord(link, address, 8, rec);
    if (got == 0)
        ShowMessage(std::string("No ") + axisName + " piezo calibration data is stored. \nPlease calibrate.",
                    "Information", MB_OK);
    // Both 0 and -1 end here, with record and cal unchanged; only 0 has shown a message.
    if (got <= 0) return got;
    std::copy(rec.begin(), rec.begin() + 8, record.begin());
    // The low value is taken from offset 0 and the high one from offset 3, while record keeps all
    // eight bytes.
    cal.low = float(piezo::SensorValue(&rec[0]));
    cal.high = float(piezo::SensorValue(&rec[3]));
    return 1;
}
