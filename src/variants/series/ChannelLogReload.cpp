#include "variants/series/ChannelLogReload.h"

#include <cmath>

#include "platform/BinaryFile.h"

namespace chlog {

namespace {
constexpr int kRowMainInterval = 14, kRowHoldInterval = 15, kRowHighHold = 22, kRowLowHold = 23;

// trunc(a / b) held to what an int carries; 0 when it cannot be formed.
long long Quotient(float a, float b) {
    if (b == 0.0f || !std::isfinite(a) || !std::isfinite(b)) return 0;
    const double q = std::trunc(double(a) / double(b));
    if (!std::isfinite(q)) return 0;
    return q > 1e15 ? (long long)1e15 : q < -1e15 ? -(long long)1e15 : (long long)q;
}

// Stores every record until its section is full, then keeps every second one and doubles
// the stride, so a log of any length fits. The stored points are plain samples.
struct Thinner {
    Channel& ch;
    long base, cap;  // the section's first element and its length
    int& count;
    float& interval;  // the section's sample interval row, doubled at each halving
    long i = 0, stride = 1, countdown = 1;

    void Add(float x, float y, int mark) {
        if (--countdown > 0) return;  // dropped
        const size_t at = size_t(base + i);
        ch.x[at] = x;
        ch.y[at] = y;
        if (!ch.mark.empty()) ch.mark[at] = mark;
        ++count;
        if (i == cap - 1) {
            for (long q = 0; q < cap / 2; ++q) {
                const size_t to = size_t(base + q), from = size_t(base + 2 * q);
                ch.x[to] = ch.x[from];
                ch.y[to] = ch.y[from];
                if (!ch.mark.empty()) ch.mark[to] = ch.mark[from];
            }
            i = cap / 2 - 1;
            stride *= 2;
            interval *= 2;
            count = int(cap / 2);
        }
        countdown = stride;
        ++i;
    }
};
}  // namespace

bool HoldSet(const float param[kParams]) {
    return Quotient(param[kRowHighHold], param[kRowMainInterval]) +
               Quotient(param[kRowLowHold], param[kRowHoldInterval]) >
           0;
}

Status ParseChannelLog(const uint8_t* data, size_t size, long capacity, Channel& out) {
    BinaryReader r(data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>());
    Channel ch;
    const int32_t textBytes = r.I32();
    if (!r.ok() || textBytes < 0 || textBytes > kMaxTextBytes) return Status::Corrupt;
    if (textBytes > 0) {
        std::vector<uint8_t> text(size_t(textBytes), 0);
        if (!r.Bytes(text.data(), text.size())) return Status::Corrupt;
        // The text ends at its first 0 unit, as the buffer it was written from did.
        size_t units = text.size() / 2;
        for (size_t u = 0; u < units; ++u)
            if (text[2 * u] == 0 && text[2 * u + 1] == 0) units = u;
        BinaryReader t(std::vector<uint8_t>(text.begin(), text.begin() + long(units * 2)));
        t.Utf16String(ch.instrumentId, units * 2);
        ch.hasId = true;
    }
    r.Skip(4);
    for (int& d : ch.date) d = r.I32();
    ch.romVersion = r.I32();
    ch.programVersion = r.I32();
    r.Skip(44);
    ch.technique = r.I32();
    ch.sensIndex = r.I32();
    ch.polarity = r.I32();
    r.Skip(44);
    for (float& p : ch.param) p = r.F32();
    r.Skip(40);
    if (!r.ok()) return Status::Corrupt;

    const long P = capacity > 0 ? capacity : 0;
    const bool marked = ch.technique == kMarkedTechnique;
    ch.hold = marked && HoldSet(ch.param);
    ch.x.assign(size_t(P), 0.0f);
    ch.y.assign(size_t(P), 0.0f);
    if (marked) ch.mark.assign(size_t(P), 0);
    const size_t recordBytes = marked ? 12 : 8;
    const long half = P / 2;
    Thinner main{ch, 0, ch.hold ? half : P, ch.points, ch.param[kRowMainInterval]};
    Thinner hold{ch, half, half, ch.points2, ch.param[kRowHoldInterval]};
    // Sections must hold a pair to halve.
    const bool room = ch.hold ? half >= 2 : P >= 2;
    while (room && r.Remaining() >= recordBytes) {
        const float x = r.F32(), y = r.F32();
        const int mark = marked ? r.I32() : 0;
        if (ch.hold && mark != 0 && mark != 1) hold.Add(x, y, mark);
        else main.Add(x, y, mark);
    }
    if (ch.hold) {
        // The hold section follows the main one.
        for (int i = 0; i < ch.points2; ++i) {
            const size_t to = size_t(ch.points + i), from = size_t(half + i);
            ch.x[to] = ch.x[from];
            ch.y[to] = ch.y[from];
            ch.mark[to] = ch.mark[from];
        }
    }
    out = std::move(ch);
    return Status::Ok;
}

}  // namespace chlog
