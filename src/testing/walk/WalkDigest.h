#pragma once
// A digest of what a document holds: both parameter sets, their texts, the six arrays, the
// plot state and the file lists. What only draws, lists or reads leaves it as it was.
#include <string>

#include "app/EcDoc.h"

namespace Walk {

struct DocDigest {
    EcParamBlock setup{}, data{};
    std::string texts;
    uint64_t arrays[6] = {};
    std::string plot;
    std::string lists;

    static DocDigest Of(const CEcDoc& d);
    // What differs, named; empty when nothing does. The axis limits the drawn axes hand back
    // to the parameter sets are no change of the document.
    std::string Differences(const DocDigest& after) const;
};

}  // namespace Walk
