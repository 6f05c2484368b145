#pragma once
// What a derivation's messages told already, so that deriving the same data with the same
// choice again stays silent.
#include <string>
#include <vector>

// What the zero-current window of a sweep is found from: the data (named by the derivation's
// target, their values by the data set's generation), the points searched, the sweep limits
// the window must lie within, and the choice it was asked with (the window's "Data:" choice
// and the segments chosen beside it). The window reads its inputs from this value only, so
// the memory below cannot miss one.
struct ZeroWindowInputs {
    std::string data;
    int generation = 0;
    long points = 0;
    float lowE = 0, highE = 0;
    int dataChoice = 0;
    int firstSegment = 0, lastSegment = 0;

    bool operator==(const ZeroWindowInputs&) const = default;
};

// One message told: the inputs it was told about and its text's code.
struct DerivationMessage {
    ZeroWindowInputs inputs;
    unsigned code = 0;

    bool operator==(const DerivationMessage&) const = default;
};
using DerivationMessages = std::vector<DerivationMessage>;
