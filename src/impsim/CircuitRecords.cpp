/*
 * Converts circuit elements and wires between stored little-endian bytes and the in-memory
 * structs, and judges whether a circuit fits the tables. The decoders copy fields unchecked, so
 * counts and connector numbers from a file have to pass ValidateCircuit before they serve as
 * indexes; ValidateCircuitBytes joins both steps. ClampToPage and ValuesMeant cover what that
 * check leaves open: positions, and finite values that do not suit the element kind.
 */
#include "impsim/CircuitRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "impsim/ImpSimTable.h"

namespace {

int32_t GetI32(const uint8_t* p) {
    // The bytes are widened to unsigned before shifting, so a high top byte never shifts into a
    // sign bit, and neither host byte order nor the alignment of p matters. FE FF FF FF gives
    // 0xFFFFFFFE, which is -2.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}
float GetF32(const uint8_t* p) {
    const uint32_t u = uint32_t(GetI32(p));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
void PutI32(uint8_t* p, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(u >> (8 * i));
}
void PutF32(uint8_t* p, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    PutI32(p, int32_t(u));
}

// Zero is refused because it has no sign to tell left from right. With E = 4 the accepted numbers
// are -4..-1 and 1..4.
bool ConnectorOk(int32_t c, int E) { return c != 0 && c >= -E && c <= E; }

bool ListOk(int32_t count, const int32_t* list, int E) {
    // The count comes from the record itself, so it is bounded before it limits the loop. Slot 0
    // and the slots beyond count are not looked at.
    if (count < 0 || count > impsim::kMaxLinks) return false;
    for (int k = 1; k <= count; ++k)
        if (!ConnectorOk(list[k], E)) return false;
    return true;
}

}  // namespace

void DecodeElement(const uint8_t* in, ImpElement& e) {
    std::memcpy(e.name, in, 12);
    e.kind = GetI32(in + 12);
    e.x = GetI32(in + 16);
    e.y = GetI32(in + 20);
    e.paramCount = GetI32(in + 24);
    for (int j = 0; j < 5; ++j) e.param[j] = GetF32(in + 28 + 4 * j);
    e.freeCount = GetI32(in + 48);
    std::memcpy(e.fixed, in + 52, 5);
    std::memcpy(e.pad, in + 57, 3);
    for (int j = 0; j < 5; ++j) e.lower[j] = GetF32(in + 60 + 4 * j);
    for (int j = 0; j < 5; ++j) e.upper[j] = GetF32(in + 80 + 4 * j);
    e.zRe = GetF32(in + 100);
    e.zIm = GetF32(in + 104);
    e.leftCount = GetI32(in + 108);
    for (int j = 0; j < 20; ++j) e.left[j] = GetI32(in + 112 + 4 * j);
    e.rightCount = GetI32(in + 192);
    for (int j = 0; j < 20; ++j) e.right[j] = GetI32(in + 196 + 4 * j);
}

void EncodeElement(const ImpElement& e, uint8_t* out) {
    std::memcpy(out, e.name, 12);
    PutI32(out + 12, e.kind);
    PutI32(out + 16, e.x);
    PutI32(out + 20, e.y);
    PutI32(out + 24, e.paramCount);
    for (int j = 0; j < 5; ++j) PutF32(out + 28 + 4 * j, e.param[j]);
    PutI32(out + 48, e.freeCount);
    std::memcpy(out + 52, e.fixed, 5);
    std::memcpy(out + 57, e.pad, 3);
    for (int j = 0; j < 5; ++j) PutF32(out + 60 + 4 * j, e.lower[j]);
    for (int j = 0; j < 5; ++j) PutF32(out + 80 + 4 * j, e.upper[j]);
    PutF32(out + 100, e.zRe);
    PutF32(out + 104, e.zIm);
    PutI32(out + 108, e.leftCount);
    for (int j = 0; j < 20; ++j) PutI32(out + 112 + 4 * j, e.left[j]);
    PutI32(out + 192, e.rightCount);
    for (int j = 0; j < 20; ++j) PutI32(out + 196 + 4 * j, e.right[j]);
}

void DecodeWire(const uint8_t* in, ImpWire& w) {
    w.from = GetI32(in);
    w.to = GetI32(in + 4);
    w.n = GetI32(in + 8);
    for (int k = 0; k < 21; ++k) {
        w.pt[k].x = GetI32(in + 12 + 8 * k);
        w.pt[k].y = GetI32(in + 16 + 8 * k);
    }
}

void EncodeWire(const ImpWire& w, uint8_t* out) {
    PutI32(out, w.from);
    PutI32(out + 4, w.to);
    PutI32(out + 8, w.n);
    for (int k = 0; k < 21; ++k) {
        PutI32(out + 12 + 8 * k, w.pt[k].x);
        PutI32(out + 16 + 8 * k, w.pt[k].y);
    }
}

void DecodeOldElement(const uint8_t* in, ImpElement& e) {
    // Byte 11 of e.name keeps what e held, as do parameters 2..4, the limits past index 0 and, for
    // kinds above 5, paramCount. The caller therefore has to pass an e that is already
    // initialised.
    std::memcpy(e.name, in, 11);
    e.kind = GetI32(in + 12);
    e.x = GetI32(in + 16);
    e.y = GetI32(in + 20);
    if (e.kind < 5)
        e.paramCount = 1;
    else if (e.kind == 5)
        e.paramCount = 2;
    e.freeCount = 1;
    e.fixed[0] = 0;
    for (int j = 1; j < 5; ++j) e.fixed[j] = 1;
    // A 'T' in byte 10 means the one fitted parameter is held. It is removed from the name, and
    // fixed[0] and freeCount change together, from 0 and 1 to 1 and 0.
    if (e.name[10] == 'T') {
        e.name[10] = 0;
        e.fixed[0] = 1;
        e.freeCount = 0;
    }
    e.param[0] = GetF32(in + 24);
    e.param[1] = GetF32(in + 28);
    e.zRe = GetF32(in + 32);
    e.zIm = GetF32(in + 36);
    e.lower[0] = GetF32(in + 40);
    e.upper[0] = GetF32(in + 44);
    e.leftCount = GetI32(in + 48);
    for (int j = 0; j < 20; ++j) e.left[j] = GetI32(in + 52 + 4 * j);
    e.rightCount = GetI32(in + 132);
    for (int j = 0; j < 20; ++j) e.right[j] = GetI32(in + 136 + 4 * j);
}

bool ValidateCircuit(const ImpElement* elements, int E, const ImpWire* wires, int W) {
    if (E < 2 || E > impsim::kMaxElement || W < 0 || W > impsim::kMaxWires) return false;
    for (int i = 0; i < E; ++i) {
        const ImpElement& e = elements[i];
        const bool kindOk = (e.kind >= 0 && e.kind <= 10) || e.kind == impsim::kLeftTerminal ||
                            e.kind == impsim::kRightTerminal;
        if (!kindOk || e.paramCount < 0 || e.paramCount > 5) return false;
        if (!ListOk(e.leftCount, e.left, E) || !ListOk(e.rightCount, e.right, E)) return false;
        // The five slots are tested whatever paramCount says, so a NaN in an unused slot also
        // rejects the circuit.
        for (int j = 0; j < 5; ++j)
            if (!std::isfinite(e.param[j]) || !std::isfinite(e.lower[j]) ||
                !std::isfinite(e.upper[j]))
                return false;
    }
    for (int i = 0; i < W; ++i) {
        const ImpWire& w = wires[i];
        if (!ConnectorOk(w.from, E) || !ConnectorOk(w.to, E)) return false;
        if (w.n < 0 || w.n > impsim::kMaxRoutePoint) return false;
    }
    return true;
}

void ClampToPage(ImpElement* elements, int E, ImpWire* wires, int W) {
    auto clamp = [](int32_t& v) { v = std::clamp<int32_t>(v, 0, 10000); };
    for (int i = 0; i < E; ++i) {
        clamp(elements[i].x);
        clamp(elements[i].y);
    }
    // Goes over the 21 stored points rather than 0..n, so the end in slot 20 is clamped too. A
    // point (12000, -50) becomes (10000, 0).
    for (int i = 0; i < W; ++i)
        for (ImpPoint& p : wires[i].pt) {
            clamp(p.x);
            clamp(p.y);
        }
}

bool ValuesMeant(const ImpElement* elements, int E) {
    for (int i = 0; i < E; ++i) {
        const ImpElement& e = elements[i];
        if (e.kind < impsim::kResistor || e.kind > impsim::kGerischer) continue;
        // The clamp keeps j inside param even for a record that was not validated: a paramCount of
        // 9 reads five values, -1 reads none.
        for (int j = 0; j < std::clamp<int32_t>(e.paramCount, 0, 5); ++j) {
            const float v = e.param[j];
            if (!std::isfinite(v) || std::fabs(v) > 1e20f) return false;
            if (v < 0 && e.kind != impsim::kResistor) return false;
        }
    }
    return true;
}

bool ValidateCircuitBytes(const uint8_t* elements, int E, const uint8_t* wires, int W) {
    // The counts bound the writes into the two fixed-size arrays below, so ValidateCircuit's own
    // test of them would come too late.
    if (E < 2 || E > impsim::kMaxElement || W < 0 || W > impsim::kMaxWires) return false;
    ImpElement e[impsim::kMaxElement];
    ImpWire w[impsim::kMaxWires];
    for (int i = 0; i < E; ++i) DecodeElement(elements + size_t(i) * kElementBytes, e[i]);
    for (int i = 0; i < W; ++i) DecodeWire(wires + size_t(i) * kWireBytes, w[i]);
    return ValidateCircuit(e, E, w, W);
}
