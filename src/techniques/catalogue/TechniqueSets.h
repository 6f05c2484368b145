#pragma once

// The named technique sets: the "which techniques do X" questions that are not one of a row's
// columns. A consumer asks TechniqueSets::kX.Has(id) instead of keeping its own list of ids or
// a range of them; a new technique joins a set by its name here, and the table in
// TechniqueSets_test.cpp names every technique's sets.

#include "techniques/catalogue/TechniqueSet.h"

namespace TechniqueSets {
namespace Id = TechniqueId;

// CV, LSV and Tafel: the filters and the automatic sensitivity follow the scan rate.
inline constexpr TechniqueSet kLinearSweeps{Id::Cv, Id::Lsv, Id::Tafel};

// The A.C. voltammetries: the filters follow the A.C. frequency.
inline constexpr TechniqueSet kAcVoltammetries{Id::Acv, Id::SecondHarmonicAcv};

// The pulse amperometries whose filters follow the step scale.
inline constexpr TechniqueSet kStepAmperometries{Id::Dpa, Id::Tpa};

// The probe scans whose filters follow the probe's increment time.
inline constexpr TechniqueSet kProbeScans{Id::ProbeImage, Id::ProbeScan};

// The techniques whose filter stays at one setting whatever the parameters.
inline constexpr TechniqueSet kFixedFilter{Id::SurfacePatterning, Id::Noise};

// The techniques that run with the stability capacitor on.
inline constexpr TechniqueSet kStabilityCapacitor{Id::Cp, Id::Psa, Id::CpCurrentRamp, Id::MultiCurrentStep};

// The techniques whose initial potential goes out as one offset, held to the limit.
inline constexpr TechniqueSet kOffsetInitialPotential{Id::Acv, Id::SecondHarmonicAcv, Id::Hmv, Id::Impedance, Id::ImpedanceTime, Id::Dpa, Id::Tpa, Id::Ddpa, Id::ImpedancePotential, Id::Ipad, Id::Sampling, Id::Lvdt, Id::FtAcv, Id::AcAmperometry};

// The probe techniques that hold the probe potential before the run.
inline constexpr TechniqueSet kProbePotential{Id::ProbeImage, Id::ProbeApproach, Id::ProbeScan, Id::ZProbe};

// The techniques that set their potentials in their own run loops.
inline constexpr TechniqueSet kLoopPotentials{Id::Cp, Id::CpCurrentRamp, Id::Ocpt, Id::MultiCurrentStep, Id::Noise};

// The sweeps whose stored header carries the number of sweep segments; their second channel
// is a second sweep over the same potentials, and their files give the peak parameters.
inline constexpr TechniqueSet kStoredSegmentCount{Id::Cv, Id::Lsv, Id::Staircase};

// The techniques whose eight-channel run log records carry a section marker.
inline constexpr TechniqueSet kMarkedChannelLog{Id::CpChargeDischarge};

// The techniques that store forward, reverse and difference sections per channel.
inline constexpr TechniqueSet kThreeSections{Id::Swv, Id::Acv, Id::SecondHarmonicAcv};

// The techniques whose Fourier spectrum runs over potential (per volt).
inline constexpr TechniqueSet kPerVoltSpectrum{Id::Tafel, Id::Dpv, Id::Npv, Id::Swv, Id::Acv, Id::SecondHarmonicAcv, Id::ImpedancePotential};

// The sweeps whose manual results measure one segment (Staircase with CV, LSV, Tafel).
inline constexpr TechniqueSet kSweepModes{Id::Cv, Id::Lsv, Id::Staircase, Id::Tafel};

// The known techniques that take the general graph options dialog.
inline constexpr TechniqueSet kGeneralGraphOptions{Id::Hmv, Id::Ipad, Id::SurfacePatterning, Id::SquareWaveGenerator, Id::CpSonic, Id::Sampling, Id::AcAmperometry, Id::Gitt};

// The techniques (beside CV, LSV, i-t and multi-step, which have their own limits) that cannot pause.
inline constexpr TechniqueSet kNoPauseResume{Id::Ca, Id::Cc, Id::Be, Id::Impedance, Id::Cp, Id::Psa, Id::ImpedanceTime, Id::Dpa, Id::Tpa, Id::Ddpa, Id::CpCurrentRamp, Id::ProbeImage, Id::ProbeApproach, Id::ImpedancePotential, Id::Qcm, Id::MultiCurrentStep, Id::Ipad, Id::Noise, Id::Lvdt, Id::FtAcv, Id::ZProbe, Id::CpChargeDischarge, Id::AcAmperometry, Id::Gitt, Id::Pitt};

// The techniques (beside CV and LSV) whose filter setting the user cannot change.
inline constexpr TechniqueSet kNoManualFilter{Id::Tafel, Id::Be, Id::Impedance, Id::ImpedanceTime, Id::ImpedancePotential, Id::Qcm};

// The techniques that offer the stripping mode.
inline constexpr TechniqueSet kStrippingMode{Id::Cv, Id::Lsv, Id::Staircase, Id::Dpv, Id::Npv, Id::Swv, Id::Acv, Id::SecondHarmonicAcv, Id::Psa, Id::Dnpv};

// The techniques that offer the semilog plot.
inline constexpr TechniqueSet kSemilogPlot{Id::Cv, Id::Lsv, Id::Staircase, Id::Dpv, Id::Npv, Id::Swv, Id::Acv, Id::SecondHarmonicAcv, Id::Hmv, Id::Dnpv};

// The techniques without manual results.
inline constexpr TechniqueSet kNoManualResults{Id::Be, Id::ImpedanceTime, Id::ProbeImage, Id::ProbeApproach, Id::ProbeScan, Id::Ocpt, Id::ImpedancePotential, Id::Qcm, Id::SurfacePatterning, Id::CpSonic, Id::Noise, Id::Lvdt, Id::FtAcv, Id::ZProbe, Id::AcAmperometry, Id::Pitt};

// The techniques whose manual results need the third segment selection.
inline constexpr TechniqueSet kManualResultsThirdSegment{Id::Cp, Id::Psa, Id::CpCurrentRamp, Id::MultiCurrentStep, Id::CpChargeDischarge, Id::Gitt};

// The techniques without a peak definition.
inline constexpr TechniqueSet kNoPeakDefinition{Id::Tafel, Id::Ca, Id::Cc, Id::Be, Id::Impedance, Id::Cp, Id::ImpedanceTime, Id::CpCurrentRamp, Id::ProbeImage, Id::ProbeApproach, Id::ProbeScan, Id::ImpedancePotential, Id::Qcm, Id::MultiCurrentStep, Id::SurfacePatterning, Id::CpSonic, Id::Noise, Id::Lvdt, Id::FtAcv, Id::ZProbe, Id::CpChargeDischarge, Id::AcAmperometry, Id::Gitt, Id::Pitt};

// The techniques without baseline fitting.
inline constexpr TechniqueSet kNoBaselineFitting{Id::Tafel, Id::Ca, Id::AmperometricIt, Id::Be, Id::Impedance, Id::Cp, Id::ImpedanceTime, Id::Dpa, Id::Tpa, Id::Ddpa, Id::CpCurrentRamp, Id::ProbeImage, Id::ProbeApproach, Id::ProbeScan, Id::ImpedancePotential, Id::MultiCurrentStep, Id::Ipad, Id::SurfacePatterning, Id::CpSonic, Id::Lvdt, Id::FtAcv, Id::ZProbe, Id::CpChargeDischarge, Id::Gitt, Id::Pitt};
}  // namespace TechniqueSets
