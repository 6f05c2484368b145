#pragma once
#include "RunCheckBench.h"

namespace runcheck {
// The A.C., FT A.C., LVDT and hydrodynamic modulation runs ("acv", "ftacv", "lvdt", "hmv").
// False for any other name.
bool RunAcTransducerCheck(const Options& o);
}  // namespace runcheck
