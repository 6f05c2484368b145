// Display derivation of the technique ids the technique gate rejects. No data set of these
// techniques reaches a document or a record in this build; the branches keep the quantity and
// the range of each form.
#include "kernels/DataProc.h"
#include "app/DisplayFields.h"
#include "results/Derive.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "results/PerArea.h"

namespace Derive {
namespace {

// When AreaOf reports an area rule, this covers multiplication as well as division, since
// PerArea() is true for both; otherwise the values stay untouched.
void Density(const DeriveTarget& t, long from, long to) {
    if (const AreaShown area = AreaOf(t); area.PerArea()) ShowPerArea(t, from, to, area);
}

// Copies signal block `from` (at from * n) into block `to`, X and Y.
void Block(const DeriveTarget& t, long n, int from, int to) {
    // The count is the smaller of the bounds for the source and the target block, so neither end
    // of the copy runs past its limit. With n = 100, from 3 and to 1, points 300 to 399 land on
    // 100 to 199.
    const long count = std::min(Within(t, n, long(from) * n), Within(t, n, long(to) * n));
    for (long i = 0; i < count; ++i) {
        t.y[long(to) * n + i] = t.srcY[long(from) * n + i];
        t.x[long(to) * n + i] = t.srcX[long(from) * n + i];
    }
}

// Channel choice of a second working electrode: 1 the second signal, 2 both.
bool ChannelChoice(const DeriveTarget& t, long n) {
    // False means there is no second channel, and the caller goes on to its own display forms.
    // True is returned for a choice of 0 too, with the range left alone, so callers must not read
    // true as "the range was changed".
    if (!Disp::SecondChannel(*t.data)) return false;
    const int choice = Disp::DataChoice(*t.data);
    if (choice == 1) SetShown(t, n, 2 * n);
    else if (choice == 2) SetShown(t, 0, 2 * n);
    return true;
}

// Running sum of signal times sample interval, each point including its own sample, so the first
// value is srcY[0] * si and not zero. Samples 2, 3, 4 at 0.5 s give 1, 2.5, 4.5.
void Charge(const DeriveTarget& t, long n) {
    float q = 0.0f;
    const float si = t.setup->SampleInterval;
    for (long i = 0; i < n; ++i) {
        q += t.srcY[i] * si;
        t.y[i] = q;
    }
}

}  // namespace

// The technique comes from the setup set, the display form from the data set. Forms are worked out
// from srcX and srcY into x and y, so a block can be overwritten while its stored values are still
// needed. A form without a branch leaves the values as they came in and still returns true; false
// is kept for a technique that has no case here.
bool DeriveOtherTechnique(DeriveTarget& t) {
    const long n = PointsOf(t);
    EcParamBlock& d = *t.data;
    const EcParamBlock& s = *t.setup;
    const int form = Disp::DisplayForm(d);
    const float f = Disp::QcmMassFactor(Disp::QcmF0(s));
    switch (s.TechniqueId) {
    case TechniqueId::Swv: {  // square wave: difference, forward at N, reverse at 2N
        if (t.record) OverlayConversion(t, 0, 3 * n);
        if (!t.record && ChannelChoice(t, n)) {
            // The first channel fills blocks 0 to 2, so the second channel's first block is block
            // 3. ChannelChoice shows block 1, alone or together with block 0, so block 3 has to be
            // moved there.
            if (Disp::DataChoice(d) == 1) Block(t, n, 3, 1);
            else if (Disp::DataChoice(d) == 2) Block(t, n, 3, 1);
            Density(t, First(d), End(d));
            return true;
        }
        // Bounded for the block at 2n, the highest one the forms below touch, so one count serves
        // them all.
        const long m = Within(t, n, 2 * n);
        switch (form) {
        case SwvForm::Sum:
            for (long i = 0; i < m; ++i) t.y[i] = t.srcY[n + i] + t.srcY[2 * n + i];
            break;
        case SwvForm::Forward: for (long i = 0; i < m; ++i) t.y[i] = t.srcY[n + i]; break;
        case SwvForm::Reverse:
            for (long i = 0; i < m; ++i) t.y[i] = t.srcY[2 * n + i];
            // The x values are mirrored: with n = 5, point 0 takes srcX[4]. Reading from srcX
            // matters, as a reversal within one array would overwrite its second half before
            // reading it.
            for (long i = 0; i < m; ++i) t.x[i] = t.srcX[n - 1 - i];
            break;
        case SwvForm::ForwardAndReverse: SetShown(t, 0, 2 * n); break;
        case SwvForm::ForwardReverseAndDifference: SetShown(t, 0, 3 * n); break;
        case SwvForm::ForwardReverseAndSum:
            for (long i = 0; i < m; ++i) t.y[2 * n + i] = t.srcY[n + i] + t.srcY[2 * n + i];
            SetShown(t, 0, 3 * n);
            break;
        default: break;
        }
        // Scaling comes after the form has been written; a later copy from srcY would put unscaled
        // values back.
        if (!t.record) Density(t, First(d), End(d));
        return true;
    }
    case TechniqueId::AmperometricIt: case TechniqueId::MultiStep:
        if (Disp::AuxSignalRecording(s)) {
            if (form == ItForm::Voltage) SetShown(t, n, 2 * n);
            else if (form == ItForm::CurrentAndVoltage) PlotModeTwoQuantities(t);
        } else if (Disp::QcmFlag(s)) {
            const long m = Within(t, n, n);
            // Charge fills the first block and the mass loop below fills the second, so the charge
            // and mass form can run both without one disturbing the other.
            if (form == ItForm::Charge || form == ItForm::ChargeAndFreq ||
                form == ItForm::ChargeAndMass)
                Charge(t, n);
            if (form == ItForm::QcmMass || form == ItForm::CurrentAndMass ||
                form == ItForm::ChargeAndMass)
                for (long i = 0; i < m; ++i) t.y[n + i] = t.srcY[n + i] * f;
            if (form == ItForm::QcmFreq || form == ItForm::QcmMass) SetShown(t, n, 2 * n);
            // This range test relies on the order of the enumerators: the forms from
            // CurrentAndFreq to ChargeAndMass must stay contiguous and must all show two
            // quantities.
            if (form >= ItForm::CurrentAndFreq && form <= ItForm::ChargeAndMass)
                PlotModeTwoQuantities(t);
            if (form == ItForm::QcmResistance && t.third && !t.record)
                std::copy(t.third, t.third + n, t.y);
            if (form == ItForm::FreqAndResistance && t.third && !t.record) {
                // The frequency moves from the second block to the first, and the resistance takes
                // its place in the second.
                for (long i = 0; i < m; ++i) t.y[i] = t.srcY[n + i], t.y[n + i] = t.third[i];
                PlotModeTwoQuantities(t);
            }
        } else {
            // With a second channel the charge form is not integrated, because ChannelChoice has
            // already settled what is shown. Density follows Charge, so an integrated curve is
            // scaled as well.
            if (!ChannelChoice(t, n) && form == ItForm::Charge) Charge(t, n);
            Density(t, First(d), End(d));
        }
        return true;
    case TechniqueId::Cp: case TechniqueId::Psa: case TechniqueId::CpCurrentRamp:
    case TechniqueId::MultiCurrentStep: case TechniqueId::CpChargeDischarge:
        if (form == PotentialForm::DEDt || form == PotentialForm::DtDE)
            PotentialDerivative(t, n, form);
        // A record shows its second block only when its own data set has the auxiliary signal;
        // otherwise the form alone decides.
        if (s.TechniqueId == TechniqueId::MultiCurrentStep &&
            form == CurrentStepForm::Voltage &&
            (!t.record || Disp::AuxSignalRecording(d)))
            SetShown(t, n, 2 * n);
        if (s.TechniqueId == TechniqueId::MultiCurrentStep &&
            form == CurrentStepForm::PotentialAndVoltage)
            PlotModeTwoQuantities(t);
        // The second part has a point count of its own: with n = 1000 and 400 points in it, the
        // range is 1000 to 1400.
        if (s.TechniqueId == TechniqueId::CpChargeDischarge && form == CpForm::CurrentTime)
            SetShown(t, n, n + Disp::SecondPartPointCount(s));
        return true;
    case TechniqueId::Dpa: case TechniqueId::Tpa:
        if (!t.record && ChannelChoice(t, n)) {
            Density(t, First(d), End(d));
            return true;
        }
        if (s.TechniqueId == TechniqueId::Dpa) {
            const long m = Within(t, n, n);
            if (form == DpaForm::Difference)
                for (long i = 0; i < m; ++i) t.y[i] = t.srcY[i] - t.srcY[n + i];
            if (form == DpaForm::Reverse) for (long i = 0; i < m; ++i) t.y[i] = t.srcY[n + i];
            if (form == DpaForm::ForwardAndReverse) SetShown(t, 0, 2 * n);
        }
        Density(t, First(d), End(d));
        return true;
    case TechniqueId::Ddpa: {
        // Bounded for the block at 3n, the highest any form here reads, even for forms that need
        // only the first two.
        const long m = Within(t, n, 3 * n);
        switch (form) {
        case DdpaForm::Difference1:
            for (long i = 0; i < m; ++i) t.y[i] = t.srcY[i] - t.srcY[n + i];
            break;
        case DdpaForm::Difference2:
            for (long i = 0; i < m; ++i) t.y[i] = t.srcY[2 * n + i] - t.srcY[3 * n + i];
            break;
        case DdpaForm::BothDifferences:
            for (long i = 0; i < m; ++i) {
                const float a = t.srcY[i] - t.srcY[n + i];
                const float b = t.srcY[2 * n + i] - t.srcY[3 * n + i];
                // Both differences share the x values of the first block. Stored values 5, 2, 9, 4
                // in the four blocks at one point give 3 in the first block and 5 in the second.
                t.y[i] = a, t.y[n + i] = b, t.x[n + i] = t.srcX[i];
            }
            SetShown(t, 0, 2 * n);
            break;
        case DdpaForm::Reverse1: for (long i = 0; i < m; ++i) t.y[i] = t.srcY[n + i]; break;
        case DdpaForm::ForwardAndReverse1: SetShown(t, 0, 2 * n); break;
        case DdpaForm::Forward2: for (long i = 0; i < m; ++i) t.y[i] = t.srcY[2 * n + i]; break;
        case DdpaForm::Reverse2: for (long i = 0; i < m; ++i) t.y[i] = t.srcY[3 * n + i]; break;
        case DdpaForm::ForwardAndReverse2: SetShown(t, 2 * n, 4 * n); break;
        case DdpaForm::BothForwardsAndReverses: SetShown(t, 0, 4 * n); break;
        default: break;
        }
        Density(t, First(d), End(d));
        return true;
    }
    case TechniqueId::ProbeApproach:
        if (!ChannelChoice(t, n) && form == ItForm::Charge) Charge(t, n);
        else Density(t, First(d), End(d));
        // Set last, so it replaces any range the channel choice made.
        if (!t.record && Disp::FittedData(s)) SetShown(t, 0, 2 * n);
        return true;
    case TechniqueId::Qcm:
        if (form == QcmForm::Mass) {
            for (long i = 0; i < n; ++i) t.y[i] = t.srcY[i] * f;
        } else if (!t.record && t.third &&
                   (form == QcmForm::Resistance || form == QcmForm::FreqAndResistance)) {
            if (form == QcmForm::FreqAndResistance) {
                const long m = Within(t, n, n);
                // The frequency stays in the first block; the resistance goes into the second and
                // needs the x values copied along with it.
                for (long i = 0; i < m; ++i) t.y[n + i] = t.third[i], t.x[n + i] = t.srcX[i];
                PlotModeTwoQuantities(t);
            } else {
                std::copy(t.third, t.third + n, t.y);
            }
        }
        return true;
    case TechniqueId::SpecialStep: {
        if (t.record) OverlayConversion(t, 0, n);
        // Counts the steps with a positive time, whatever their position: times 1, 0, 2 give 2.
        // Each counted step stands for one block of n points.
        const int c = (s.StepTime1 > 0) + (s.StepTime2 > 0) + (s.StepTime3 > 0);
        // With fewer than two steps the range starts and ends at n and so holds no points.
        if (form == SpecialStepForm::Current2) c >= 2 ? SetShown(t, n, 2 * n) : SetShown(t, n, n);
        if (form == SpecialStepForm::Current3)
            c >= 3 ? SetShown(t, 2 * n, 3 * n) : SetShown(t, 2 * n, 2 * n);
        // At least one block is shown even when no step time is positive: with n = 200, a count of
        // 0 gives 0 to 200 and a count of 3 gives 0 to 600.
        if (form == SpecialStepForm::AllCurrents) SetShown(t, 0, std::max(c, 1) * n);
        if (!t.record) Density(t, First(d), End(d));
        return true;
    }
    case TechniqueId::SurfaceInterrogation:
        if (form == SurfaceInterrogationForm::SecondRun)
            SetShown(t, n, n + Disp::SecondPartPointCount(s));
        return true;
    case TechniqueId::Lvdt: case TechniqueId::ZProbe:
        // Both lists show the second quantity in their second row.
        static_assert(int(LvdtForm::Voltage) == int(ZProbeForm::Distance));
        if (form == LvdtForm::Voltage) SetShown(t, n, 2 * n);
        return true;
    case TechniqueId::Pitt: {
        // A record is selected by its data choice, anything else by its display form; the same
        // numbers 0 to 3 are tested for both.
        const int select = t.record ? Disp::DataChoice(d) : form;
        if (select == 0) Density(t, 0, n);
        if (select == 1) SetShown(t, n, 2 * n);
        if (select == 2) {
            // Only the first block is scaled; the second quantity keeps its stored values.
            Density(t, 0, n);
            if (t.record) SetShown(t, 0, 2 * n);
            else PlotModeTwoQuantities(t);
        }
        if (select == 3 && !t.record) {
            Density(t, 0, n);
            // The area has to be applied before the logarithm, since it divides the value and not
            // its log: 0.002 over an area of 0.1 is 0.02, shown as about -1.7. The absolute value
            // lets negative signals through.
            for (long i = 0; i < n; ++i) t.y[i] = std::log10(std::fabs(t.y[i]));
        }
        return true;
    }
    // Noise and FT A.C. voltammetry share this case but skip the density step; the others have it
    // applied to the first n points.
    case TechniqueId::Acv: case TechniqueId::SecondHarmonicAcv: case TechniqueId::ProbeScan:
    case TechniqueId::SweepStep: case TechniqueId::Noise: case TechniqueId::FtAcv:
        // A.C. voltammetry, probe scans, sweep-step packing, noise spectra and FT A.C.
        // voltammetry: shown as recorded (first signal, density applied).
        if (s.TechniqueId != TechniqueId::Noise &&
            s.TechniqueId != TechniqueId::FtAcv)
            Density(t, 0, n);
        return true;
    default:
        return false;
    }
}

}  // namespace Derive
