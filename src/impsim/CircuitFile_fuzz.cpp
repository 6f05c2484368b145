// Fuzz target: the ".imp" circuit reader as it is, on any bytes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "impsim/ImpCircuit.h"
#include "platform/FuzzFile.h"
#include "platform/ScriptedUi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScriptedUi ui;
    ui.boxes.clear();
    auto circuit = std::make_unique<CImpCircuit>();
    circuit->m_strFileName = FuzzInputFile(data, size);
    circuit->ReadImpFile();
    return 0;
}
