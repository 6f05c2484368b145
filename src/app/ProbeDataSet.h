#pragma once
#include <vector>

// The finished probe image a document shows as a surface, with the view words of that
// display. Runs fill the image; the surface view reads it and writes the mirror flags back.
// None of it is stored in data files.
struct ProbeDataSet {
    static constexpr int kWidth = 512;  // values a row of the image
    int scanKind = 0;                   // 0 X-Y image, 1 X-distance image
    int mirror[3] = {0, 0, 0};          // X, Y and value direction mirrored
    int wireFrame = 0;                  // grid lines instead of filled cells
    int colour = 1;                     // coloured cells and the colour bar
    int colourScheme = 0;               // 0..5
    int impedanceQuantity = 0;          // log |Z|, phase, |Z|, Z', Z''
    std::vector<float> image;           // rows of kWidth values
    std::vector<float> image2;          // the second channel's, or Z'' beside Z'
};
