#include "results/PerArea.h"

#include "results/Derive.h"
#include "results/DisplayFields.h"

bool DisplayPerArea(const EcParamBlock& d) {
    if (!Disp::CurrentDensity(d) || !Derive::AreaUsable(Disp::ElectrodeArea(d))) return false;
    switch (Disp::TechniqueId(d)) {
    case 0: case 1: case 2: case 3: return true;
    case 4: case 5: return Disp::DisplayForm(d) != 1;
    default: return false;
    }
}

std::string PerAreaUnit(const std::string& unit, bool perArea) {
    return perArea ? unit + "/cm^2" : unit;
}
