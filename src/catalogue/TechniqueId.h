#pragma once

// The technique numbers as the instrument, the data files and the macros know them. Code that
// means one technique names it here; what a technique has or does is its catalogue row.
// A namespace of int constants rather than an enum class: the ids travel as plain ints in the
// parameter block, the files and the wire, and compare with them directly.
namespace TechniqueId {
inline constexpr int Cv = 0;
inline constexpr int Lsv = 1;
inline constexpr int Staircase = 2;
inline constexpr int Tafel = 3;
inline constexpr int Ca = 4;
inline constexpr int Cc = 5;
inline constexpr int Dpv = 6;
inline constexpr int Npv = 7;
inline constexpr int Swv = 8;
inline constexpr int Acv = 9;
inline constexpr int SecondHarmonicAcv = 10;
inline constexpr int AmperometricIt = 11;
inline constexpr int Be = 12;
inline constexpr int Hmv = 13;
inline constexpr int Impedance = 14;
inline constexpr int Cp = 15;
inline constexpr int Psa = 16;
inline constexpr int ImpedanceTime = 17;
inline constexpr int Dpa = 18;
inline constexpr int Tpa = 19;
inline constexpr int Ddpa = 20;
inline constexpr int CpCurrentRamp = 21;
inline constexpr int Dnpv = 22;
inline constexpr int ProbeImage = 23;
inline constexpr int ProbeApproach = 24;
inline constexpr int ProbeScan = 25;
inline constexpr int Ocpt = 26;
inline constexpr int SweepStep = 27;
inline constexpr int ImpedancePotential = 28;
inline constexpr int MultiStep = 29;
inline constexpr int Qcm = 30;
inline constexpr int SpecialStep = 31;
inline constexpr int MultiCurrentStep = 32;
inline constexpr int Ipad = 33;
inline constexpr int SurfacePatterning = 34;
inline constexpr int SquareWaveGenerator = 35;
inline constexpr int CpSonic = 36;
inline constexpr int Noise = 37;
inline constexpr int Sampling = 38;
inline constexpr int SurfaceInterrogation = 39;
inline constexpr int Lvdt = 40;
inline constexpr int FtAcv = 41;
inline constexpr int ZProbe = 42;
inline constexpr int CpChargeDischarge = 43;
inline constexpr int AcAmperometry = 44;
inline constexpr int Gitt = 45;
inline constexpr int Pitt = 46;

inline constexpr int kCount = 47;

// Whether a number read from outside names a technique at all.
inline constexpr bool IsKnown(int id) { return id >= Cv && id < kCount; }
}  // namespace TechniqueId
