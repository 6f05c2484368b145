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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetGlobalsForTests();
    int flags[7] = {1, 0, 0, 1, 0, 2, 1};
    float sim[3] = {25, 0, 1};
    float a[14] = {}, b[14] = {}, c[14] = {}, d[10] = {}, e[10] = {};
    int16_t codes[10] = {}, matrix[112] = {};
    std::string mechanism;
    EcParamBlock setup{};
    Disp::Intensity(setup) = Disp::ElectrodeArea(setup) = 1;
    Disp::QcmF0(setup) = 8e6f;
    ConfigDocFields f;
    f.m_bSimShowProfile = &flags[0];
    f.m_bSimEquilibrium = &flags[1];
    f.m_bSimDimensionless = &flags[2];
    f.m_nCvSimMode = &flags[3];
    f.m_nSimSystem = &flags[4];
    f.m_nSimMechCount1 = &flags[5];
    f.m_nSimMechCount2 = &flags[6];
    f.m_fSimTemperature = &sim[0];
    f.m_fSimResistance = &sim[1];
    f.m_fSimCapacitance = &sim[2];
    f.m_fSimTableA = a;
    f.m_fSimTableB = b;
    f.m_fSimTableC = c;
    f.m_fSimTableD = d;
    f.m_fSimTableE = e;
    f.m_nSimCodes = codes;
    f.m_nSimMatrix = matrix;
    f.m_strMechanism = &mechanism;
    f.m_setup = &setup;

    if (ReadConfigBytes(std::vector<uint8_t>(data, data + size), f)) RepairConfigValues(f);
    if (!RepairConfigValues(f).empty()) std::abort();  // a setting escaped the checks
    const std::vector<uint8_t> written = ConfigBytes(f);
    if (ReadConfigBytes(written, f) != 1 || !RepairConfigValues(f).empty()) std::abort();
    return 0;
}
