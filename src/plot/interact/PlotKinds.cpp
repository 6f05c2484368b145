/*
 * Turns a technique and its auxiliary channel flags into the rows of the Data lists and the
 * highest kind a double click may step to. DataListRows and LastPlotKind both branch on the
 * display form of the technique's catalogue row, but they are separate tables: neither is computed
 * from the other, so a changed list needs its limit looked at too. The limit may stop short of the
 * last row, as for chronoamperometry alone with three rows and a limit of 1. The row tables are
 * constants built during static initialization, so the list functions must not be called from
 * another file's static initializers. Callers get copies.
 */
#include "plot/interact/PlotKinds.h"

#include <iterator>

#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueCatalogue.h"

using Rows = std::vector<std::string>;

namespace {

// A list from the catalogue's titles, or from a family's rows and the rows that follow them.
template <size_t N>
Rows RowsOf(const char* const (&titles)[N]) {
    // The array length is deduced, so a title added in the catalogue lengthens the list by itself;
    // a limit written as a number in LastPlotKind does not follow.
    return Rows(std::begin(titles), std::end(titles));
}

// The first family keeps its row numbers and the second starts right after it. For open circuit
// potential with QCM, 3 potential rows and 4 QCM rows give 7, and the first QCM row is kind 3.
template <size_t N, size_t M>
Rows RowsOf(const char* const (&first)[N], const char* const (&then)[M]) {
    Rows rows = RowsOf(first);
    rows.insert(rows.end(), std::begin(then), std::end(then));
    return rows;
}

// clang-format off
const Rows kTwoCurrents = {"Current 1", "Current 2", "Current 1 & 2"};
const Rows kCvVoltage = {"Current - E", "Voltage - E", "Current & Voltage - E"};
const Rows kCvQcm = {"Current - E", "Charge - E", "Freq - E", "Mass - E", "Current & Freq - E",
                     "Charge & Freq - E", "Current & Mass - E", "Charge & Mass - E"};
// Appended after the eight rows of kCvQcm, so these become kinds 8 and 9 when no voltage block
// precedes them; the read-out table looks for the resistance at kind 8.
const Rows kCvQcmRes = {"Res - E", "Freq & Res - E"};
// Row order is meaning: the read-out table gives kind 3 of a plain LSV in watts. Stepping stops at
// that row, so the last one is chosen from the list.
const Rows kLsv = {"Current - E", "Linear Pol Res", "Solar Plot", "Power - E", "E - Log(i)"};
const Rows kTafel = RowsOf(kTafelFormTitles);
const Rows kCaVoltage = RowsOf(kCaVoltageFormTitles);
const Rows kCaQcm = RowsOf(kCaQcmFormTitles);
const Rows kQcmRes = RowsOf(kQcmResistanceTimeTitles);
const Rows kCa = RowsOf(kCaFormTitles);
const Rows kCc = RowsOf(kCcFormTitles);
const Rows kBe = RowsOf(kBeFormTitles);
const Rows kImp = RowsOf(kImpFormTitles);
const Rows kImpt = RowsOf(kImpTimeFormTitles);
const Rows kOcptQcm = RowsOf(kPotentialFormTitles, kPotentialQcmFormTitles);
const Rows kOcpt = RowsOf(kPotentialFormTitles);
const Rows kImpe = RowsOf(kImpPotentialFormTitles);
// Techniques the technique gate keeps out of this build; their dialogs build them all the same.
const Rows kSwv = RowsOf(kSwvFormTitles);
const Rows kAcv = RowsOf(kAcvFormTitles);
const Rows kAcvQcm = RowsOf(kAcvQcmFormTitles);
// Only the leading kSecondHarmonicCount titles of the A.C. voltammetry list.
const Rows kShacv(kAcvFormTitles, kAcvFormTitles + AcvForm::kSecondHarmonicCount);
// Despite their prefix, this list and the next two hold the amperometric i-t titles and are
// returned for that form, this one for multi-potential steps as well. The chronocoulometry list is
// kCc.
const Rows kCcVoltage = RowsOf(kItVoltageFormTitles);
const Rows kCcQcm = RowsOf(kItQcmFormTitles);
const Rows kCcOther = RowsOf(kItFormTitles);
const Rows kCp = RowsOf(kPotentialFormTitles, kCpFormTitles);
// Follows the six rows of kCp, so its rows become kinds 6 and 7; kCpVoltage is appended the same
// way.
const Rows kCpAuxCurrent = {"Current - time", "Potential & Currnt - time"};
const Rows kCpVoltage = {"Voltage - time", "Potential & Voltage - time"};
const Rows kCpQcm = RowsOf(kPotentialQcmFormTitles);
const Rows kDpv = RowsOf(kDpaFormTitles);
const Rows kSwv2 = RowsOf(kDdpaFormTitles);
const Rows kCpPower = {"Potential - time", "dE/dt - time", "dt/dE - potential",
                       "Potential - Current", "Power - Current"};
const Rows kProbeViews = RowsOf(kProbeViewFormTitles);
const Rows kProbeImpedance = RowsOf(kProbeImpedanceFormTitles);
const Rows kProbeDistImp = {"log Z  -  dist", "phase  -  dist", "Z  -  dist", "Z'  -  dist",
                            "Z\"  -  dist", "Z\" & Z'  -  dist", "log (Z\" & Z')  -  dist"};
const Rows kProbeHeight = {"Height - dist", "Current  -  dist"};
const Rows kSweepStep = RowsOf(kSweepStepFormTitles);
const Rows kQcmTime = RowsOf(kQcmFormTitles);
const Rows kThreeCurrents = RowsOf(kSpecialStepFormTitles);
const Rows kCpVoltage2 = RowsOf(kCurrentStepVoltageFormTitles);
const Rows kNoise0 = {"Current - time", "Current Spectrum"};
const Rows kNoise1 = {"Potential - time", "Potential Spectrum"};
const Rows kNoise2 = {"Current - time", "Potential - time", "Current & Voltage - time",
                      "Current Spectrum", "Potential Spectrum", "Impedance Spectrum"};
const Rows kRuns = RowsOf(kSurfaceInterrogationFormTitles);
const Rows kDistVolt = RowsOf(kLvdtFormTitles);
const Rows kHarmonics = RowsOf(kFtAcvFormTitles);
const Rows kCurrentDist = RowsOf(kZProbeFormTitles);
const Rows kCurrentPotential = {"Current - time", "Potential - time",
                                "Current & Potential - time", "Log (Current) - time"};
// clang-format on

Rows Join(Rows a, const Rows& b) {
    // The first list was taken by value, so appending here leaves the shared constant tables
    // unchanged.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// CV and LSV add their blocks one after the other rather than taking the first match.
Rows CvRows(const PlotKindInputs& in, bool lsv) {
    // A second current counts only when neither voltage nor QCM is on. With voltage, QCM and
    // resistance all on, the blocks add up to 3 + 8 + 2 = 13 rows and the QCM rows start at index
    // 3. A plain CV gets an empty list.
    Rows rows;
    if (!in.auxVoltage && !in.auxSignalOn) rows = in.auxCurrent ? kTwoCurrents : lsv ? kLsv : Rows{};
    if (in.auxVoltage) rows = Join(rows, kCvVoltage);
    if (in.auxSignalOn) rows = Join(Join(rows, kCvQcm), in.auxResistance ? kCvQcmRes : Rows{});
    return rows;
}

DisplayForms FormsOf(const PlotKindInputs& in) {
    // Techniques whose catalogue rows share a display form therefore share its lists and limits.
    return TechniqueCatalogue::Row(in.technique).displayForms;
}

}  // namespace

// Where several channels are on, the order of the tests decides which list wins, mostly voltage,
// then QCM, then the second current. Resistance is looked at beside QCM, except for the Qcm form,
// which needs no signal flag.
Rows DataListRows(const PlotKindInputs& in) {
    const bool A = in.auxCurrent, V = in.auxVoltage, Q = in.auxSignalOn, R = in.auxResistance;
    using D = DisplayForms;
    switch (FormsOf(in)) {
    case D::Cv: return CvRows(in, false);
    case D::Lsv: return CvRows(in, true);
    case D::Tafel: return kTafel;
    case D::Ca:
        if (V) return kCaVoltage;
        if (Q) return R ? Join(kCaQcm, kQcmRes) : kCaQcm;
        return A ? kTwoCurrents : kCa;
    case D::Cc: return kCc;
    case D::PulseChannels: return A || V ? kTwoCurrents : Rows{};
    case D::Swv: return A ? kTwoCurrents : kSwv;
    case D::Acv: return Q ? Join(kAcv, kAcvQcm) : kAcv;
    case D::SecondHarmonicAcv: return kShacv;
    case D::AmperometricIt:
        if (V) return kCcVoltage;
        if (Q) return R ? Join(kCcQcm, kQcmRes) : kCcQcm;
        return A ? kTwoCurrents : kCcOther;
    case D::Be: return kBe;
    case D::ImpedanceFrequency: return kImp;
    case D::Cp:
        // Each variant appends to kCp, so kinds 0 to 5 keep their meaning whichever channel is on.
        // The order here differs from the other forms: second current, voltage, recorded current,
        // then QCM.
        if (A) return Join(kCp, kCpAuxCurrent);
        if (V) return Join(kCp, kCpVoltage);
        if (in.cpCurrent) return Join(kCp, {"Current - time"});
        if (Q) return Join(Join(kCp, kCpQcm), R ? kQcmRes : Rows{});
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
        if (Q) return R ? Join(kOcptQcm, kQcmRes) : kOcptQcm;
        return kOcpt;
    case D::SweepStep:
        // With an auxiliary voltage the choice moves to the second list, which Data2ListRows fills
        // for this same case.
        if (V) return {};
        return A ? kTwoCurrents : kSweepStep;
    case D::ImpedancePotential: return kImpe;
    case D::MultiStep: return V ? kCcVoltage : Rows{};
    case D::Qcm: return R ? Join(kQcmTime, kQcmRes) : kQcmTime;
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
    // Reached only by a value that matches no case; the switch has no default, so compilers can
    // warn of an enumerator left out.
    return {};
}

Rows Data2ListRows(const PlotKindInputs& in) {
    const DisplayForms forms = FormsOf(in);
    // The order matters: the read-out shows the auxiliary voltage when the second selection is 1,
    // the index of "voltage".
    if (forms == DisplayForms::SweepStep && in.auxVoltage) return {"Current", "voltage"};
    if (forms == DisplayForms::Acv && in.auxCurrent)
        return {"Channel 1", "Channel 2", "Channel 1 & 2"};
    return {};
}

Rows ProbeViewRows() { return kProbeViews; }

// Gives an index, not a count: 7 means eight kinds can be stepped through. The channel tests
// follow the order of each form's own case here, so a change of priority in DataListRows has to be
// carried over by hand.
int LastPlotKind(const PlotKindInputs& in) {
    const bool A = in.auxCurrent, V = in.auxVoltage, Q = in.auxSignalOn, R = in.auxResistance;
    using D = DisplayForms;
    switch (FormsOf(in)) {
    case D::Cv: case D::Lsv:
        // Voltage keeps the limit at 2 even when QCM rows follow it in the list, as with the 11
        // rows of a CV with both.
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
        // Six potential rows and four QCM rows end at index 9; the two resistance rows take it to
        // 11.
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
    // With a second current these modes offer just the three current rows, so a stored kind above
    // 2 has no row. Probe modes 3 and 4 have lists of their own and keep their kind.
    if (forms == DisplayForms::ProbeScan)
        return in.auxCurrent && in.probeMode != 3 && in.probeMode != 4;
    if (forms == DisplayForms::SweepStep) return in.auxCurrent != 0;
    return forms == DisplayForms::SurfaceInterrogation;
}
