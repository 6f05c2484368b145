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
    // One circuit for every run: building one is far slower than reading a file into it, and
    // the reader either replaces what it holds or leaves it as it was.
    static const auto circuit = std::make_unique<CImpCircuit>();
    circuit->m_strFileName = FuzzInputFile(data, size);
    circuit->ReadImpFile();
    return 0;
}
