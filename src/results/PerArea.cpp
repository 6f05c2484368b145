#include "results/PerArea.h"

#include "results/Derive.h"
#include "results/DisplayFields.h"
#include "techniques/catalogue/TechniqueId.h"

bool DisplayPerArea(const EcParamBlock& d) {
    if (!Disp::CurrentDensity(d) || !Derive::AreaUsable(Disp::ElectrodeArea(d))) return false;
    switch (Disp::TechniqueId(d)) {
    case TechniqueId::Cv: case TechniqueId::Lsv: case TechniqueId::Staircase:
    case TechniqueId::Tafel: return true;
    case TechniqueId::Ca: case TechniqueId::Cc: return Disp::DisplayForm(d) != 1;
    default: return false;
    }
}

std::string PerAreaUnit(const std::string& unit, bool perArea) {
    return perArea ? unit + "/cm^2" : unit;
}
