#pragma once
#include "run/RunBuffers.h"

// The one way into a probe image: cell (ix, iy) is element iy x 512 + ix; a cell outside the
// raster reads 0 and is never written.
inline bool ProbeCellInside(int ix, int iy)
{
    return ix >= 0 && iy >= 0 && ix < RunBuffers::kProbeImageSide && iy < RunBuffers::kProbeImageSide;
}
inline float ProbeCell(const float* image, int ix, int iy)
{
    return image && ProbeCellInside(ix, iy) ? image[iy * RunBuffers::kProbeImageSide + ix] : 0.0f;
}
inline void SetProbeCell(float* image, int ix, int iy, float v)
{
    if (image && ProbeCellInside(ix, iy)) image[iy * RunBuffers::kProbeImageSide + ix] = v;
}
