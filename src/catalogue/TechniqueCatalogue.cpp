/*
 * Keeps one constant table of technique settings, indexed by technique id, and answers lookups in
 * both directions. Row turns an id into its settings and IsOffered reads a row through it, while
 * OfferedAt searches the other way, from a position in the offered list back to an id. An id
 * outside the table gets a shared neutral row, and a position that no row holds gets -1. The order
 * of the rows has to follow the ids, since the names in the comments above them are not checked by
 * the compiler. Nothing here changes the table, so calls may come in any order.
 */
#include "catalogue/TechniqueCatalogue.h"

namespace {

using F = TechniqueFamily;
using L = ListColumns;
using S = SignalUnits;
using V = NameVariants;
using D = DisplayForms;
using R = ReadoutKind;
using M = ChannelLogLayout;
using B = BaselineSegments;

// One row per technique id, in id order, each field named (TechniqueRow says what each is;
// a field left out keeps the neutral value given there).
// clang-format off
const TechniqueRow kRows[TechniqueId::kCount] = {
    // TechniqueId::Cv
    {.shortName = "CV", .longName = "Cyclic Voltammetry", .stripShort = "CSV",
     .stripLong = "Cyclic Stripping Voltammetry", .variants = V::StrippingOnly, .macroName = "cv",
     .family = F::Sweep, .listPosition = 0, .helpTopic = 144, .signal = S::ChargeCoulomb,
     .listStepUnit = "s", .listColumns = L::Sweep, .displayForms = D::Cv, .readout = R::Cv,
     .baseline = B::Sweep},
    // TechniqueId::Lsv
    {.shortName = "LSV", .longName = "Linear Sweep Voltammetry", .stripShort = "LSSV",
     .stripLong = "Linear Sweep Stripping Voltammetry", .variants = V::StrippingOnly,
     .macroName = "lsv", .macroStripName = "lssv", .family = F::Sweep, .listPosition = 1,
     .helpTopic = 163, .signal = S::ChargeCoulomb, .listStepUnit = "s", .listColumns = L::Sweep,
     .displayForms = D::Lsv, .readout = R::Lsv},
    // TechniqueId::Staircase
    {.shortName = "SCV", .longName = "Staircase Voltammetry", .polShort = "SCP",
     .polLong = "Sampled Current Polarography", .stripShort = "SCSV",
     .stripLong = "Staircase Stripping Voltammetry", .variants = V::PolarographicFirst,
     .macroName = "scv", .macroPolName = "scp", .macroStripName = "scsv", .family = F::StepPulse,
     .helpTopic = 234, .signal = S::ChargeVoltAmpere, .displayForms = D::Cv},
    // TechniqueId::Tafel
    {.shortName = "TAFEL", .longName = "Tafel Plot", .macroName = "tafel", .family = F::Sweep,
     .listPosition = 2, .helpTopic = 252, .listStepUnit = "V", .listColumns = L::Tafel,
     .displayForms = D::Tafel, .readout = R::Tafel},
    // TechniqueId::Ca
    {.shortName = "CA", .longName = "Chronoamperometry", .macroName = "ca",
     .family = F::StepPulse, .listPosition = 3, .helpTopic = 138, .signal = S::ChargeCoulomb,
     .listStepUnit = "s", .listColumns = L::Chronoamperometry, .displayForms = D::Ca,
     .readout = R::Chronoamperometry},
    // TechniqueId::Cc
    {.shortName = "CC", .longName = "Chronocoulometry", .macroName = "cc", .family = F::StepPulse,
     .listPosition = 4, .helpTopic = 139, .listStepUnit = "s", .listColumns = L::Chronocoulometry,
     .displayForms = D::Cc, .readout = R::Chronocoulometry},
    // TechniqueId::Dpv
    {.shortName = "DPV", .longName = "Differential Pulse Voltammetry", .polShort = "DPP",
     .polLong = "Differential Pulse Polarography", .stripShort = "DPSV",
     .stripLong = "Differential Pulse Stripping Voltammetry", .variants = V::PolarographicFirst,
     .macroName = "dpv", .macroPolName = "dpp", .macroStripName = "dpsv", .family = F::StepPulse,
     .helpTopic = 148, .signal = S::ChargeVoltAmpere, .displayForms = D::PulseChannels},
    // TechniqueId::Npv
    {.shortName = "NPV", .longName = "Normal Pulse Voltammetry", .polShort = "NPP",
     .polLong = "Normal Pulse Polarography", .stripShort = "NPSV",
     .stripLong = "Normal Pulse Stripping Voltammetry", .variants = V::PolarographicFirst,
     .macroName = "npv", .macroPolName = "npp", .macroStripName = "npsv", .family = F::StepPulse,
     .helpTopic = 173, .signal = S::ChargeVoltAmpere, .displayForms = D::PulseChannels},
    // TechniqueId::Swv
    {.shortName = "SWV", .longName = "Square Wave Voltammetry", .stripShort = "SWSV",
     .stripLong = "Square Wave Stripping Voltammetry", .variants = V::StrippingOnly,
     .macroName = "swv", .macroStripName = "swsv", .family = F::StepPulse, .helpTopic = 250,
     .signal = S::ChargeVoltAmpere, .displayForms = D::Swv, .channelLog = M::ThreeSection,
     .baseline = B::DifferenceForwardReverse},
    // TechniqueId::Acv
    {.shortName = "ACV", .longName = "A.C. Voltammetry", .polShort = "ACP",
     .polLong = "A.C. Polarography", .stripShort = "ACSV",
     .stripLong = "A.C. Stripping Voltammetry", .variants = V::PolarographicFirst,
     .macroName = "acv", .macroPolName = "acp", .macroStripName = "acsv", .family = F::Ac,
     .helpTopic = 134, .signal = S::ChargeVoltAmpere, .displayForms = D::Acv, .readout = R::Acv,
     .channelLog = M::ThreeSection},
    // TechniqueId::SecondHarmonicAcv
    {.shortName = "SHACV", .longName = "2nd Harmonic A.C. Voltammetry", .polShort = "SHACP",
     .polLong = "2nd Harmonic A.C. Polarography", .stripShort = "SHACSV",
     .stripLong = "2nd Harmonic A.C. Stripping Voltammetry", .variants = V::PolarographicFirst,
     .macroName = "shacv", .macroPolName = "shacp", .macroStripName = "shacsv", .family = F::Ac,
     .helpTopic = 237, .signal = S::ChargeVoltAmpere, .displayForms = D::SecondHarmonicAcv,
     .channelLog = M::ThreeSection},
    // TechniqueId::AmperometricIt
    {.shortName = "i-t", .longName = "Amperometric i-t Curve", .macroName = "i-t",
     .macroAlias = "echrg", .family = F::TimeBased, .helpTopic = 253, .signal = S::ChargeCoulomb,
     .displayForms = D::AmperometricIt, .readout = R::AmperometricIt, .channelLog = M::Averaged},
    // TechniqueId::Be
    {.shortName = "BE", .longName = "Bulk Electrolysis with Coulometry", .macroName = "be",
     .family = F::TimeBased, .listPosition = 5, .helpTopic = 136, .listStepUnit = "s",
     .listColumns = L::BulkElectrolysis, .displayForms = D::Be, .readout = R::BulkElectrolysis},
    // TechniqueId::Hmv
    {.shortName = "HMV", .longName = "Hydrodynamic Modulation Voltammetry", .macroName = "hmv",
     .helpTopic = 155},
    // TechniqueId::Impedance
    {.shortName = "IMP", .longName = "A.C. Impedance", .macroName = "imp", .family = F::Ac,
     .listPosition = 6, .helpTopic = 156, .listColumns = L::ImpedanceFrequency,
     .displayForms = D::ImpedanceFrequency, .readout = R::ImpedanceFrequency},
    // TechniqueId::Cp
    {.shortName = "CP", .longName = "Chronopotentiometry", .macroName = "cp",
     .family = F::Galvanostatic, .helpTopic = 150, .displayForms = D::Cp, .readout = R::Cp,
     .channelLog = M::Averaged},
    // TechniqueId::Psa
    {.shortName = "PSA", .longName = "Potentiometric Stripping Analysis", .macroName = "psa",
     .family = F::Galvanostatic, .helpTopic = 225, .signal = S::TimeSeconds,
     .displayForms = D::Psa, .readout = R::OpenCircuit, .channelLog = M::Averaged},
    // TechniqueId::ImpedanceTime
    {.shortName = "IMPT", .longName = "Impedance - Time", .macroName = "impt", .family = F::Ac,
     .listPosition = 7, .helpTopic = 133, .listStepUnit = "s", .listColumns = L::ImpedanceTime,
     .displayForms = D::ImpedanceTime, .readout = R::ImpedanceTime},
    // TechniqueId::Dpa
    {.shortName = "DPA", .longName = "Differential Pulse Amperometry", .macroName = "dpa",
     .family = F::TimeBased, .helpTopic = 194, .displayForms = D::Dpa, .readout = R::TimeCurrent,
     .channelLog = M::TwoSection, .baseline = B::ForwardReverse},
    // TechniqueId::Tpa
    {.shortName = "TPA", .longName = "Triple Pulse Amperometry", .macroName = "tpa",
     .family = F::TimeBased, .helpTopic = 217, .displayForms = D::PulseChannels,
     .readout = R::Tpa, .channelLog = M::Averaged},
    // TechniqueId::Ddpa
    {.shortName = "DDPA", .longName = "Double Differential Pulse Amperometry",
     .macroName = "ddpa", .family = F::TimeBased, .helpTopic = 191, .displayForms = D::Ddpa,
     .readout = R::TimeCurrent},
    // TechniqueId::CpCurrentRamp
    {.shortName = "CPCR", .longName = "Chronopotentiometry with Current Ramp",
     .macroName = "cpcr", .family = F::Galvanostatic, .helpTopic = 186,
     .displayForms = D::CpCurrentRamp, .readout = R::PotentialTime, .channelLog = M::Averaged},
    // TechniqueId::Dnpv
    {.shortName = "DNPV", .longName = "Differential Normal Pulse Voltammetry", .polShort = "DNPP",
     .polLong = "Differential Normal Pulse Polarography", .stripShort = "DNPSV",
     .stripLong = "Differential Normal Pulse Stripping Voltammetry",
     .variants = V::PolarographicFirst, .macroName = "dnpv", .macroPolName = "dnpp",
     .macroStripName = "dnpsv", .family = F::StepPulse, .helpTopic = 193,
     .signal = S::ChargeVoltAmpere, .displayForms = D::PulseChannels},
    // TechniqueId::ProbeImage
    {.shortName = "SECM", .longName = "Scanning Electrochemical Microscope", .macroName = "secm",
     .family = F::Specialty, .helpTopic = 298, .displayForms = D::ProbeImage},
    // TechniqueId::ProbeApproach
    {.shortName = "PAC", .longName = "Probe Approach Curve", .macroName = "pac",
     .family = F::Specialty, .helpTopic = 303, .displayForms = D::PulseChannels,
     .readout = R::ProbeApproach},
    // TechniqueId::ProbeScan
    {.shortName = "PSC", .longName = "Probe Scan Curve", .macroName = "psc",
     .family = F::Specialty, .helpTopic = 327, .displayForms = D::ProbeScan,
     .readout = R::ProbeScan},
    // TechniqueId::Ocpt
    {.shortName = "OCPT", .longName = "Open Circuit Potential - Time", .macroName = "ocpt",
     .family = F::TimeBased, .listPosition = 9, .helpTopic = 341, .listStepUnit = "s",
     .listColumns = L::OpenCircuit, .displayForms = D::Ocpt, .readout = R::OpenCircuit,
     .channelLog = M::Averaged},
    // TechniqueId::SweepStep
    {.shortName = "SSF", .longName = "Sweep-Step Functions", .macroName = "ssf",
     .family = F::TimeBased, .helpTopic = 343, .displayForms = D::SweepStep,
     .readout = R::SweepStep, .baseline = B::SweepStep},
    // TechniqueId::ImpedancePotential
    {.shortName = "IMPE", .longName = "Impedance - Potential", .macroName = "impe",
     .family = F::Ac, .listPosition = 8, .helpTopic = 352, .listStepUnit = "V",
     .listColumns = L::ImpedancePotential,
     .displayForms = D::ImpedancePotential, .readout = R::ImpedancePotential},
    // TechniqueId::MultiStep
    {.shortName = "STEP", .longName = "Multi-Potential Steps", .macroName = "step",
     .family = F::StepPulse, .helpTopic = 361, .displayForms = D::MultiStep,
     .readout = R::MultiStep},
    // TechniqueId::Qcm
    {.shortName = "QCM", .longName = "Quartz Crystal Microbalance", .macroName = "qcm",
     .family = F::Specialty, .helpTopic = 376, .displayForms = D::Qcm, .readout = R::Qcm},
    // TechniqueId::SpecialStep
    {.shortName = "SSTEP", .longName = "Special Step Functions", .macroName = "sstep",
     .displayForms = D::SpecialStep},
    // TechniqueId::MultiCurrentStep
    {.shortName = "ISTEP", .longName = "Multi-Current Steps", .macroName = "istep",
     .family = F::Galvanostatic, .helpTopic = 512, .displayForms = D::MultiCurrentStep,
     .readout = R::MultiCurrentStep, .channelLog = M::Averaged},
    // TechniqueId::Ipad
    {.shortName = "IPAD", .longName = "Integrated Pulse Amperometric Detection",
     .macroName = "ipad", .family = F::TimeBased, .helpTopic = 515, .readout = R::TimeCurrent,
     .channelLog = M::Averaged},
    // TechniqueId::SurfacePatterning
    {.shortName = "SPC", .longName = "Surface Patterned Conditioning", .family = F::Specialty,
     .helpTopic = 542},
    // TechniqueId::SquareWaveGenerator
    {.shortName = "SWG", .longName = "Square Wave Generator", .macroName = "swg"},
    // TechniqueId::CpSonic
    {.shortName = "SONIC", .longName = "CP with Sonic", .macroName = "sonic"},
    // TechniqueId::Noise
    {.shortName = "ECN", .longName = "Electrochemical Noise Measurement", .macroName = "ecn",
     .helpTopic = 667, .displayForms = D::Noise, .readout = R::Noise},
    // TechniqueId::Sampling
    {.shortName = "SMPL", .longName = "Sampling Scheme", .macroName = "smpl", .helpTopic = 728,
     .readout = R::FineTimeCurrent},
    // TechniqueId::SurfaceInterrogation
    {.shortName = "SISECM", .longName = "Surface Interrogration SECM", .macroName = "sisecm",
     .family = F::Specialty, .helpTopic = 761, .displayForms = D::SurfaceInterrogation,
     .readout = R::SurfaceInterrogation},
    // TechniqueId::Lvdt
    {.shortName = "LVDT", .longName = "Linear Variable Differential Transformer",
     .displayForms = D::Lvdt, .readout = R::Lvdt},
    // TechniqueId::FtAcv
    {.shortName = "FTACV", .longName = "FT A.C. Voltammetry", .macroName = "ftacv",
     .family = F::Ac, .helpTopic = 784, .displayForms = D::FtAcv},
    // TechniqueId::ZProbe
    {.shortName = "ZCCC", .longName = "Z Probe Constant Current Control", .macroName = "zccc",
     .family = F::Specialty, .helpTopic = 796, .displayForms = D::ZProbe},
    // TechniqueId::CpChargeDischarge
    {.shortName = "CP", .longName = "Chronopotentiometry", .macroName = "ichrg",
     .family = F::Galvanostatic, .displayForms = D::CpChargeDischarge,
     .readout = R::PotentialTime, .channelLog = M::Averaged},
    // TechniqueId::AcAmperometry
    {.shortName = "ACTB", .longName = "AC Amperometry", .macroName = "actb", .family = F::Ac,
     .helpTopic = 888, .readout = R::FineTimeCurrent},
    // TechniqueId::Gitt
    {.shortName = "GITT", .longName = "Galvanostatic Intermittent Titration Technique",
     .macroName = "gitt", .family = F::Galvanostatic, .readout = R::PotentialTime,
     .channelLog = M::Averaged},
    // TechniqueId::Pitt
    {.shortName = "PITT", .longName = "Potentiostatic Intermittent Titration Technique",
     .macroName = "pitt", .family = F::StepPulse, .displayForms = D::Pitt, .readout = R::Pitt,
     .channelLog = M::TwoSection},
};
// clang-format on

const TechniqueRow kNeutral = {};

}  // namespace

// The reference is to a constant, kRows or kNeutral, so it stays valid while the program runs and
// the caller frees nothing. A technique added to TechniqueId needs its row at the same index: a
// row put in at the wrong place shifts the rows after it to the wrong ids, and one forgotten at
// the end still compiles, leaving that id with default values. Techniques are told apart by id and
// not by short name, because Cp and CpChargeDischarge share "CP" and differ in macro name, "cp"
// and "ichrg".
const TechniqueRow& TechniqueCatalogue::Row(int id) {
    // Both ends are tested before the array is touched, since reading outside kRows is undefined.
    // Valid ids run from 0 to kCount - 1, so kCount itself takes this path, as does -1, the value
    // OfferedAt gives when it finds nothing. Its result can therefore go straight into Row, but
    // the caller then sees neutral values with no sign of the miss; one that must tell the two
    // apart has to test the id first.
    if (id < 0 || id >= TechniqueId::kCount) return kNeutral;
    // The id is the array index itself; the row holds no id to compare it with. Index 0 is the Cv
    // row and index 3 is Tafel, after Lsv and Staircase. A field the row leaves out reads as its
    // default: Staircase names no list position, and Impedance names a position but no step unit.
    return kRows[id];
}

// Being offered is not a flag of its own: it follows from the row having a list position. Ten rows
// have one, from Cv at 0 to Ocpt at 9, and the same ten set listColumns, so the two fields go
// together when a technique is added to the list. An id outside the table gives false, because Row
// answers with kNeutral, whose position is the same default as in the rows that leave it out.
bool TechniqueCatalogue::IsOffered(int id) {
    // The comparison has to let 0 through, since Cv holds position 0 and a plain greater-than
    // would drop it. Staircase keeps the default of -1 and fails the test.
    return Row(id).listPosition >= 0;
}

// List order and id order differ: position 8 is ImpedancePotential and position 9 is Ocpt, though
// Ocpt's row comes first in the table. The positions run from 0 to 9 with no gap and no repeat, so
// a caller can count up from 0 until it gets -1. A gap would end such a count early, and a
// position used twice would hide the later row.
int TechniqueCatalogue::OfferedAt(int position) {
    // Without this test a position of -1 would match the first row that has none, Staircase, and
    // the search would return its id as if it were in the list.
    if (position < 0) return -1;  // -1 marks the rows that are not offered
    // Walks the ids upward and stops at the first match, so of two rows with the same position the
    // lower id would win. Position 2 passes over Cv at 0, Lsv at 1 and Staircase, which has none,
    // and returns the id of Tafel. The loop bounds keep id inside the table, so kRows is read
    // directly without the range check in Row.
    for (int id = 0; id < TechniqueId::kCount; ++id)
        if (kRows[id].listPosition == position) return id;
    // Reached when no row holds the position, such as 10, one past the last. The value can't be
    // mistaken for a technique, since ids start at 0, and IsOffered gives false for it.
    return -1;
}
