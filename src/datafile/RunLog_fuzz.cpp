// Fuzz target: the run-log parse of File/Retrieve for a document of 4,096 points.
#include <cstddef>
#include <cstdint>

#include "datafile/RunLogRetrieve.h"
#include "datafile/RunLogFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunLogContents log;
    if (!RunLogFromBytes(data, size, &log)) return 0;
    RetrievedRun run;
    ParseRunLog(log, EcParamBlock{}, 4096, DataFileGate, run);
    return 0;
}
