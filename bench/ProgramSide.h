#pragma once
// The program's side of a replayed run: the program as it starts, without an instrument (the
// loops and hooks it registers, the view's size), its link on whatever port is installed, and
// a context that draws nothing.
#include "app/Globals.h"
#include "control/ControlHooks.h"
#include "impedance/ImpRunLoops.h"
#include "tools/runcheck/RunCheckBench.h"
#include "variants/loops/TimeBaseRunLoops.h"
#include "variants/loops/VariantRunLoops.h"

namespace benchreplay {

class ProgramSide : public runcheck::BenchHome {
public:
    ProgramSide()
    {
        RegisterImpedanceRunLoops();
        RegisterControlEngineHooks();
        RegisterVariantRunLoops();
        RegisterTimeBaseRunLoops();
        g_nViewWidth = 800;
        g_nViewHeight = 600;
    }
    DiscardDrawContext dc{800, 600};
};

}  // namespace benchreplay
