#pragma once
// The software instrument at the byte level for its own tests: bytes in at a virtual time,
// what is due out after a wait, and a whole handshaken frame of 16-bit words.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Instrument.h"

namespace emu {

struct ByteBench {
    using Bytes = std::vector<uint8_t>;

    explicit ByteBench(Config c) : inst(std::move(c)) {}

    Bytes Send(const Bytes& b)
    {
        inst.Receive(b.data(), b.size(), now);
        return Take(0);
    }
    Bytes Take(uint64_t advanceUs)
    {
        now += advanceUs;
        inst.Advance(now);
        return inst.TakeDue(now);
    }
    // The handshake with `model`, the frame, and what came back within `waitUs`.
    Bytes Frame(int model, int cmd, const std::vector<int>& words, uint64_t waitUs = 0)
    {
        EXPECT_EQ(Send({0x55, uint8_t(model)}), (Bytes{0x55, 0xAA}));
        Bytes f = {uint8_t(cmd & 0xFF), uint8_t(cmd >> 8), uint8_t(words.size()), 0};
        for (int w : words) {
            f.push_back(uint8_t(w & 0xFF));
            f.push_back(uint8_t((w >> 8) & 0xFF));
        }
        Bytes r = Send(f);
        Bytes more = Take(waitUs);
        r.insert(r.end(), more.begin(), more.end());
        return r;
    }

    Instrument inst;
    uint64_t now = 1000;
};

}  // namespace emu
