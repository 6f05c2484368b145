#pragma once
#include "RunCheckBench.h"

// The time-based checks of qel-runcheck (it, swg, step, dpa, dpa2, tpa, ddpa, ipad, ssf, ecn,
// ssf2, step2, it2, actb): each runs its loop against the in-process instrument and its
// emulated cell on virtual time and prints its figures beside the closed form. -1 when the
// check is none of them, else the number of figures out of range.
int RunTimeBaseCheck(const runcheck::Options& o);
