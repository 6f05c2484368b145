#pragma once
#include "app/EcParamBlock.h"

namespace Derive {
// CV Time Display puts a sweep derived by `setup` on a time axis: (Sample Interval / Scan
// Rate) * (i + 1) in place of its potentials. A spectrum keeps its frequencies, and a scan
// rate that is not positive leaves the potentials.
bool SweepShownByTime(const EcParamBlock& setup);
// Whether CV Time Display has a say over the sweep `setup` derives: a CV or LSV, not a
// spectrum, with a positive scan rate.
bool SweepTimeCanBeShown(const EcParamBlock& setup);
}  // namespace Derive
