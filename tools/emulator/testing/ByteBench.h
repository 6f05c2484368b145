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

    explicit ByteBench(Config c = Config()) : inst(std::move(c)) {}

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
        return Exchange(model, FrameBytes(cmd, words), waitUs);
    }
    // The handshake with `model`, then `frame`; what came back within `waitUs`.
    Bytes Exchange(int model, const Bytes& frame, uint64_t waitUs)
    {
        EXPECT_EQ(Send({0x55, uint8_t(model)}), (Bytes{0x55, 0xAA}));
        Bytes r = Send(frame);
        Bytes more = Take(waitUs);
        r.insert(r.end(), more.begin(), more.end());
        return r;
    }
    // The command word, then for counted commands the count and the words, low bytes first.
    static Bytes FrameBytes(int cmd, const std::vector<int>& words, bool counted = true)
    {
        Bytes f = {uint8_t(cmd & 0xFF), uint8_t(cmd >> 8)};
        if (!counted) return f;
        f.push_back(uint8_t(words.size()));
        f.push_back(uint8_t(words.size() >> 8));
        for (int w : words) {
            f.push_back(uint8_t(w & 0xFF));
            f.push_back(uint8_t((w >> 8) & 0xFF));
        }
        return f;
    }

    Instrument inst;
    uint64_t now = 1000;
};

}  // namespace emu
