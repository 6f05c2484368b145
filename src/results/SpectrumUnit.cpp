/*
 * Picks a base unit and quantity name from the technique's list columns, lets QuantityOf carry
 * them through the processing steps, and joins a unit to a name for titles.
 */
#include "results/SpectrumUnit.h"

#include "catalogue/TechniqueCatalogue.h"

std::string SpectrumUnit(int technique, const ProcessingChain& steps) {
    const TechniqueRow& row = TechniqueCatalogue::Row(technique);
    const char* base = nullptr;
    const char* name = nullptr;
    switch (row.listColumns) {
    case ListColumns::Sweep:
    case ListColumns::Tafel:
    case ListColumns::Chronoamperometry: base = "A", name = "Current"; break;
    case ListColumns::Chronocoulometry:
    case ListColumns::BulkElectrolysis: base = "C", name = "Charge"; break;
    case ListColumns::OpenCircuit: base = "V", name = "Potential"; break;
    // Returns before the null `name` and `base` can reach QuantityOf; SpectrumTitle takes the
    // empty unit as no unit.
    default: return "";
    }
    return QuantityOf(name, base, row.listStepUnit ? row.listStepUnit : "", steps, false).unit;
}

std::string SpectrumTitle(const std::string& name, const std::string& unit, bool log) {
    if (!log) return unit.empty() ? name : name + "/" + unit;
    return "log (" + (unit.empty() ? name : name + "/" + unit) + ")";
}
