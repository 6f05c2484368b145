/*
 * Turns an instruction number and a float value into a motor-chain instruction and carries it over
 * the panel link. Build settles the device and data, Send packs them with Words and writes them,
 * and Reply turns the answer's bytes back into the same struct. Build gives no value for a number
 * it does not list, so its result must be tested before it goes to Send. The code holds no state
 * of its own, but Send changes flags on the link it is given.
 */
#include "positioners/MotorChain.h"

#include <algorithm>
#include <cmath>

#include "positioners/PanelLink.h"

namespace motor {

namespace {
int32_t Saturated(double v) {
    if (!(v == v)) return 0;  // NaN
    // The limits are compared as doubles before the cast, because converting an out-of-range
    // double to int32_t is undefined.
    return v >= 2147483647.0 ? INT32_MAX : v <= -2147483648.0 ? INT32_MIN : int32_t(v);
}
int32_t Clamped(float value, int lo, int hi) {
    const double v = std::trunc(double(value));
    // The negated test sends NaN to lo as well.
    return !(v >= lo) ? lo : v > hi ? hi : int32_t(v);
}
}  // namespace

int32_t Microsteps(double um) {
    return Saturated(std::trunc(um / kMicrostepUm));
}

double Micrometres(int32_t microsteps) {
    return microsteps * kMicrostepUm;
}

std::optional<Instruction> Build(int device, int number, float value) {
    Instruction in{device, number, 0};
    const double magnitude = std::fabs(double(value));
    switch (number) {
    case 0: case 1: case 23: case 36: case 60: case 50: case 51: case 52: break;
    case 2: in.device = 0; break;
    case 20: case 45: in.data = Microsteps(magnitude); break;
    // The magnitude is converted first and the sign applied after, so the saturated extreme is
    // INT32_MAX and negating it cannot overflow.
    case 21: in.data = value < 0 ? -Microsteps(magnitude) : Microsteps(magnitude); break;
    case 40:
        in.device = 0;
        [[fallthrough]];
    case 22: in.data = value < 0 ? -Saturated(std::trunc(magnitude)) : Saturated(std::trunc(magnitude)); break;
    case 41: case 42: case 43: in.data = Clamped(value, 1, 255); break;
    case 48: in.data = Clamped(value, 0, 254); break;
    case 53: in.data = Clamped(value, 40, 45); break;
    default: return std::nullopt;
    }
    return in;
}

bool Answers(int number) {
    return number != 0;
}

bool CarriesPosition(int number) {
    return number == 20 || number == 45 || number == 21 || number == 23 || number == 36 || number == 60;
}

std::array<int, 3> Words(const Instruction& in) {
    const uint32_t d = uint32_t(in.data);
    return {(in.number & 0xFF) << 8 | (in.device & 0xFF), int((d >> 8 & 0xFF) << 8 | (d & 0xFF)),
            int((d >> 24 & 0xFF) << 8 | (d >> 16 & 0xFF))};
}

Instruction Reply(const uint8_t b[6]) {
    const uint32_t d = uint32_t(b[2]) | uint32_t(b[3]) << 8 | uint32_t(b[4]) << 16 | uint32_t(b[5]) << 24;
    return {b[0], b[1], int32_t(d)};
}

uint32_t ReplyLimitMs(int motorLengthMm) {
    return motorLengthMm > 25 ? 32000 : 16000;
}

Exchange Send(PanelLink& link, const Instruction& in, uint32_t firstByteMs, Instruction* reply) {
    const std::array<int, 3> w = Words(in);
    // Cleared first, so that the test after the send sees a failure of this write and not of an
    // earlier one.
    link.m_port.m_bWriteFailed = 0;
    if (!link.Send(73, {w[0], w[1], w[2]}) || link.m_port.m_bWriteFailed) {
        link.m_bLinkOk = 0;
        return Exchange::LinkFailed;
    }
    if (!Answers(in.number)) return Exchange::Done;
    uint8_t bytes[6] = {};
    const int first = link.ReadByteTimed(firstByteMs);
    if (link.m_port.m_bTimedOut) return Exchange::NoReply;
    bytes[0] = uint8_t(first);
    if (!link.ReadBytes(bytes + 1, 5, CComPort::kBlockingReadLimitMs)) return Exchange::NoReply;
    if (reply) *reply = Reply(bytes);
    return Exchange::Done;
}

}  // namespace motor
