#pragma once
#include <string>

// The time-based checks of qel-runcheck (it, swg, step, dpa, dpa2, tpa, ddpa, ipad, ssf, ecn): each runs its
// loop against the in-process instrument and its emulated cell on virtual time and prints its
// figures beside the closed form. -1 when `name` is none of them, else the number of figures out of range.
int RunTimeBaseCheck(const std::string& name, const std::string& csv);
