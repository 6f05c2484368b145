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

// One row per technique id, in id order: short and long name, the polarographic and the
// stripping variant's names, which variants apply; the names a macro accepts (plain,
// polarographic, stripping, a second plain one); list category, place in the offered list,
// help topic, what the signal's integral and derivative are, the listing's processing step
// and its data columns; the display forms the graph options offer and the read-out's texts;
// how the eight-channel run log lays out its points and which segments a baseline offers.
// clang-format off
const TechniqueRow kRows[TechniqueId::kCount] = {
    // TechniqueId::Cv
    {"CV", "Cyclic Voltammetry",
     nullptr, nullptr,
     "CSV", "Cyclic Stripping Voltammetry",
     V::StrippingOnly, "cv", nullptr, nullptr, nullptr,
     F::Sweep, 0, 144, S::ChargeCoulomb, "s", L::Sweep,
     D::Cv, R::Cv, M::Plain, B::Sweep},
    // TechniqueId::Lsv
    {"LSV", "Linear Sweep Voltammetry",
     nullptr, nullptr,
     "LSSV", "Linear Sweep Stripping Voltammetry",
     V::StrippingOnly, "lsv", nullptr, "lssv", nullptr,
     F::Sweep, 1, 163, S::ChargeCoulomb, "s", L::Sweep,
     D::Lsv, R::Lsv, M::Plain, B::None},
    // TechniqueId::Staircase
    {"SCV", "Staircase Voltammetry",
     "SCP", "Sampled Current Polarography",
     "SCSV", "Staircase Stripping Voltammetry",
     V::PolarographicFirst, "scv", "scp", "scsv", nullptr,
     F::StepPulse, -1, 234, S::ChargeVoltAmpere, "", L::Other,
     D::Cv, R::Other, M::Plain, B::None},
    // TechniqueId::Tafel
    {"TAFEL", "Tafel Plot",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "tafel", nullptr, nullptr, nullptr,
     F::Sweep, 2, 252, S::Other, "V", L::Tafel,
     D::Tafel, R::Tafel, M::Plain, B::None},
    // TechniqueId::Ca
    {"CA", "Chronoamperometry",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "ca", nullptr, nullptr, nullptr,
     F::StepPulse, 3, 138, S::ChargeCoulomb, "s", L::Chronoamperometry,
     D::Ca, R::Chronoamperometry, M::Plain, B::None},
    // TechniqueId::Cc
    {"CC", "Chronocoulometry",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "cc", nullptr, nullptr, nullptr,
     F::StepPulse, 4, 139, S::Other, "s", L::Chronocoulometry,
     D::Cc, R::Chronocoulometry, M::Plain, B::None},
    // TechniqueId::Dpv
    {"DPV", "Differential Pulse Voltammetry",
     "DPP", "Differential Pulse Polarography",
     "DPSV", "Differential Pulse Stripping Voltammetry",
     V::PolarographicFirst, "dpv", "dpp", "dpsv", nullptr,
     F::StepPulse, -1, 148, S::ChargeVoltAmpere, "", L::Other,
     D::PulseChannels, R::Other, M::Plain, B::None},
    // TechniqueId::Npv
    {"NPV", "Normal Pulse Voltammetry",
     "NPP", "Normal Pulse Polarography",
     "NPSV", "Normal Pulse Stripping Voltammetry",
     V::PolarographicFirst, "npv", "npp", "npsv", nullptr,
     F::StepPulse, -1, 173, S::ChargeVoltAmpere, "", L::Other,
     D::PulseChannels, R::Other, M::Plain, B::None},
    // TechniqueId::Swv
    {"SWV", "Square Wave Voltammetry",
     nullptr, nullptr,
     "SWSV", "Square Wave Stripping Voltammetry",
     V::StrippingOnly, "swv", nullptr, "swsv", nullptr,
     F::StepPulse, -1, 250, S::ChargeVoltAmpere, "", L::Other,
     D::Swv, R::Other, M::ThreeSection, B::DifferenceForwardReverse},
    // TechniqueId::Acv
    {"ACV", "A.C. Voltammetry",
     "ACP", "A.C. Polarography",
     "ACSV", "A.C. Stripping Voltammetry",
     V::PolarographicFirst, "acv", "acp", "acsv", nullptr,
     F::Ac, -1, 134, S::ChargeVoltAmpere, "", L::Other,
     D::Acv, R::Acv, M::ThreeSection, B::None},
    // TechniqueId::SecondHarmonicAcv
    {"SHACV", "2nd Harmonic A.C. Voltammetry",
     "SHACP", "2nd Harmonic A.C. Polarography",
     "SHACSV", "2nd Harmonic A.C. Stripping Voltammetry",
     V::PolarographicFirst, "shacv", "shacp", "shacsv", nullptr,
     F::Ac, -1, 237, S::ChargeVoltAmpere, "", L::Other,
     D::SecondHarmonicAcv, R::Other, M::ThreeSection, B::None},
    // TechniqueId::AmperometricIt
    {"i-t", "Amperometric i-t Curve",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "i-t", nullptr, nullptr, "echrg",
     F::TimeBased, -1, 253, S::ChargeCoulomb, "", L::Other,
     D::AmperometricIt, R::AmperometricIt, M::Averaged, B::None},
    // TechniqueId::Be
    {"BE", "Bulk Electrolysis with Coulometry",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "be", nullptr, nullptr, nullptr,
     F::TimeBased, 5, 136, S::Other, "s", L::BulkElectrolysis,
     D::Be, R::BulkElectrolysis, M::Plain, B::None},
    // TechniqueId::Hmv
    {"HMV", "Hydrodynamic Modulation Voltammetry",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "hmv", nullptr, nullptr, nullptr,
     F::Other, -1, 155, S::Other, "", L::Other,
     D::None, R::Other, M::Plain, B::None},
    // TechniqueId::Impedance
    {"IMP", "A.C. Impedance",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "imp", nullptr, nullptr, nullptr,
     F::Ac, 6, 156, S::Other, "", L::ImpedanceFrequency,
     D::ImpedanceFrequency, R::ImpedanceFrequency, M::Plain, B::None},
    // TechniqueId::Cp
    {"CP", "Chronopotentiometry",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "cp", nullptr, nullptr, nullptr,
     F::Galvanostatic, -1, 150, S::Other, "", L::Other,
     D::Cp, R::Cp, M::Averaged, B::None},
    // TechniqueId::Psa
    {"PSA", "Potentiometric Stripping Analysis",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "psa", nullptr, nullptr, nullptr,
     F::Galvanostatic, -1, 225, S::TimeSeconds, "", L::Other,
     D::Psa, R::OpenCircuit, M::Averaged, B::None},
    // TechniqueId::ImpedanceTime
    {"IMPT", "Impedance - Time",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "impt", nullptr, nullptr, nullptr,
     F::Ac, 7, 133, S::Other, "", L::ImpedanceTime,
     D::ImpedanceTime, R::ImpedanceTime, M::Plain, B::None},
    // TechniqueId::Dpa
    {"DPA", "Differential Pulse Amperometry",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "dpa", nullptr, nullptr, nullptr,
     F::TimeBased, -1, 194, S::Other, "", L::Other,
     D::Dpa, R::TimeCurrent, M::TwoSection, B::ForwardReverse},
    // TechniqueId::Tpa
    {"TPA", "Triple Pulse Amperometry",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "tpa", nullptr, nullptr, nullptr,
     F::TimeBased, -1, 217, S::Other, "", L::Other,
     D::PulseChannels, R::Tpa, M::Averaged, B::None},
    // TechniqueId::Ddpa
    {"DDPA", "Double Differential Pulse Amperometry",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "ddpa", nullptr, nullptr, nullptr,
     F::TimeBased, -1, 191, S::Other, "", L::Other,
     D::Ddpa, R::TimeCurrent, M::Plain, B::None},
    // TechniqueId::CpCurrentRamp
    {"CPCR", "Chronopotentiometry with Current Ramp",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "cpcr", nullptr, nullptr, nullptr,
     F::Galvanostatic, -1, 186, S::Other, "", L::Other,
     D::CpCurrentRamp, R::PotentialTime, M::Averaged, B::None},
    // TechniqueId::Dnpv
    {"DNPV", "Differential Normal Pulse Voltammetry",
     "DNPP", "Differential Normal Pulse Polarography",
     "DNPSV", "Differential Normal Pulse Stripping Voltammetry",
     V::PolarographicFirst, "dnpv", "dnpp", "dnpsv", nullptr,
     F::StepPulse, -1, 193, S::ChargeVoltAmpere, "", L::Other,
     D::PulseChannels, R::Other, M::Plain, B::None},
    // TechniqueId::ProbeImage
    {"SECM", "Scanning Electrochemical Microscope",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "secm", nullptr, nullptr, nullptr,
     F::Specialty, -1, 298, S::Other, "", L::Other,
     D::ProbeImage, R::Other, M::Plain, B::None},
    // TechniqueId::ProbeApproach
    {"PAC", "Probe Approach Curve",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "pac", nullptr, nullptr, nullptr,
     F::Specialty, -1, 303, S::Other, "", L::Other,
     D::PulseChannels, R::ProbeApproach, M::Plain, B::None},
    // TechniqueId::ProbeScan
    {"PSC", "Probe Scan Curve",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "psc", nullptr, nullptr, nullptr,
     F::Specialty, -1, 327, S::Other, "", L::Other,
     D::ProbeScan, R::ProbeScan, M::Plain, B::None},
    // TechniqueId::Ocpt
    {"OCPT", "Open Circuit Potential - Time",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "ocpt", nullptr, nullptr, nullptr,
     F::TimeBased, 9, 341, S::Other, "s", L::OpenCircuit,
     D::Ocpt, R::OpenCircuit, M::Averaged, B::None},
    // TechniqueId::SweepStep
    {"SSF", "Sweep-Step Functions",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "ssf", nullptr, nullptr, nullptr,
     F::TimeBased, -1, 343, S::Other, "", L::Other,
     D::SweepStep, R::SweepStep, M::Plain, B::SweepStep},
    // TechniqueId::ImpedancePotential
    {"IMPE", "Impedance - Potential",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "impe", nullptr, nullptr, nullptr,
     F::Ac, 8, 352, S::Other, "", L::ImpedancePotential,
     D::ImpedancePotential, R::ImpedancePotential, M::Plain, B::None},
    // TechniqueId::MultiStep
    {"STEP", "Multi-Potential Steps",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "step", nullptr, nullptr, nullptr,
     F::StepPulse, -1, 361, S::Other, "", L::Other,
     D::MultiStep, R::MultiStep, M::Plain, B::None},
    // TechniqueId::Qcm
    {"QCM", "Quartz Crystal Microbalance",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "qcm", nullptr, nullptr, nullptr,
     F::Specialty, -1, 376, S::Other, "", L::Other,
     D::Qcm, R::Qcm, M::Plain, B::None},
    // TechniqueId::SpecialStep
    {"SSTEP", "Special Step Functions",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "sstep", nullptr, nullptr, nullptr,
     F::Other, -1, 0, S::Other, "", L::Other,
     D::SpecialStep, R::Other, M::Plain, B::None},
    // TechniqueId::MultiCurrentStep
    {"ISTEP", "Multi-Current Steps",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "istep", nullptr, nullptr, nullptr,
     F::Galvanostatic, -1, 512, S::Other, "", L::Other,
     D::MultiCurrentStep, R::MultiCurrentStep, M::Averaged, B::None},
    // TechniqueId::Ipad
    {"IPAD", "Integrated Pulse Amperometric Detection",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "ipad", nullptr, nullptr, nullptr,
     F::TimeBased, -1, 515, S::Other, "", L::Other,
     D::None, R::TimeCurrent, M::Averaged, B::None},
    // TechniqueId::SurfacePatterning
    {"SPC", "Surface Patterned Conditioning",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, nullptr, nullptr, nullptr, nullptr,
     F::Specialty, -1, 542, S::Other, "", L::Other,
     D::None, R::Other, M::Plain, B::None},
    // TechniqueId::SquareWaveGenerator
    {"SWG", "Square Wave Generator",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "swg", nullptr, nullptr, nullptr,
     F::Other, -1, 0, S::Other, "", L::Other,
     D::None, R::Other, M::Plain, B::None},
    // TechniqueId::CpSonic
    {"SONIC", "CP with Sonic",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "sonic", nullptr, nullptr, nullptr,
     F::Other, -1, 0, S::Other, "", L::Other,
     D::None, R::Other, M::Plain, B::None},
    // TechniqueId::Noise
    {"ECN", "Electrochemical Noise Measurement",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "ecn", nullptr, nullptr, nullptr,
     F::Other, -1, 667, S::Other, "", L::Other,
     D::Noise, R::Noise, M::Plain, B::None},
    // TechniqueId::Sampling
    {"SMPL", "Sampling Scheme",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "smpl", nullptr, nullptr, nullptr,
     F::Other, -1, 728, S::Other, "", L::Other,
     D::None, R::FineTimeCurrent, M::Plain, B::None},
    // TechniqueId::SurfaceInterrogation
    {"SISECM", "Surface Interrogration SECM",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "sisecm", nullptr, nullptr, nullptr,
     F::Specialty, -1, 761, S::Other, "", L::Other,
     D::SurfaceInterrogation, R::SurfaceInterrogation, M::Plain, B::None},
    // TechniqueId::Lvdt
    {"LVDT", "Linear Variable Differential Transformer",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, nullptr, nullptr, nullptr, nullptr,
     F::Other, -1, 0, S::Other, "", L::Other,
     D::Lvdt, R::Lvdt, M::Plain, B::None},
    // TechniqueId::FtAcv
    {"FTACV", "FT A.C. Voltammetry",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "ftacv", nullptr, nullptr, nullptr,
     F::Ac, -1, 784, S::Other, "", L::Other,
     D::FtAcv, R::Other, M::Plain, B::None},
    // TechniqueId::ZProbe
    {"ZCCC", "Z Probe Constant Current Control",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "zccc", nullptr, nullptr, nullptr,
     F::Specialty, -1, 796, S::Other, "", L::Other,
     D::ZProbe, R::Other, M::Plain, B::None},
    // TechniqueId::CpChargeDischarge
    {"CP", "Chronopotentiometry",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "ichrg", nullptr, nullptr, nullptr,
     F::Galvanostatic, -1, 0, S::Other, "", L::Other,
     D::CpChargeDischarge, R::PotentialTime, M::Averaged, B::None},
    // TechniqueId::AcAmperometry
    {"ACTB", "AC Amperometry",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "actb", nullptr, nullptr, nullptr,
     F::Ac, -1, 888, S::Other, "", L::Other,
     D::None, R::FineTimeCurrent, M::Plain, B::None},
    // TechniqueId::Gitt
    {"GITT", "Galvanostatic Intermittent Titration Technique",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "gitt", nullptr, nullptr, nullptr,
     F::Galvanostatic, -1, 0, S::Other, "", L::Other,
     D::None, R::PotentialTime, M::Averaged, B::None},
    // TechniqueId::Pitt
    {"PITT", "Potentiostatic Intermittent Titration Technique",
     nullptr, nullptr,
     nullptr, nullptr,
     V::None, "pitt", nullptr, nullptr, nullptr,
     F::StepPulse, -1, 0, S::Other, "", L::Other,
     D::Pitt, R::Pitt, M::TwoSection, B::None},
};
// clang-format on

const TechniqueRow kNeutral = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, V::None,
                               nullptr, nullptr, nullptr, nullptr, F::Other, -1, 0, S::Other, "",
                               L::Other, D::None, R::Other, M::Plain, B::None};

}  // namespace

const TechniqueRow& TechniqueCatalogue::Row(int id) {
    if (id < 0 || id >= TechniqueId::kCount) return kNeutral;
    return kRows[id];
}

bool TechniqueCatalogue::IsOffered(int id) {
    return Row(id).listPosition >= 0;
}

int TechniqueCatalogue::OfferedAt(int position) {
    if (position < 0) return -1;  // -1 marks the rows that are not offered
    for (int id = 0; id < TechniqueId::kCount; ++id)
        if (kRows[id].listPosition == position) return id;
    return -1;
}
