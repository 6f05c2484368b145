#pragma once
#include <cstddef>
#include <cstdint>

// The element and wire records of a circuit: the same bytes in memory, in ".imp" circuit files
// and in the circuit that trails an impedance data file.

// One element: a terminal or a user element. Connector numbers are signed element numbers,
// +i the right connector of element i and -i its left connector.
struct ImpElement {
    char name[12];        // NUL-terminated; byte 10 is the old format's fixed marker
    int32_t kind;         // 1..10, 90 left terminal, 89 right terminal, 0 empty
    int32_t x, y;         // left connector; the right one is (x + 400, y)
    int32_t paramCount;
    float param[5];
    int32_t freeCount;    // parameters the fit may vary; 0 = not fitted
    uint8_t fixed[5];     // 1 = held at its value during the fit
    uint8_t pad[3];
    float lower[5], upper[5];
    float zRe, zIm;       // impedance at the frequency last computed
    int32_t leftCount;
    int32_t left[20];     // slot 0 unused
    int32_t rightCount;
    int32_t right[20];    // slot 0 unused
};

struct ImpPoint {
    int32_t x, y;
};

// One wire: from and to connectors, points 0..n of its orthogonal route, point 20 the end.
struct ImpWire {
    int32_t from, to;
    int32_t n;
    ImpPoint pt[21];
};

// clang-format off
static_assert(sizeof(ImpElement) == 276);
static_assert(offsetof(ImpElement, kind) == 12 && offsetof(ImpElement, x) == 16);
static_assert(offsetof(ImpElement, y) == 20 && offsetof(ImpElement, paramCount) == 24);
static_assert(offsetof(ImpElement, param) == 28 && offsetof(ImpElement, freeCount) == 48);
static_assert(offsetof(ImpElement, fixed) == 52 && offsetof(ImpElement, pad) == 57);
static_assert(offsetof(ImpElement, lower) == 60 && offsetof(ImpElement, upper) == 80);
static_assert(offsetof(ImpElement, zRe) == 100 && offsetof(ImpElement, zIm) == 104);
static_assert(offsetof(ImpElement, leftCount) == 108 && offsetof(ImpElement, left) == 112);
static_assert(offsetof(ImpElement, rightCount) == 192 && offsetof(ImpElement, right) == 196);
static_assert(sizeof(ImpWire) == 180);
static_assert(offsetof(ImpWire, to) == 4 && offsetof(ImpWire, n) == 8 && offsetof(ImpWire, pt) == 12);
// clang-format on

inline constexpr size_t kElementBytes = 276, kWireBytes = 180, kOldElementBytes = 216;

// Little-endian decoding and encoding, field by field.
void DecodeElement(const uint8_t* in, ImpElement& e);
void EncodeElement(const ImpElement& e, uint8_t* out);
void DecodeWire(const uint8_t* in, ImpWire& w);
void EncodeWire(const ImpWire& w, uint8_t* out);
// The old 216-byte element layout, converted into e: the fields it carries replace e's.
void DecodeOldElement(const uint8_t* in, ImpElement& e);

// A circuit is sound when every element and wire fits the tables: elements[0..E-1] are
// records 1..E, wires[0..W-1] records 1..W. E counts the two terminals (2..19).
bool ValidateCircuit(const ImpElement* elements, int E, const ImpWire* wires, int W);
// The same on the stored bytes (276-byte elements, 180-byte wires).
bool ValidateCircuitBytes(const uint8_t* elements, int E, const uint8_t* wires, int W);
// Puts every element position and route point onto the editor's page (0..10000 both ways), so
// the drawing's integer arithmetic stays in range whatever a file held.
void ClampToPage(ImpElement* elements, int E, ImpWire* wires, int W);
// The values of the user elements' parameters are ones an editor could hold: no magnitude
// beyond the unbounded 1e20 and, a resistor's apart, none negative.
bool ValuesMeant(const ImpElement* elements, int E);
