/*
 * Runs the given engine and hands back its result unchanged.
 */
#include "run/EcRun.h"
#include "run/RunProcedure.h"

int RunProcedure::RunEngineDefault(CEcRun& engine, DrawContext& dc) {
    return engine.Run(dc);
}
