#pragma once
// The walker's own reader of a data file's bytes, from the format's description alone: the
// header's counts, the few parameters the walker's model keeps, the note and the arrays. After
// an Open the model takes what the file holds from here, so that a reader that changes a value
// on the way into the document differs from the model.
#include <cstdint>
#include <string>
#include <vector>

#include "testing/walk/WalkWorld.h"

namespace Walk {

struct BinFile {
    bool ok = false;
    std::string why;  // when not ok
    uint32_t flags = 0;
    int32_t technique = -1, pointCount = 0;
    uint32_t nx = 0, ny = 0, na = 0;
    int32_t currentDensity = 0, displayForm = 0, dataChoice = 0, segFrom = 0, segTo = 0;
    int32_t smoothed = 0;  // the stored values were smoothed
    float segments = 0, area = 0;
    // The net half-order of time of the processing behind the stored values (a derivative -2,
    // an integral +2), where the file's chain word gives it.
    bool chainKnown = false;
    int chainOrder = 0;
    RunParams params;  // the fields the walker's RunParams name
    std::string note;  // as UTF-8 (the marks' control character kept)
    std::vector<float> x, y;
};

BinFile ReadBinFile(const std::string& path);

}  // namespace Walk
