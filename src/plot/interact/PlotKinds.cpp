#include "plot/interact/PlotKinds.h"

#include <iterator>

#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueCatalogue.h"

using Rows = std::vector<std::string>;

namespace {

// clang-format off
const Rows kTwoCurrents = {"Current 1", "Current 2", "Current 1 & 2"};
const Rows kCvVoltage = {"Current - E", "Voltage - E", "Current & Voltage - E"};
const Rows kCvQcm = {"Current - E", "Charge - E", "Freq - E", "Mass - E", "Current & Freq - E",
                     "Charge & Freq - E", "Current & Mass - E", "Charge & Mass - E"};
const Rows kCvQcmRes = {"Res - E", "Freq & Res - E"};
const Rows kLsv = {"Current - E", "Linear Pol Res", "Solar Plot", "Power - E", "E - Log(i)"};
const Rows kTafel = {"Log i - E", "E - log i", "i - E"};
const Rows kCaVoltage = {"Current - time", "Current - 1/sqrt(time)", "Voltage - time",
                         "Current & Voltage - time"};
const Rows kCaQcm = {"Current - time", "Current - 1/sqrt(time)", "Freq - time", "Mass - time",
                     "Current & Freq - Time", "Current & Mass - Time"};
const Rows kCaQcmRes = {"Res - time", "Freq & Res - time"};
const Rows kCa = {"Current - time", "Current - 1/sqrt(time)", "Log Current - time"};
const Rows kCc = {"Charge - time", "Charge - sqrt(time)"};
const Rows kBe = {"Charge - time", "Current - time", "log(current) - time"};
const Rows kImp(std::begin(kImpFormTitles), std::end(kImpFormTitles));
const Rows kImpt(std::begin(kImpTimeFormTitles), std::end(kImpTimeFormTitles));
const Rows kOcptQcm = {"Potential - time", "dE/dt - time", "dt/dE - potential", "Freq - time",
                       "Mass - time", "Potential & Freq - time", "Potential & Mass - time"};
const Rows kOcptQcmRes = {"Res - time", "Freq & Res - time"};
const Rows kOcpt = {"Potential - time", "dE/dt - time", "dt/dE - potential"};
const Rows kImpe(std::begin(kImpPotentialFormTitles), std::end(kImpPotentialFormTitles));
// Techniques the technique gate keeps out of this build; their dialogs build them all the same.
const Rows kSwv = {"Difference", "Summation", "Forward", "Reverse", "Forward & Reverse",
                   "For, Rev & Diff", "For, Rev & Sum"};
const Rows kAcv = {"Absolute Current", "Phase Selective", "Phase -  E", "Capacitance",
                   "Resistance"};
const Rows kAcvQcm = {"QCM Freq", "QCM Resistance", "Abs i and QCM F"};
const Rows kShacv = {"Absolute Current", "Phase Selective", "Phase -  E"};
const Rows kCcVoltage = {"Current - time", "Voltage - time", "Current & Voltage - time"};
const Rows kCcQcm = {"Current - time", "Charge - time", "Freq - time", "Mass - time",
                     "Current & Freq - time", "Charge & Freq - time", "Current & Mass - time",
                     "Charge & Mass - time"};
const Rows kCcQcmRes = {"Res - time", "Freq & Res - time"};
const Rows kCcOther = {"Current - time", "Charge - time"};
const Rows kCp = {"Potential - time", "dE/dt - time", "dt/dE - potential", "Potential - capacity",
                  "Potential - capacity_zero", "Potential - time_zero"};
const Rows kCpAuxCurrent = {"Current - time", "Potential & Currnt - time"};
const Rows kCpVoltage = {"Voltage - time", "Potential & Voltage - time"};
const Rows kCpQcm = {"Freq - time", "Mass - time", "Potential & Freq - time",
                     "Potential & Mass - time"};
const Rows kCpQcmRes = {"Res - time", "Freq & Res - time"};
const Rows kDpv = {"Difference", "Forward", "Reverse", "Forward & Reverse"};
const Rows kSwv2 = {"Difference 1", "Difference 2", "Difference 1 & 2", "Forward 1", "Reverse 1",
                    "Forward and Reverse 1", "Forward 2", "Reverse 2", "Forward and Reverse 2",
                    "Forward and Reverse 1 & 2"};
const Rows kCpPower = {"Potential - time", "dE/dt - time", "dt/dE - potential",
                       "Potential - Current", "Power - Current"};
const Rows kProbeViews = {"Color Scale Plot", "Interactive 3D Graphics",
                          "3D Surface Plot - Front View", "3D Surface Plot - Rear View",
                          "3D Surface Plot - Left View", "3D Surface Plot - Right View",
                          "3D Surface Plot - Top View", "3D Surface Plot - Bottom View",
                          "Interactive 3D Graphics 2", "Interactive 3D Graphics 3"};
const Rows kProbeImpedance = {"log Z", "phase", "Z", "Z'", "Z\""};
const Rows kProbeDistImp = {"log Z  -  dist", "phase  -  dist", "Z  -  dist", "Z'  -  dist",
                            "Z\"  -  dist", "Z\" & Z'  -  dist", "log (Z\" & Z')  -  dist"};
const Rows kProbeHeight = {"Height - dist", "Current  -  dist"};
const Rows kSweepStep = {"Segment 1:  Sweep", "Segment 2:  Step", "Segment 3:  Sweep",
                         "Segment 4:  Step", "Segment 5:  Sweep", "Segment 6:  Step",
                         "Segment 7:  Sweep", "Segment 8:  Step", "Segment 9:  Sweep",
                         "Segment 10: Step", "Segment 11: Sweep", "Segment 12: Step",
                         "All Sweep Segments", "All Step Segments", "All Segments"};
const Rows kQcmTime = {"Freq  -  time", "Mass  -  time"};
const Rows kQcmTimeRes = {"Res - time", "Freq & Res - time"};
const Rows kThreeCurrents = {"Current 1", "Current 2", "Current 3", "All Current"};
const Rows kCpVoltage2 = {"Voltage - Time", "Potential & Voltage - Time"};
const Rows kNoise0 = {"Current - time", "Current Spectrum"};
const Rows kNoise1 = {"Potential - time", "Potential Spectrum"};
const Rows kNoise2 = {"Current - time", "Potential - time", "Current & Voltage - time",
                      "Current Spectrum", "Potential Spectrum", "Impedance Spectrum"};
const Rows kRuns = {"First Run", "Second Run"};
const Rows kDistVolt = {"Distance", "Voltage"};
const Rows kHarmonics = {"Original", "ACV", "DCV", "1st Harmonic", "1st Harmonic ACV",
                         "2nd Harmonic", "2nd Harmonic ACV", "3rd Harmonic", "3rd Harmonic ACV",
                         "4th Harmonic", "4th Harmonic ACV", "5th Harmonic", "5th Harmonic ACV",
                         "6th Harmonic", "6th Harmonic ACV", "Spectrum"};
const Rows kCurrentDist = {"Current", "Distance"};
const Rows kCurrentPotential = {"Current - time", "Potential - time",
                                "Current & Potential - time", "Log (Current) - time"};
// clang-format on

Rows Join(Rows a, const Rows& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// CV and LSV add their blocks one after the other rather than taking the first match.
Rows CvRows(const PlotKindInputs& in, bool lsv) {
    Rows rows;
    if (!in.auxVoltage && !in.auxSignalOn) rows = in.auxCurrent ? kTwoCurrents : lsv ? kLsv : Rows{};
    if (in.auxVoltage) rows = Join(rows, kCvVoltage);
    if (in.auxSignalOn) rows = Join(Join(rows, kCvQcm), in.auxResistance ? kCvQcmRes : Rows{});
    return rows;
}

DisplayForms FormsOf(const PlotKindInputs& in) {
    return TechniqueCatalogue::Row(in.technique).displayForms;
}

}  // namespace

Rows DataListRows(const PlotKindInputs& in) {
    const bool A = in.auxCurrent, V = in.auxVoltage, Q = in.auxSignalOn, R = in.auxResistance;
    using D = DisplayForms;
    switch (FormsOf(in)) {
    case D::Cv: return CvRows(in, false);
    case D::Lsv: return CvRows(in, true);
    case D::Tafel: return kTafel;
    case D::Ca:
        if (V) return kCaVoltage;
        if (Q) return R ? Join(kCaQcm, kCaQcmRes) : kCaQcm;
        return A ? kTwoCurrents : kCa;
    case D::Cc: return kCc;
    case D::PulseChannels: return A || V ? kTwoCurrents : Rows{};
    case D::Swv: return A ? kTwoCurrents : kSwv;
    case D::Acv: return Q ? Join(kAcv, kAcvQcm) : kAcv;
    case D::SecondHarmonicAcv: return kShacv;
    case D::AmperometricIt:
        if (V) return kCcVoltage;
        if (Q) return R ? Join(kCcQcm, kCcQcmRes) : kCcQcm;
        return A ? kTwoCurrents : kCcOther;
    case D::Be: return kBe;
    case D::ImpedanceFrequency: return kImp;
    case D::Cp:
        if (A) return Join(kCp, kCpAuxCurrent);
        if (V) return Join(kCp, kCpVoltage);
        if (in.cpCurrent) return Join(kCp, {"Current - time"});
        if (Q) return Join(Join(kCp, kCpQcm), R ? kCpQcmRes : Rows{});
        return kCp;
    case D::Psa: return kOcpt;
    case D::ImpedanceTime: return kImpt;
    case D::Dpa: return A ? kTwoCurrents : kDpv;
    case D::Ddpa: return kSwv2;
    case D::CpCurrentRamp: return kCpPower;
    case D::ProbeImage:
        if (in.probeMode >= 0 && in.probeMode <= 2) return A ? kTwoCurrents : Rows{"Current 1"};
        return in.probeMode == 3 ? kProbeImpedance : Rows{};
    case D::ProbeScan:
        if (in.probeMode == 3) return kProbeDistImp;
        if (in.probeMode == 4) return kProbeHeight;
        return A ? kTwoCurrents : Rows{};
    case D::Ocpt:
        if (Q) return R ? Join(kOcptQcm, kOcptQcmRes) : kOcptQcm;
        return kOcpt;
    case D::SweepStep:
        if (V) return {};
        return A ? kTwoCurrents : kSweepStep;
    case D::ImpedancePotential: return kImpe;
    case D::MultiStep: return V ? kCcVoltage : Rows{};
    case D::Qcm: return R ? Join(kQcmTime, kQcmTimeRes) : kQcmTime;
    case D::SpecialStep: return kThreeCurrents;
    case D::MultiCurrentStep: return V ? Join(kOcpt, kCpVoltage2) : kOcpt;
    case D::Noise: return in.ocMode == 0 ? kNoise0 : in.ocMode == 1 ? kNoise1 : kNoise2;
    case D::SurfaceInterrogation: return kRuns;
    case D::Lvdt: return kDistVolt;
    case D::FtAcv: return kHarmonics;
    case D::ZProbe: return kCurrentDist;
    case D::CpChargeDischarge: return in.cdSegments > 1 ? Join(kCp, {"Current - time"}) : kCp;
    case D::Pitt: return kCurrentPotential;
    case D::None: return {};
    }
    return {};
}

Rows Data2ListRows(const PlotKindInputs& in) {
    const DisplayForms forms = FormsOf(in);
    if (forms == DisplayForms::SweepStep && in.auxVoltage) return {"Current", "voltage"};
    if (forms == DisplayForms::Acv && in.auxCurrent)
        return {"Channel 1", "Channel 2", "Channel 1 & 2"};
    return {};
}

Rows ProbeViewRows() { return kProbeViews; }

int LastPlotKind(const PlotKindInputs& in) {
    const bool A = in.auxCurrent, V = in.auxVoltage, Q = in.auxSignalOn, R = in.auxResistance;
    using D = DisplayForms;
    switch (FormsOf(in)) {
    case D::Cv: case D::Lsv:
        if (A || V) return 2;
        // The QCM list without resistance has eight rows: stepping stops at its last.
        if (Q) return R ? 9 : 7;
        return FormsOf(in) == D::Lsv ? 3 : 0;
    case D::Tafel: return 2;
    case D::Ca:
        if (V) return 3;
        if (Q) return R ? 7 : 5;
        return 1;
    case D::Cc: return 1;
    case D::PulseChannels: case D::MultiStep: return A ? 2 : 0;
    case D::Swv: return A ? 2 : 6;
    case D::Acv: return Q ? 7 : 4;
    case D::SecondHarmonicAcv: return 2;
    case D::AmperometricIt:
        if (V) return 2;
        if (Q) return R ? (A ? 2 : 1) : 7;
        return A ? 2 : 1;
    case D::Be: return 2;
    case D::ImpedanceFrequency: return ImpForm::kCount - 1;
    case D::Cp:
        if (A || V) return 7;
        if (in.cpCurrent) return 6;
        if (Q) return R ? 11 : 9;
        return 5;
    case D::Psa: return 2;
    case D::ImpedanceTime: return FixedFreqForm::kTimeCount - 1;
    case D::Dpa: return A ? 2 : 3;
    case D::Ddpa: return 9;
    case D::CpCurrentRamp: return 4;
    case D::ProbeImage:
        if (in.probeMode >= 0 && in.probeMode <= 2) return A ? 2 : 1;
        return in.probeMode == 3 ? 4 : 0;
    case D::ProbeScan:
        if (A) return 2;
        return in.probeMode == 3 ? 6 : in.probeMode == 4 ? 1 : 0;
    case D::Ocpt:
        if (Q) return R ? 8 : 6;
        return 2;
    case D::SweepStep:
        if (V) return 1;
        return A ? 2 : 14;
    case D::ImpedancePotential: return FixedFreqForm::kPotentialCount - 1;
    case D::Qcm: return R ? 3 : 1;
    case D::SpecialStep: case D::MultiCurrentStep: return 3;
    case D::Noise: return in.ocMode == 2 ? 5 : 1;
    case D::SurfaceInterrogation: case D::Lvdt: case D::ZProbe: return 1;
    case D::FtAcv: return 15;
    case D::CpChargeDischarge: return in.cdSegments > 1 ? 6 : 5;
    case D::Pitt: return 3;
    case D::None: return 0;
    }
    return 0;
}

bool ResetsKindAboveTwo(const PlotKindInputs& in) {
    const DisplayForms forms = FormsOf(in);
    if (forms == DisplayForms::ProbeScan)
        return in.auxCurrent && in.probeMode != 3 && in.probeMode != 4;
    if (forms == DisplayForms::SweepStep) return in.auxCurrent != 0;
    return forms == DisplayForms::SurfaceInterrogation;
}
