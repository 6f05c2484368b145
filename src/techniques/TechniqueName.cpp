#include "techniques/TechniqueName.h"

#include <strings.h>

#include <cstddef>

namespace {

enum class Variants { None, StrippingOnly, PolarographicFirst };

struct NameRow {
    const char* shortName;
    const char* longName;
    const char* polShort;  // nullptr: no polarographic variant
    const char* polLong;
    const char* stripShort;  // nullptr: no stripping variant
    const char* stripLong;
    Variants variants;
};

// One row per technique id, in id order.
const NameRow kNames[CTechniqueName::kCount] = {
    {"CV", "Cyclic Voltammetry", nullptr, nullptr, "CSV", "Cyclic Stripping Voltammetry",
     Variants::StrippingOnly},
    {"LSV", "Linear Sweep Voltammetry", nullptr, nullptr, "LSSV",
     "Linear Sweep Stripping Voltammetry", Variants::StrippingOnly},
    {"SCV", "Staircase Voltammetry", "SCP", "Sampled Current Polarography", "SCSV",
     "Staircase Stripping Voltammetry", Variants::PolarographicFirst},
    {"TAFEL", "Tafel Plot", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"CA", "Chronoamperometry", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"CC", "Chronocoulometry", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"DPV", "Differential Pulse Voltammetry", "DPP", "Differential Pulse Polarography", "DPSV",
     "Differential Pulse Stripping Voltammetry", Variants::PolarographicFirst},
    {"NPV", "Normal Pulse Voltammetry", "NPP", "Normal Pulse Polarography", "NPSV",
     "Normal Pulse Stripping Voltammetry", Variants::PolarographicFirst},
    {"SWV", "Square Wave Voltammetry", nullptr, nullptr, "SWSV",
     "Square Wave Stripping Voltammetry", Variants::StrippingOnly},
    {"ACV", "A.C. Voltammetry", "ACP", "A.C. Polarography", "ACSV", "A.C. Stripping Voltammetry",
     Variants::PolarographicFirst},
    {"SHACV", "2nd Harmonic A.C. Voltammetry", "SHACP", "2nd Harmonic A.C. Polarography", "SHACSV",
     "2nd Harmonic A.C. Stripping Voltammetry", Variants::PolarographicFirst},
    {"i-t", "Amperometric i-t Curve", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"BE", "Bulk Electrolysis with Coulometry", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"HMV", "Hydrodynamic Modulation Voltammetry", nullptr, nullptr, nullptr, nullptr,
     Variants::None},
    {"IMP", "A.C. Impedance", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"CP", "Chronopotentiometry", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"PSA", "Potentiometric Stripping Analysis", nullptr, nullptr, nullptr, nullptr,
     Variants::None},
    {"IMPT", "Impedance - Time", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"DPA", "Differential Pulse Amperometry", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"TPA", "Triple Pulse Amperometry", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"DDPA", "Double Differential Pulse Amperometry", nullptr, nullptr, nullptr, nullptr,
     Variants::None},
    {"CPCR", "Chronopotentiometry with Current Ramp", nullptr, nullptr, nullptr, nullptr,
     Variants::None},
    {"DNPV", "Differential Normal Pulse Voltammetry", "DNPP",
     "Differential Normal Pulse Polarography", "DNPSV",
     "Differential Normal Pulse Stripping Voltammetry", Variants::PolarographicFirst},
    {"SECM", "Scanning Electrochemical Microscope", nullptr, nullptr, nullptr, nullptr,
     Variants::None},
    {"PAC", "Probe Approach Curve", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"PSC", "Probe Scan Curve", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"OCPT", "Open Circuit Potential - Time", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"SSF", "Sweep-Step Functions", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"IMPE", "Impedance - Potential", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"STEP", "Multi-Potential Steps", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"QCM", "Quartz Crystal Microbalance", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"SSTEP", "Special Step Functions", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"ISTEP", "Multi-Current Steps", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"IPAD", "Integrated Pulse Amperometric Detection", nullptr, nullptr, nullptr, nullptr,
     Variants::None},
    {"SPC", "Surface Patterned Conditioning", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"SWG", "Square Wave Generator", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"SONIC", "CP with Sonic", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"ECN", "Electrochemical Noise Measurement", nullptr, nullptr, nullptr, nullptr,
     Variants::None},
    {"SMPL", "Sampling Scheme", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"SISECM", "Surface Interrogration SECM", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"LVDT", "Linear Variable Differential Transformer", nullptr, nullptr, nullptr, nullptr,
     Variants::None},
    {"FTACV", "FT A.C. Voltammetry", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"ZCCC", "Z Probe Constant Current Control", nullptr, nullptr, nullptr, nullptr,
     Variants::None},
    {"CP", "Chronopotentiometry", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"ACTB", "AC Amperometry", nullptr, nullptr, nullptr, nullptr, Variants::None},
    {"GITT", "Galvanostatic Intermittent Titration Technique", nullptr, nullptr, nullptr, nullptr,
     Variants::None},
    {"PITT", "Potentiostatic Intermittent Titration Technique", nullptr, nullptr, nullptr, nullptr,
     Variants::None},
};

enum class Flag { None, Polarographic, Stripping };

struct ParseRow {
    const char* name;
    int id;
    Flag flag;
};

// Every accepted name is distinct, so a single whole-string lookup gives the same answer as
// trying them in turn. "spc", "lvdt" and the stripping "csv" are deliberately not accepted.
const ParseRow kParse[] = {
    {"cv", 0, Flag::None},
    {"lsv", 1, Flag::None},
    {"lssv", 1, Flag::Stripping},
    {"scv", 2, Flag::None},
    {"scp", 2, Flag::Polarographic},
    {"scsv", 2, Flag::Stripping},
    {"tafel", 3, Flag::None},
    {"ca", 4, Flag::None},
    {"cc", 5, Flag::None},
    {"dpv", 6, Flag::None},
    {"dpp", 6, Flag::Polarographic},
    {"dpsv", 6, Flag::Stripping},
    {"npv", 7, Flag::None},
    {"npp", 7, Flag::Polarographic},
    {"npsv", 7, Flag::Stripping},
    {"swv", 8, Flag::None},
    {"swsv", 8, Flag::Stripping},
    {"acv", 9, Flag::None},
    {"acp", 9, Flag::Polarographic},
    {"acsv", 9, Flag::Stripping},
    {"shacv", 10, Flag::None},
    {"shacp", 10, Flag::Polarographic},
    {"shacsv", 10, Flag::Stripping},
    {"ftacv", 41, Flag::None},
    {"i-t", 11, Flag::None},
    {"be", 12, Flag::None},
    {"hmv", 13, Flag::None},
    {"imp", 14, Flag::None},
    {"impt", 17, Flag::None},
    {"impe", 28, Flag::None},
    {"cp", 15, Flag::None},
    {"istep", 32, Flag::None},
    {"cpcr", 21, Flag::None},
    {"psa", 16, Flag::None},
    {"ssf", 27, Flag::None},
    {"step", 29, Flag::None},
    {"sstep", 31, Flag::None},
    {"sonic", 36, Flag::None},
    {"swg", 35, Flag::None},
    {"ecn", 37, Flag::None},
    {"ocpt", 26, Flag::None},
    {"dpa", 18, Flag::None},
    {"ddpa", 20, Flag::None},
    {"tpa", 19, Flag::None},
    {"ipad", 33, Flag::None},
    {"psc", 25, Flag::None},
    {"pac", 24, Flag::None},
    {"sisecm", 39, Flag::None},
    {"secm", 23, Flag::None},
    {"qcm", 30, Flag::None},
    {"smpl", 38, Flag::None},
    {"zccc", 42, Flag::None},
    {"ichrg", 43, Flag::None},
    {"echrg", 11, Flag::None},
    {"actb", 44, Flag::None},
    {"gitt", 45, Flag::None},
    {"pitt", 46, Flag::None},
    {"dnpv", 22, Flag::None},
    {"dnpp", 22, Flag::Polarographic},
    {"dnpsv", 22, Flag::Stripping},
};

}  // namespace

void CTechniqueName::LoadNames() {
    if (m_nTechnique < 0 || m_nTechnique >= kCount) return;
    const NameRow& r = kNames[m_nTechnique];
    const char* s = r.shortName;
    const char* l = r.longName;
    if (r.variants == Variants::PolarographicFirst && m_bPolarographic) {
        s = r.polShort;
        l = r.polLong;
    } else if (r.variants != Variants::None && m_bStripping) {
        s = r.stripShort;
        l = r.stripLong;
    }
    m_strShortName = s;
    m_strLongName = l;
}

int CTechniqueName::ParseShortName() {
    m_bPolarographic = 0;
    m_bStripping = 0;
    for (const ParseRow& p : kParse) {
        if (strcasecmp(m_strShortName.c_str(), p.name) != 0) continue;
        // A name with an embedded NUL must not match on its prefix.
        if (m_strShortName.size() != std::char_traits<char>::length(p.name)) continue;
        m_nTechnique = p.id;
        if (p.flag == Flag::Polarographic) m_bPolarographic = 1;
        if (p.flag == Flag::Stripping) m_bStripping = 1;
        return 1;
    }
    return 0;
}
