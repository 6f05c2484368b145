#include "run/EcRun.h"
#include "run/RunProcedure.h"

// Until the run sequence is in place an engine that is asked to run reports a failed run.
int RunProcedure::RunEngineDefault(CEcRun&, DrawContext&) {
    return 0;
}
