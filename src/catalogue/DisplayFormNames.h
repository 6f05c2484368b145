#pragma once

#include <iterator>

// The forms a data set is shown in, by name, one enum per family of techniques: each value is
// the row the form takes in Graph Options' list, which is what a data set stores as its display
// form. The rows' titles stand beside them, in the same order, for the lists and the axes; each
// list is checked against the count of its family's names. Where an auxiliary signal or the QCM
// makes a longer list, its own names follow the family's count and start where that list
// leaves the family's rows.

// Every list's first row: the quantity as it was measured, for the rules any technique shares.
inline constexpr int kFirstForm = 0;

// Data Point Modifying shows one part of the impedance alone, in a form of its own beyond the
// lists, so that an edit writes straight back (every impedance measurement).
namespace PointModifyForm {
enum : int { RealPart = 50, ImaginaryPart = 51 };
}  // namespace PointModifyForm

// Chronoamperometry and chronocoulometry: the signal against time, and against a root of time
// (Cottrell: 1 / sqrt(t); Anson: sqrt(t)).
namespace StepTimeForm {
enum : int { AgainstTime, AgainstRootTime };
}  // namespace StepTimeForm

// Chronoamperometry.
namespace CaForm {
enum : int {
    CurrentTime = StepTimeForm::AgainstTime,
    Cottrell = StepTimeForm::AgainstRootTime,
    LogCurrent,
    kCount,
    // With an auxiliary voltage.
    Voltage = Cottrell + 1,
    CurrentAndVoltage,
    kVoltageCount,
    // With the QCM, then its resistance.
    QcmFreq = Cottrell + 1,
    QcmMass,
    CurrentAndFreq,
    CurrentAndMass,
    kQcmCount,
    QcmResistance = kQcmCount,
    FreqAndResistance,
    kQcmResistanceCount
};
}  // namespace CaForm

inline constexpr const char* kCaFormTitles[] = {"Current - time", "Current - 1/sqrt(time)",
                                                "Log Current - time"};
inline constexpr const char* kCaVoltageFormTitles[] = {"Current - time", "Current - 1/sqrt(time)",
                                                       "Voltage - time",
                                                       "Current & Voltage - time"};
inline constexpr const char* kCaQcmFormTitles[] = {
    "Current - time", "Current - 1/sqrt(time)", "Freq - time", "Mass - time",
    "Current & Freq - Time", "Current & Mass - Time"};
// The QCM resistance rows that follow a QCM list against time.
inline constexpr const char* kQcmResistanceTimeTitles[] = {"Res - time", "Freq & Res - time"};
static_assert(std::size(kCaFormTitles) == CaForm::kCount);
static_assert(std::size(kCaVoltageFormTitles) == CaForm::kVoltageCount);
static_assert(std::size(kCaQcmFormTitles) == CaForm::kQcmCount);
static_assert(std::size(kQcmResistanceTimeTitles) ==
              CaForm::kQcmResistanceCount - CaForm::kQcmCount);

// Chronocoulometry.
namespace CcForm {
enum : int { Charge = StepTimeForm::AgainstTime, Anson = StepTimeForm::AgainstRootTime, kCount };
}  // namespace CcForm

inline constexpr const char* kCcFormTitles[] = {"Charge - time", "Charge - sqrt(time)"};
static_assert(std::size(kCcFormTitles) == CcForm::kCount);

// Amperometric i-t and the multi-step technique (whose voltage list is this one's); the probe
// approach curve takes its charge form.
namespace ItForm {
enum : int {
    CurrentTime,
    Charge,
    kCount,
    // With an auxiliary voltage.
    Voltage = CurrentTime + 1,
    CurrentAndVoltage,
    kVoltageCount,
    // With the QCM, then its resistance.
    QcmFreq = Charge + 1,
    QcmMass,
    CurrentAndFreq,
    ChargeAndFreq,
    CurrentAndMass,
    ChargeAndMass,
    kQcmCount,
    QcmResistance = kQcmCount,
    FreqAndResistance,
    kQcmResistanceCount
};
}  // namespace ItForm

inline constexpr const char* kItFormTitles[] = {"Current - time", "Charge - time"};
inline constexpr const char* kItVoltageFormTitles[] = {"Current - time", "Voltage - time",
                                                       "Current & Voltage - time"};
inline constexpr const char* kItQcmFormTitles[] = {
    "Current - time",        "Charge - time",         "Freq - time",
    "Mass - time",           "Current & Freq - time", "Charge & Freq - time",
    "Current & Mass - time", "Charge & Mass - time"};
static_assert(std::size(kItFormTitles) == ItForm::kCount);
static_assert(std::size(kItVoltageFormTitles) == ItForm::kVoltageCount);
static_assert(std::size(kItQcmFormTitles) == ItForm::kQcmCount);
static_assert(std::size(kQcmResistanceTimeTitles) ==
              ItForm::kQcmResistanceCount - ItForm::kQcmCount);

// Bulk electrolysis with coulometry.
namespace BeForm {
enum : int { Charge, CurrentTime, LogCurrent, kCount };
}  // namespace BeForm

inline constexpr const char* kBeFormTitles[] = {"Charge - time", "Current - time",
                                                "log(current) - time"};
static_assert(std::size(kBeFormTitles) == BeForm::kCount);

// The Tafel plot.
namespace TafelForm {
enum : int { LogCurrentAgainstE, EAgainstLogCurrent, CurrentAgainstE, kCount };
}  // namespace TafelForm

inline constexpr const char* kTafelFormTitles[] = {"Log i - E", "E - log i", "i - E"};
static_assert(std::size(kTafelFormTitles) == TafelForm::kCount);

// Linear sweep voltammetry alone lists its choices as data choices; two of them show forms of
// their own, beyond every list. A technique chosen anew starts it at the form after the first.
namespace LsvForm {
enum : int { Start = kFirstForm + 1, Power = 10, EAgainstLogCurrent = 11 };
}  // namespace LsvForm

// Square wave voltammetry: difference, forward and reverse currents.
namespace SwvForm {
enum : int {
    Difference,
    Sum,
    Forward,
    Reverse,
    ForwardAndReverse,
    ForwardReverseAndDifference,
    ForwardReverseAndSum,
    kCount
};
}  // namespace SwvForm

inline constexpr const char* kSwvFormTitles[] = {"Difference",        "Summation",
                                                 "Forward",           "Reverse",
                                                 "Forward & Reverse", "For, Rev & Diff",
                                                 "For, Rev & Sum"};
static_assert(std::size(kSwvFormTitles) == SwvForm::kCount);

// A.C. voltammetry; the second harmonic lists the first three rows.
namespace AcvForm {
enum : int {
    AbsoluteCurrent,
    PhaseSelective,
    Phase,
    kSecondHarmonicCount,
    Capacitance = kSecondHarmonicCount,
    Resistance,
    kCount,
    // With the QCM.
    QcmFreq = kCount,
    QcmResistance,
    CurrentAndFreq,
    kQcmCount
};
}  // namespace AcvForm

inline constexpr const char* kAcvFormTitles[] = {"Absolute Current", "Phase Selective",
                                                 "Phase -  E", "Capacitance", "Resistance"};
inline constexpr const char* kAcvQcmFormTitles[] = {"QCM Freq", "QCM Resistance",
                                                    "Abs i and QCM F"};
static_assert(std::size(kAcvFormTitles) == AcvForm::kCount);
static_assert(std::size(kAcvQcmFormTitles) == AcvForm::kQcmCount - AcvForm::kCount);

// Differential pulse amperometry.
namespace DpaForm {
enum : int { Difference, Forward, Reverse, ForwardAndReverse, kCount };
}  // namespace DpaForm

inline constexpr const char* kDpaFormTitles[] = {"Difference", "Forward", "Reverse",
                                                 "Forward & Reverse"};
static_assert(std::size(kDpaFormTitles) == DpaForm::kCount);

// Double differential pulse amperometry: two differences, each from a forward and a reverse.
namespace DdpaForm {
enum : int {
    Difference1,
    Difference2,
    BothDifferences,
    Forward1,
    Reverse1,
    ForwardAndReverse1,
    Forward2,
    Reverse2,
    ForwardAndReverse2,
    BothForwardsAndReverses,
    kCount
};
}  // namespace DdpaForm

inline constexpr const char* kDdpaFormTitles[] = {
    "Difference 1", "Difference 2",          "Difference 1 & 2", "Forward 1",
    "Reverse 1",    "Forward and Reverse 1", "Forward 2",        "Reverse 2",
    "Forward and Reverse 2", "Forward and Reverse 1 & 2"};
static_assert(std::size(kDdpaFormTitles) == DdpaForm::kCount);

// The potential against time (potential stripping, open circuit potential); every
// chronopotentiometry list begins with these rows.
namespace PotentialForm {
enum : int {
    Potential,
    DEDt,  // dE/dt - time
    DtDE,  // dt/dE - potential
    kCount,
    // With the QCM (open circuit potential), then its resistance.
    QcmFreq = kCount,
    QcmMass,
    PotentialAndFreq,
    PotentialAndMass,
    kQcmCount,
    QcmResistance = kQcmCount,
    FreqAndResistance,
    kQcmResistanceCount
};
}  // namespace PotentialForm

inline constexpr const char* kPotentialFormTitles[] = {"Potential - time", "dE/dt - time",
                                                       "dt/dE - potential"};
inline constexpr const char* kPotentialQcmFormTitles[] = {
    "Freq - time", "Mass - time", "Potential & Freq - time", "Potential & Mass - time"};
static_assert(std::size(kPotentialFormTitles) == PotentialForm::kCount);
static_assert(std::size(kPotentialQcmFormTitles) ==
              PotentialForm::kQcmCount - PotentialForm::kCount);
static_assert(std::size(kQcmResistanceTimeTitles) ==
              PotentialForm::kQcmResistanceCount - PotentialForm::kQcmCount);

// Chronopotentiometry and its charge-discharge cycles.
namespace CpForm {
enum : int {
    PotentialCapacity = PotentialForm::kCount,
    PotentialCapacityZero,
    PotentialTimeZero,
    kCount,
    // With an auxiliary current, the current applied, or a charge-discharge cycle of more than
    // one segment.
    CurrentTime = kCount,
    PotentialAndCurrent,
    // With an auxiliary voltage.
    Voltage = kCount,
    PotentialAndVoltage,
    // With the QCM, then its resistance.
    QcmFreq = kCount,
    QcmMass,
    PotentialAndFreq,
    PotentialAndMass,
    kQcmCount,
    QcmResistance = kQcmCount,
    FreqAndResistance,
    kQcmResistanceCount
};
}  // namespace CpForm

// The rows after the potential's.
inline constexpr const char* kCpFormTitles[] = {"Potential - capacity", "Potential - capacity_zero",
                                                "Potential - time_zero"};
static_assert(std::size(kCpFormTitles) == CpForm::kCount - int(PotentialForm::kCount));
static_assert(std::size(kPotentialQcmFormTitles) == CpForm::kQcmCount - CpForm::kCount);

// The multi current step technique: the potential's rows, then the auxiliary voltage.
namespace CurrentStepForm {
enum : int { Voltage = PotentialForm::kCount, PotentialAndVoltage, kVoltageCount };
}  // namespace CurrentStepForm

inline constexpr const char* kCurrentStepVoltageFormTitles[] = {"Voltage - Time",
                                                                "Potential & Voltage - Time"};
static_assert(std::size(kCurrentStepVoltageFormTitles) ==
              CurrentStepForm::kVoltageCount - int(PotentialForm::kCount));

// The quartz crystal microbalance against time, then its resistance.
namespace QcmForm {
enum : int { Freq, Mass, kCount, Resistance = kCount, FreqAndResistance, kResistanceCount };
}  // namespace QcmForm

inline constexpr const char* kQcmFormTitles[] = {"Freq  -  time", "Mass  -  time"};
static_assert(std::size(kQcmFormTitles) == QcmForm::kCount);
static_assert(std::size(kQcmResistanceTimeTitles) == QcmForm::kResistanceCount - QcmForm::kCount);

// The special step technique: up to three currents.
namespace SpecialStepForm {
enum : int { Current1, Current2, Current3, AllCurrents, kCount };
}  // namespace SpecialStepForm

inline constexpr const char* kSpecialStepFormTitles[] = {"Current 1", "Current 2", "Current 3",
                                                         "All Current"};
static_assert(std::size(kSpecialStepFormTitles) == SpecialStepForm::kCount);

// Surface interrogation: its two runs.
namespace SurfaceInterrogationForm {
enum : int { FirstRun, SecondRun, kCount };
}  // namespace SurfaceInterrogationForm

inline constexpr const char* kSurfaceInterrogationFormTitles[] = {"First Run", "Second Run"};
static_assert(std::size(kSurfaceInterrogationFormTitles) == SurfaceInterrogationForm::kCount);

// The displacement transducer and the Z probe: two quantities against time.
namespace LvdtForm {
enum : int { Distance, Voltage, kCount };
}  // namespace LvdtForm

inline constexpr const char* kLvdtFormTitles[] = {"Distance", "Voltage"};
static_assert(std::size(kLvdtFormTitles) == LvdtForm::kCount);

namespace ZProbeForm {
enum : int { ProbeCurrent, Distance, kCount };
}  // namespace ZProbeForm

inline constexpr const char* kZProbeFormTitles[] = {"Current", "Distance"};
static_assert(std::size(kZProbeFormTitles) == ZProbeForm::kCount);

// Fourier transform A.C. voltammetry: the record, its parts and six harmonics, the spectrum.
namespace FtAcvForm {
enum : int {
    Original,
    Acv,
    Dcv,
    Harmonic1,
    Harmonic1Acv,
    Harmonic2,
    Harmonic2Acv,
    Harmonic3,
    Harmonic3Acv,
    Harmonic4,
    Harmonic4Acv,
    Harmonic5,
    Harmonic5Acv,
    Harmonic6,
    Harmonic6Acv,
    Spectrum,
    kCount
};
}  // namespace FtAcvForm

inline constexpr const char* kFtAcvFormTitles[] = {
    "Original",         "ACV",          "DCV",
    "1st Harmonic",     "1st Harmonic ACV", "2nd Harmonic",
    "2nd Harmonic ACV", "3rd Harmonic", "3rd Harmonic ACV",
    "4th Harmonic",     "4th Harmonic ACV", "5th Harmonic",
    "5th Harmonic ACV", "6th Harmonic", "6th Harmonic ACV",
    "Spectrum"};
static_assert(std::size(kFtAcvFormTitles) == FtAcvForm::kCount);

// The sweep-step functions: one segment (sweeps even, steps odd), or all of a kind.
namespace SweepStepForm {
enum : int { kSegmentCount = 12, AllSweeps = kSegmentCount, AllSteps, AllSegments, kCount };
}  // namespace SweepStepForm

inline constexpr const char* kSweepStepFormTitles[] = {
    "Segment 1:  Sweep", "Segment 2:  Step", "Segment 3:  Sweep", "Segment 4:  Step",
    "Segment 5:  Sweep", "Segment 6:  Step", "Segment 7:  Sweep", "Segment 8:  Step",
    "Segment 9:  Sweep", "Segment 10: Step", "Segment 11: Sweep", "Segment 12: Step",
    "All Sweep Segments", "All Step Segments", "All Segments"};
static_assert(std::size(kSweepStepFormTitles) == SweepStepForm::kCount);

// The probe image's impedance quantity.
namespace ProbeImpedanceForm {
enum : int { LogZ, Phase, Z, ZRe, ZIm, kCount };
}  // namespace ProbeImpedanceForm

inline constexpr const char* kProbeImpedanceFormTitles[] = {"log Z", "phase", "Z", "Z'", "Z\""};
static_assert(std::size(kProbeImpedanceFormTitles) == ProbeImpedanceForm::kCount);

// How a probe image (and a surface pattern) is shown: a flat colour scale, or a surface. The
// two last surfaces are turned by the keys; the last one also tilts.
namespace ProbeViewForm {
enum : int {
    ColorScale,
    Interactive3D,
    FrontView,
    RearView,
    LeftView,
    RightView,
    TopView,
    BottomView,
    TurnedSurface,
    TiltedSurface,
    kCount
};
}  // namespace ProbeViewForm

inline constexpr const char* kProbeViewFormTitles[] = {
    "Color Scale Plot",           "Interactive 3D Graphics",
    "3D Surface Plot - Front View", "3D Surface Plot - Rear View",
    "3D Surface Plot - Left View",  "3D Surface Plot - Right View",
    "3D Surface Plot - Top View",   "3D Surface Plot - Bottom View",
    "Interactive 3D Graphics 2",  "Interactive 3D Graphics 3"};
static_assert(std::size(kProbeViewFormTitles) == ProbeViewForm::kCount);

// A.C. impedance against frequency.
namespace ImpForm {
enum : int {
    Nyquist,                // Z'' - Z'
    Bode,                   // log |Z| and the phase - log f, in two panels
    LogZ,                   // log |Z| - log f
    Phase,                  // phase - log f
    Interactive3DPlot,      // log f, Z', Z''
    LogZParts,              // log Z'' and log Z' - log f
    LogY,                   // log |Y| - log f
    Admittance,             // Y'' - Y'
    Warburg,                // Z'' and Z' - 1 / sqrt(w)
    ZReAgainstWZIm,         // Z' - w Z''
    ZReAgainstZImOverW,     // Z' - Z'' / w
    CotPhase,               // cot(phase) - sqrt(w)
    InverseWZ,              // 1 / wZ'' - 1 / wZ'
    AdmittanceOverW,        // Y'' / w - Y' / w
    Interactive3DGraphics,  // the spectrum as a surface
    kCount
};
}  // namespace ImpForm

inline constexpr const char* kImpFormTitles[] = {
    "Nyquist:   Z\"  -  Z'", "Bode: log Z & Phase  -  log freq", "log Z  -  log freq",
    "phase  -  log freq", "Interactive 3D Plot - log freq", "log Z\" & Z'  -  log freq",
    "log Y  -  log freq", "Admittance:   Y\"  -  Y'", "Warburg:   Z\" & Z'  -  1 / sqrt (w)",
    "Z'  -  w Z\"", "Z'  -  Z\" / w", "cot (phase)  -  sqrt (w)", "1 / wZ\"  -  1 / wZ'",
    "Y\" / w  -  Y' / w", "Interactive 3D Graphics"};

// A.C. impedance at one frequency against time, or against potential (which alone has the two
// Mott-Schottky forms).
namespace FixedFreqForm {
enum : int {
    LogZ,
    Phase,
    Z,
    ZRe,
    ZIm,
    ZParts,     // Z'' and Z'
    LogZParts,  // log Z'' and log Z'
    LogY,
    Y,
    YRe,
    YIm,
    YParts,     // Y'' and Y'
    LogYParts,  // log Y'' and log Y'
    Rs,         // the series resistance and capacitance
    Cs,
    Rp,         // the parallel resistance and capacitance
    Cp,
    kTimeCount,
    MottSchottkySeries = kTimeCount,  // 1 / Cs^2 - E
    MottSchottkyParallel,             // 1 / Cp^2 - E
    kPotentialCount
};
}  // namespace FixedFreqForm

inline constexpr const char* kImpTimeFormTitles[] = {
    "log Z  -  t", "phase  -  t", "Z  -  t", "Z'  -  t", "Z\"  -  t", "Z\" & Z'  -  t",
    "log (Z\" & Z')  -  t", "log Y  -  t", "Y  -  t", "Y'  -  t", "Y\"  -  t", "Y\" & Y'  -  t",
    "log (Y\" & Y')  -  t", "Rs  -  t", "Cs  -  t", "Rp  -  t", "Cp  -  t"};

inline constexpr const char* kImpPotentialFormTitles[] = {
    "log Z  -  E", "phase  -  E", "Z  -  E", "Z'  -  E", "Z\"  -  E", "Z\" & Z'  -  E",
    "log (Z\" & Z')  -  E", "log Y  -  E", "Y  -  E", "Y'  -  E", "Y\"  -  E", "Y\" & Y'  -  E",
    "log (Y\" & Y')  -  E", "Rs  -  E", "Cs  -  E", "Rp  -  E", "Cp  -  E",
    "1/(Cs*Cs)  -  E     Mott-Schottky", "1/(Cp*Cp)  -  E     Mott-Schottky"};
static_assert(std::size(kImpFormTitles) == ImpForm::kCount);
static_assert(std::size(kImpTimeFormTitles) == FixedFreqForm::kTimeCount);
static_assert(std::size(kImpPotentialFormTitles) == FixedFreqForm::kPotentialCount);
