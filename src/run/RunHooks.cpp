/*
 * Holds the hooks in function-local statics, built on first use.
 */
#include "run/RunHooks.h"

EngineHooks& RunEngineHooks() {
    static EngineHooks hooks;
    return hooks;
}

std::function<bool(CEcDoc&)>& StopFitHook() {
    static std::function<bool(CEcDoc&)> hook;
    return hook;
}
