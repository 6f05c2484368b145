#pragma once

// The named technique sets: the "which techniques do X" questions that are not one of a row's
// columns. A consumer asks TechniqueSets::kX.Has(id) instead of keeping its own list of ids or
// a range of them; a new technique joins a set by its name here, and the table in
// TechniqueSets_test.cpp names every technique's sets.

#include "catalogue/TechniqueSet.h"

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

// The sweeps whose stored header carries the number of sweep segments: they are shown, smoothed
// and retrieved segment by segment, their second channel is a second sweep over the same
// potentials (its own curve and axis choice), and their files give the peak parameters.
inline constexpr TechniqueSet kStoredSegmentCount{Id::Cv, Id::Lsv, Id::Staircase};

// The sweeps that turn at the vertex potentials: the display, the peak search and the results
// take the segments the user selects, and the second channel is drawn as a curve of its own.
inline constexpr TechniqueSet kSelectedSegments{Id::Cv, Id::Staircase};

// The sweeps processed one segment at a time: a resampled potential axis turns at the
// vertices, a point edit's segment is held to the segment count, and the baseline takes the
// first selected segment alone.
inline constexpr TechniqueSet kSegmentProcessing{Id::Cv, Id::Staircase, Id::Tafel};

// The techniques whose current can be shown per electrode area.
inline constexpr TechniqueSet kCurrentDensity{Id::Cv, Id::Lsv, Id::Staircase, Id::Tafel, Id::Ca, Id::Cc};

// The techniques whose X axis is potential: its labels take potential steps.
inline constexpr TechniqueSet kPotentialAxisScale{Id::Cv, Id::Lsv, Id::Staircase, Id::Tafel, Id::Dpv, Id::Npv, Id::Swv, Id::Acv, Id::SecondHarmonicAcv, Id::Hmv, Id::Dnpv, Id::SweepStep, Id::ImpedancePotential, Id::SurfaceInterrogation};

// The techniques whose files the peak measurement reads.
inline constexpr TechniqueSet kFileMeasurement{Id::Cv, Id::Lsv, Id::Staircase, Id::Dpv, Id::Npv, Id::Swv, Id::Acv, Id::SecondHarmonicAcv, Id::Hmv, Id::Dnpv};

// The techniques whose Y axis keeps the user's direction whatever the current convention.
inline constexpr TechniqueSet kUserYAxisDirection{Id::Tafel, Id::Cc, Id::Impedance, Id::ImpedanceTime, Id::ProbeImage, Id::ImpedancePotential, Id::MultiStep, Id::SpecialStep, Id::SurfacePatterning, Id::SquareWaveGenerator, Id::CpSonic, Id::Lvdt, Id::ZProbe, Id::AcAmperometry};

// The techniques that measure impedance: they drive the sine generator (reset after the run),
// transform their records in the second arrays, run at the impedance current range, and store
// the real and the imaginary part as two halves.
inline constexpr TechniqueSet kImpedanceMeasurement{Id::Impedance, Id::ImpedanceTime, Id::ImpedancePotential};

// The techniques whose potential the instrument does not hold: the cell goes off after the run
// and the electrode connection is not checked before it.
inline constexpr TechniqueSet kCellOffAtRest{Id::Cp, Id::Psa, Id::CpCurrentRamp, Id::Ocpt, Id::MultiCurrentStep};

// The pulse voltammetries timed by a pulse width within a pulse period: the time scale and the
// filters follow the width, and the run lasts a period per potential step.
inline constexpr TechniqueSet kPulseWidthTiming{Id::Dpv, Id::Npv, Id::Dnpv};

// The sweeps whose fourth filter, and third filter's start, follow the scan rate (not Tafel's).
inline constexpr TechniqueSet kScanRateFourthFilter{Id::Cv, Id::Lsv};

// The techniques whose time scale follows the second sample interval.
inline constexpr TechniqueSet kSampleIntervalTimeScale{Id::Ca, Id::Cc, Id::AmperometricIt, Id::Be, Id::Cp, Id::CpCurrentRamp, Id::MultiStep, Id::MultiCurrentStep, Id::ZProbe, Id::Gitt};

// The probe techniques whose time scale follows the increment time.
inline constexpr TechniqueSet kIncrementTimeScale{Id::ProbeImage, Id::ProbeApproach, Id::ProbeScan};

// The techniques whose first channel always runs at the middle range without extra stages.
inline constexpr TechniqueSet kMiddleRange{Id::Impedance, Id::Cp, Id::Psa, Id::ImpedanceTime, Id::CpCurrentRamp, Id::ImpedancePotential, Id::Qcm, Id::MultiCurrentStep, Id::Gitt};

// The techniques whose base filter follows the sample interval (in 0.1 us).
inline constexpr TechniqueSet kSampleIntervalBaseFilter{Id::Ca, Id::Cc, Id::AmperometricIt, Id::Ocpt};

// The techniques whose base filter stays open (index 1).
inline constexpr TechniqueSet kOpenBaseFilter{Id::Impedance, Id::Psa, Id::ImpedanceTime, Id::ImpedancePotential, Id::Qcm};

// The galvanostatic techniques whose base filter follows the sample interval (in 3 us).
inline constexpr TechniqueSet kSlowSampleIntervalBaseFilter{Id::Cp, Id::CpCurrentRamp, Id::MultiCurrentStep, Id::CpSonic, Id::Gitt};

// The techniques whose filters start open under automatic sensitivity.
inline constexpr TechniqueSet kAutoSensitivityOpenFilter{Id::Acv, Id::SecondHarmonicAcv, Id::Be};

// The techniques whose filters start open whatever the parameters.
inline constexpr TechniqueSet kOpenFilterStart{Id::Impedance, Id::Cp, Id::Psa, Id::ImpedanceTime, Id::CpCurrentRamp, Id::ImpedancePotential, Id::MultiCurrentStep, Id::Gitt};

// The techniques whose filters start from the second sample interval.
inline constexpr TechniqueSet kSampleIntervalFilterStart{Id::AmperometricIt, Id::MultiStep};

// The staircase sweeps, timed by a step period: the time scale, the base filter and the run
// duration follow the period, and the Fourier spectrum's axis counts periods.
inline constexpr TechniqueSet kStepPeriodTiming{Id::Staircase};

// The sweeps held to the staircase generator's span (CEcRun::ScvSpanLimit).
inline constexpr TechniqueSet kStaircaseSpan{Id::Staircase};

// The sweeps whose records put the increment onto the steps the staircase generator makes.
inline constexpr TechniqueSet kStaircaseIncrement{Id::Staircase};

// The sweeps whose records put the step period onto the millisecond grid.
inline constexpr TechniqueSet kStepPeriodGrid{Id::Staircase};

// The sweeps whose records keep the sampling width within the step period.
inline constexpr TechniqueSet kSamplingWithinPeriod{Id::Staircase};

// The techniques whose Fourier spectrum runs over time (per second).
inline constexpr TechniqueSet kPerSecondSpectrum{Id::Cv, Id::Lsv, Id::Staircase, Id::Ca, Id::Cc, Id::AmperometricIt, Id::Be, Id::ImpedanceTime, Id::Sampling, Id::FtAcv, Id::AcAmperometry};

// The techniques whose listing gives the pulse voltammetries' columns.
inline constexpr TechniqueSet kPulseListColumns{Id::Staircase, Id::Dpv, Id::Npv, Id::Hmv, Id::Dnpv};

// The potential scans whose stored plot's X axis always follows the potential-axis convention.
inline constexpr TechniqueSet kConventionalPotentialAxis{Id::Staircase, Id::Dpv, Id::Npv, Id::Swv, Id::Acv, Id::SecondHarmonicAcv, Id::Hmv, Id::Dnpv, Id::ImpedancePotential};

// The techniques whose first display form plots the stored Y values as they are (unless shown
// per area or as a spectrum).
inline constexpr TechniqueSet kStoredFirstForm{Id::Cv, Id::Lsv, Id::Staircase, Id::Ca, Id::Cc, Id::Be, Id::Ocpt};

// The techniques whose live plot's X axis follows the potential-axis convention.
inline constexpr TechniqueSet kLivePotentialAxis{Id::Cv, Id::Lsv, Id::Staircase, Id::Tafel, Id::Dpv, Id::Npv, Id::Swv, Id::Acv, Id::SecondHarmonicAcv, Id::Hmv, Id::Dnpv, Id::ImpedancePotential, Id::SurfaceInterrogation, Id::FtAcv};

// The techniques whose live plot's Y axis follows the current convention.
inline constexpr TechniqueSet kLiveCurrentAxis{Id::Cv, Id::Lsv, Id::Staircase, Id::Ca, Id::Dpv, Id::Npv, Id::Swv, Id::Acv, Id::SecondHarmonicAcv, Id::AmperometricIt, Id::Be, Id::Hmv, Id::Cp, Id::Psa, Id::ImpedanceTime, Id::Dpa, Id::Tpa, Id::Ddpa, Id::CpCurrentRamp, Id::Dnpv, Id::Ocpt, Id::ImpedancePotential, Id::MultiCurrentStep, Id::Ipad, Id::FtAcv};

// The techniques whose status line is cleared at the end of a run.
inline constexpr TechniqueSet kEndStatusCleared{Id::Cv, Id::Lsv, Id::Staircase, Id::Tafel, Id::Ca, Id::Cc, Id::Dpv, Id::Npv, Id::Swv, Id::Acv, Id::SecondHarmonicAcv, Id::AmperometricIt, Id::Impedance, Id::ImpedanceTime, Id::Dpa, Id::Tpa, Id::Ddpa, Id::Dnpv, Id::ImpedancePotential, Id::Ipad, Id::Noise, Id::FtAcv};

// The techniques whose eight-channel run log records carry a section marker.
inline constexpr TechniqueSet kMarkedChannelLog{Id::CpChargeDischarge};

// The techniques that store forward, reverse and difference sections per channel.
inline constexpr TechniqueSet kThreeSections{Id::Swv, Id::Acv, Id::SecondHarmonicAcv};

// The techniques whose Fourier spectrum runs over potential (per volt).
inline constexpr TechniqueSet kPerVoltSpectrum{Id::Tafel, Id::Dpv, Id::Npv, Id::Swv, Id::Acv, Id::SecondHarmonicAcv, Id::ImpedancePotential};

// The sweeps whose manual results and point edits measure one segment (Staircase with CV, LSV,
// Tafel); an imported one shows every segment it holds.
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

// The data processing commands each technique cannot take.
inline constexpr TechniqueSet kNoIrCompensation{Id::Tafel, Id::Be, Id::Impedance, Id::Cp, Id::Psa, Id::ImpedanceTime, Id::CpCurrentRamp, Id::Ocpt, Id::ImpedancePotential, Id::Qcm, Id::MultiCurrentStep, Id::CpSonic, Id::CpChargeDischarge, Id::Gitt};
inline constexpr TechniqueSet kNoSmoothing{Id::Be, Id::ProbeImage, Id::SurfacePatterning};
inline constexpr TechniqueSet kNoDerivatives{Id::Tafel, Id::Be, Id::Impedance, Id::ProbeImage, Id::SurfacePatterning};
inline constexpr TechniqueSet kNoIntegration{Id::Tafel, Id::Be, Id::Impedance, Id::ImpedanceTime, Id::ProbeImage, Id::ImpedancePotential, Id::SurfacePatterning, Id::Lvdt, Id::FtAcv, Id::ZProbe};
inline constexpr TechniqueSet kNoInterpolation{Id::Be, Id::Impedance, Id::ImpedanceTime, Id::ProbeImage, Id::SweepStep, Id::ImpedancePotential, Id::MultiStep, Id::SpecialStep, Id::SurfacePatterning, Id::Lvdt, Id::FtAcv, Id::ZProbe};
// Neither background subtraction nor signal averaging.
inline constexpr TechniqueSet kNoBackgroundOrAveraging{Id::ProbeImage, Id::ProbeApproach, Id::ProbeScan, Id::SurfacePatterning};
inline constexpr TechniqueSet kNoLinearBaseline{Id::Tafel, Id::Be, Id::Impedance, Id::Cp, Id::ImpedanceTime, Id::CpCurrentRamp, Id::ProbeImage, Id::ProbeApproach, Id::ProbeScan, Id::ImpedancePotential, Id::MultiCurrentStep, Id::SurfacePatterning, Id::CpSonic, Id::CpChargeDischarge, Id::Gitt, Id::Pitt};
inline constexpr TechniqueSet kNoPointRemoving{Id::Ca, Id::Cc, Id::ProbeImage, Id::SweepStep, Id::SurfacePatterning};
inline constexpr TechniqueSet kNoPointModifying{Id::SweepStep, Id::SurfacePatterning};
inline constexpr TechniqueSet kNoFourierSpectrum{Id::Impedance, Id::ImpedanceTime, Id::ProbeImage, Id::SweepStep, Id::ImpedancePotential, Id::MultiStep, Id::SpecialStep, Id::SurfacePatterning};
}  // namespace TechniqueSets
