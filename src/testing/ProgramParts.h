#pragma once
// Test programs make documents as the program does: every folder's part installed before the
// first test runs (the inline variable is initialized once, at the program's start).
#include "startup/ProgramParts.h"

inline const bool g_bProgramPartsForTests = (RegisterProgramParts(), true);
