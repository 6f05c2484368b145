/*
 * Each accessor hands out one process-wide hook table, built with empty entries on its first call
 * and shared by later callers.
 */
#include "app/DocHooks.h"

PortHooks& ThePortHooks() {
    static PortHooks hooks;
    return hooks;
}

RunHooks& TheRunHooks() {
    static RunHooks hooks;
    return hooks;
}

DocDataHooks& TheDocDataHooks() {
    static DocDataHooks hooks;
    return hooks;
}

MacroHooks& TheMacroHooks() {
    static MacroHooks hooks;
    return hooks;
}

TechniqueHooks& TheTechniqueHooks() {
    static TechniqueHooks hooks;
    return hooks;
}
