#include <gtest/gtest.h>

#include <cmath>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "Instrument.h"

using Bytes = std::vector<uint8_t>;

namespace {

struct Bench {
    std::shared_ptr<emu::Instrument> inst = std::make_shared<emu::Instrument>();
    std::shared_ptr<emu::AnalogFrontEnd> fe = emu::AnalogFrontEnd::Attach(*inst);
    std::shared_ptr<emu::CellSignals> signals = emu::AttachCellSignals(*inst, fe);
    std::shared_ptr<emu::EmulatedCell> cell = emu::EmulatedCell::Attach(*inst, fe, emu::CellParams());
    uint64_t now = 1000;
    Bytes Take(uint64_t advanceUs) {
        now += advanceUs;
        inst->Advance(now);
        return inst->TakeDue(now);
    }
    Bytes Frame(int cmd, const std::vector<int>& words) {
        Bytes hs = {0x55, 0x23};
        inst->Receive(hs.data(), hs.size(), now);
        Take(0);
        Bytes f = {uint8_t(cmd & 0xFF), uint8_t(cmd >> 8), uint8_t(words.size()), uint8_t(words.size() >> 8)};
        for (int w : words) {
            f.push_back(uint8_t(w & 0xFF));
            f.push_back(uint8_t((w >> 8) & 0xFF));
        }
        inst->Receive(f.data(), f.size(), now);
        return Take(0);
    }
    // The electrode's potential on converter channel 2 (V), as the open-circuit measurement
    // reads it.
    double Potential() {
        Frame(7, {2, 100});
        const Bytes r = Take(2000);
        uint32_t sum = 0;
        for (size_t k = 0; k < 4 && k < r.size(); ++k) sum |= uint32_t(r[k]) << (8 * k);
        const double off = inst->AdcOffset(0, true), fs = inst->AdcFullScale(0, true);
        return ((sum / 100.0 - 32768) * 10 / 32768 - off) / fs;
    }
};

}  // namespace

// Nothing reads the cell while it holds -0.3 V for 1 s, nor when it is switched off: the hold
// still reduces O at the diffusion limit, and 0.1 s later the electrode reads the Nernst
// potential of C_O(0, tau + s) / C* = 1 - (2 / pi) atan sqrt(tau / s), not the rest potential.
TEST(EmulatedCell, UnreadHoldStillStepsTheCell)
{
    Bench b;
    b.Frame(74, {1});            // 0.1 mV per code
    b.Frame(3, {32768 - 3000});  // -0.3 V
    b.Take(500000);              // half a second at open circuit first
    b.Frame(2, {});
    b.Take(1000000);
    b.Frame(1, {});
    b.Take(100000);
    const double c = 1 - 2 / 3.14159265358979 * std::atan(std::sqrt(1.0 / 0.1));
    const double rtf = 8.314462618 * 298.15 / 96485.33212;
    EXPECT_NEAR(b.Potential(), rtf * std::log(c / (1 - c)), 0.002);
}
