// Fuzz target: the configuration file. Any input either loads, with its damaged settings
// repaired, or is refused; either way every setting afterwards passes the range checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ConfigFile.h"
#include "app/ConfigRepair.h"
#include "app/DisplayFields.h"
#include "app/EcParamBlock.h"
#include "app/Globals.h"
#include "app/testing/ConfigDocStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetGlobalsForTests();
    ConfigDocStore store;
    const ConfigDocFields f = store.Fields();

    if (ReadConfigBytes(std::vector<uint8_t>(data, data + size), f)) RepairConfigValues(f);
    if (!RepairConfigValues(f).empty()) std::abort();  // a setting escaped the checks
    const std::vector<uint8_t> written = ConfigBytes(f);
    if (ReadConfigBytes(written, f) != 1 || !RepairConfigValues(f).empty()) std::abort();
    return 0;
}
