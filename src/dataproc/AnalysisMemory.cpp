/*
 * Each function returns a reference to its own static object, built at the first call and kept
 * until the program ends, so callers share one state.
 */
#include "dataproc/AnalysisMemory.h"

CalibrationMemory& CalibMemory() {
    static CalibrationMemory memory;
    return memory;
}

StdAdditionMemory& StdAddMemory() {
    static StdAdditionMemory memory;
    return memory;
}

float& AnalysisConcentration() {
    static float concentration = 0;
    return concentration;
}

ReportMemory& ReportSettings() {
    static ReportMemory memory;
    return memory;
}

TimeDepMemory& TimeDepSettings() {
    static TimeDepMemory memory;
    return memory;
}
