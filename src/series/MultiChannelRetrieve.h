#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalogue/TechniqueCatalogue.h"

struct EcParamBlock;

// The multi-channel run log of the eight-channel configuration, parsed into a temporary:
// nothing here touches a document, so a short, corrupt or refused log changes nothing.
namespace mclog {

inline constexpr int kVersion = 105;
inline constexpr int kHeaderWords = 185;    // words 0..184, before the points
inline constexpr int kSegmentTechnique = TechniqueId::SweepStep;  // twelve segment lengths follow

// How a technique's points are laid out in the log: its catalogue row says.
using Family = ChannelLogLayout;
Family FamilyOf(int technique);

struct Header {
    int32_t word[kHeaderWords] = {};  // raw, as int32 (floats are reinterpreted by Real)
    int version = 0, technique = 0;
    int channels = 0;  // bit c set: channel c+1 recorded
    int layout = 0;    // 0 interleaved, 1 channel after channel
    int headerPoints = 0;
    int segmentLength[12] = {};
    int segmentBoundary[12] = {};  // running sums of the lengths
    size_t pointsOffset = 0;  // byte where the points start
    float Real(int w) const;
};

// False when the log is shorter than its header (and, for the segment technique, its twelve
// lengths): such a log holds no data.
bool ParseHeader(const uint8_t* data, size_t size, Header& out);

// The data set made from the points: x and eight channel arrays of `capacity` values each.
struct Points {
    std::vector<float> x;
    std::vector<float> y[8];
    int n = 0;  // points actually stored, never past what the arrays hold
};

// Reads the points after the header into `out`, bounded by the arrays' capacity L (the
// three-section family by L/3 per section, the two-section one by L/2).
void ReadPoints(const uint8_t* data, size_t size, const Header& h, long capacity, Points& out);

// Writes the header's fields into a setup set (the technique's defaults already applied):
// date, mode words, channel flags, sensitivities, header words and the parameter table,
// the later position of a field standing where it has two; the segment technique's
// boundaries and the sweeps' segment count too. The technique id is the caller's.
void ApplyHeader(const Header& h, EcParamBlock& s);

}  // namespace mclog

class CEcDoc;

// The multi-channel run log made the document's data set, as the run left it.
void RetrieveMultiChannel(CEcDoc& doc);
