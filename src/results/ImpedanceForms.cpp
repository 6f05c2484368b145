// Impedance display forms: A.C. impedance spectra (with a fitted spectrum beside them) and
// the fixed-frequency records of impedance - time and impedance - potential.
#include "results/Derive.h"
#include "app/DisplayFields.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "results/PerArea.h"

namespace Derive {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDegrees = 180.0f / 3.1415927f;

// Impedance in ohms split into its real and imaginary parts, with the quantities derived from
// them. The phase is negated, so a capacitive point such as a = 1, b = -1 has phi of +45 degrees
// once scaled by kDegrees.
struct Point {
    float a = 0, b = 0;  // Z', Z''
    float phi = 0;       // -atan2(b, a), radians
    float m = 0;         // a^2 + b^2
    float yr = 0, yi = 0, absY = 0;  // admittance; 0 when the impedance is 0
};

// What a form reads besides Z' and Z'': the phase (an atan2) and the admittance (two
// divisions and a square root) are left out of the forms that show neither.
struct Needs {
    bool phase = true;
    bool admittance = true;
};

// Quantities not asked for stay 0, so a form that starts to read phi, yr, yi or absY must also be
// named in its caller's Needs. For a = 3, b = -4: m = 25, yr = 0.12, yi = 0.16, absY = 0.2.
Point Quantities(float a, float b, Needs needs = {}) {
    Point p;
    p.a = a;
    p.b = b;
    if (needs.phase) p.phi = -std::atan2(b, a);
    p.m = a * a + b * b;
    // Tests the square, not the parts: two parts so small that their squares underflow to 0 count
    // as zero impedance too, and the divisions are skipped.
    if (needs.admittance && p.m != 0.0f) {
        p.yr = a / p.m;
        p.yi = -b / p.m;
        p.absY = std::sqrt(p.yr * p.yr + p.yi * p.yi);
    }
    return p;
}

// Replaces an exact zero only and is no lower bound: tiny and negative values pass unchanged, so
// callers take fabs before a logarithm.
float Floor(float v, float substitute) { return v == 0.0f ? substitute : v; }

}  // namespace

// Source values lie in blocks of n: Z', Z'', then the fitted Z' and Z''. Results go into blocks of
// n as well, and the form decides what each block holds and how many are shown. Each pass reads
// its source values before it writes, and writes only at offset i of a block, so later points are
// still intact if source and output are the same array.
void DeriveAcImpedance(DeriveTarget& t) {
    const long n = PointsOf(t);
    const EcParamBlock& s = *t.setup;
    EcParamBlock& d = *t.data;
    const int form = Disp::DisplayForm(d);
    const bool fitted = !t.record && Disp::FittedData(s) != 0;
    // A further file's impedances are per its own area, not the document's.
    const AreaShown area = AreaOf(t);
    const long measured = Within(t, n, n);        // points whose Z'' is stored
    const long fitPoints = fitted ? Within(t, n, 3 * n) : 0;
    // A form can write up to index 4n - 1, which may lie past the stored length; such points are
    // dropped.
    auto put = [&](long index, float xv, float yv) {
        if (InStore(t, index)) t.x[index] = xv, t.y[index] = yv;
    };
    const Needs needs{form == ImpForm::Bode || form == ImpForm::Phase,
                      form == ImpForm::LogY || form == ImpForm::Admittance ||
                          form == ImpForm::AdmittanceOverW};
    for (long i = 0; i < measured; ++i) {
        const float a = area.Shown(t.srcY[i]), b = area.Shown(t.srcY[n + i]);
        const Point p = Quantities(a, b, needs);
        const bool fit = i < fitPoints;
        // The fitted curve in the unit of the data it is drawn over.
        const Point q = fit ? Quantities(area.Shown(t.srcY[2 * n + i]), area.Shown(t.srcY[3 * n + i]), needs)
                            : Point{};
        const float freq = t.srcX[i];
        const float w = freq * kTwoPi;
        const float logF = std::log10(freq);
        switch (form) {
        case ImpForm::Nyquist:
            // Z'' is drawn negated, so a capacitive point lies above the axis: a = 100, b = -50 is
            // put at (100, 50). The fitted curve follows directly at n, so one range of 2n covers
            // both.
            put(i, p.a, -p.b);
            if (fit) put(n + i, q.a, -q.b);
            break;
        case ImpForm::Bode:
            // A zero magnitude has no logarithm; the substitute 1e-20 stands under the root, so
            // such a point shows -10, not -20.
            put(i, logF, std::log10(std::sqrt(p.m <= 0 ? 1e-20f : p.m)));
            put(n + i, logF, p.phi * kDegrees);
            if (fit) {
                put(2 * n + i, logF, std::log10(std::sqrt(q.m <= 0 ? 1e-20f : q.m)));
                put(3 * n + i, logF, q.phi * kDegrees);
            }
            break;
        case ImpForm::LogZ:
            put(i, logF, std::log10(std::sqrt(p.m <= 0 ? 1e-20f : p.m)));
            if (fit) put(n + i, logF, std::log10(std::sqrt(q.m <= 0 ? 1e-20f : q.m)));
            break;
        case ImpForm::Phase:
            put(i, logF, p.phi * kDegrees);
            if (fit) put(n + i, logF, q.phi * kDegrees);
            break;
        case ImpForm::LogZParts: {
            // Here the substitute is used without a root, so a zero part shows -20. Z'' goes into
            // the first block and Z' into the second, the reverse of the source order.
            const float u = std::fabs(Floor(p.a, 1e-20f)), v = std::fabs(Floor(p.b, 1e-20f));
            put(i, logF, std::log10(v));
            put(n + i, logF, std::log10(u));
            if (fit) {
                const float uf = std::fabs(Floor(q.a, 1e-20f)), vf = std::fabs(Floor(q.b, 1e-20f));
                put(2 * n + i, logF, std::log10(vf));
                put(3 * n + i, logF, std::log10(uf));
            }
            break;
        }
        case ImpForm::LogY:
            put(i, logF, p.absY == 0.0f ? -20.0f : std::log10(p.absY));
            if (fit) {
                // A fitted point with no admittance part shows -20 as the measured curve does.
                float v = -20.0f;
                if (q.m != 0.0f) {
                    const float pr = q.a / q.m, pq = q.b / q.m;
                    if (pr * pq != 0.0f) v = std::log10(std::sqrt(pr * pr + pq * pq));
                }
                put(n + i, logF, v);
            }
            break;
        case ImpForm::Admittance:
            // Zero impedance has no finite admittance, so both coordinates get 1e20 as a marker in
            // place of a division by zero.
            if (p.m == 0.0f) put(i, 1e20f, 1e20f);
            else put(i, p.yr, p.yi);
            if (fit) {
                if (q.m == 0.0f) put(n + i, 1e20f, 1e20f);
                else put(n + i, q.a / q.m, -q.b / q.m);
            }
            break;
        case ImpForm::Warburg: {
            // Both parts are drawn against one over the root of the angular frequency, Z'' first
            // and with its stored sign, unlike the Nyquist form.
            const float r = 1.0f / std::sqrt(w);
            put(i, r, p.b);
            put(n + i, r, p.a);
            if (fit) {
                put(2 * n + i, r, q.b);
                put(3 * n + i, r, q.a);
            }
            break;
        }
        case ImpForm::ZReAgainstWZIm:
            put(i, w * p.b, p.a);
            if (fit) put(n + i, w * q.b, q.a);
            break;
        case ImpForm::ZReAgainstZImOverW:
            put(i, p.b / w, p.a);
            if (fit) put(n + i, q.b / w, q.a);
            break;
        case ImpForm::CotPhase:
            put(i, std::sqrt(w), p.b == 0.0f ? 1e20f : p.a / p.b);
            if (fit) put(n + i, std::sqrt(w), q.b == 0.0f ? 1e20f : q.a / q.b);
            break;
        case ImpForm::InverseWZ:
            // Each part is tested on its own, so a point with only one zero part keeps its other
            // coordinate.
            put(i, p.a == 0.0f ? 1e20f : 1.0f / (p.a * w), p.b == 0.0f ? 1e20f : 1.0f / (p.b * w));
            if (fit)
                put(n + i, q.a == 0.0f ? 1e20f : 1.0f / (q.a * w),
                    q.b == 0.0f ? 1e20f : 1.0f / (q.b * w));
            break;
        case ImpForm::AdmittanceOverW:
            if (p.m == 0.0f) put(i, 1e20f, 1e20f);
            else put(i, p.yr / w, p.yi / w);
            if (fit) {
                if (q.m == 0.0f) put(n + i, 1e20f, 1e20f);
                else put(n + i, (q.a / q.m) / w, (-q.b / q.m) / w);
            }
            break;
        default: break;
        }
    }
    // The shown range must match the blocks written above. With n = 50 and a fit, Nyquist shows
    // 100 points and the forms with two parts show 200; without a fit they show 50 and 100.
    long end = n;
    switch (form) {
    case ImpForm::Nyquist: case ImpForm::LogZ: case ImpForm::Phase: case ImpForm::LogY:
    case ImpForm::Admittance: case ImpForm::ZReAgainstWZIm: case ImpForm::ZReAgainstZImOverW:
    case ImpForm::CotPhase: case ImpForm::InverseWZ: case ImpForm::AdmittanceOverW:
        end = fitted ? 2 * n : n;
        break;
    case ImpForm::Bode:
        // Two panels: each draws the measured points and, beside them, the fitted ones of its
        // own quantity (magnitude at 2n, phase at 3n); the shown range is the measured one.
        end = n;
        break;
    case ImpForm::LogZParts: case ImpForm::Warburg:
        end = fitted ? 4 * n : 2 * n;
        break;
    default: break;
    }
    SetShown(t, 0, end);
    // Has to come after AreaOf, which reads the plot mode to tell whether a record is an overlay;
    // this call overwrites that mode with 3.
    if (form == ImpForm::Bode) PlotModeTwoQuantities(t);
}

// Rewrites Y only; X keeps the values already in the display array, except that a form with two
// curves copies them for its second one.
void DeriveFixedFrequencyImpedance(DeriveTarget& t) {
    const long n = PointsOf(t);
    const EcParamBlock& s = *t.setup;
    EcParamBlock& d = *t.data;
    const int id = s.TechniqueId;
    const int form = Disp::DisplayForm(d);
    // Zero substitutes under the logarithms: impedance - time (and every record) 0.001 and
    // 1e-6; impedance - potential on the document 1e-20.
    const bool time = id == TechniqueId::ImpedanceTime || t.record;
    const float floorZ = time ? 0.001f : 1e-20f;
    const float floorParts = time ? 1e-6f : 1e-20f;
    // Impedances times the area, capacitances over it, as the form shows (a further file by
    // its own area).
    const AreaShown area = AreaOf(t);
    // When the area multiplies, a and b are scaled before anything is derived, so magnitude and
    // admittance follow. Otherwise they stay raw, and the capacitance cases scale their finished
    // value.
    const bool perZ = area.op == AreaShown::Op::Multiply;
    const float w = s.Frequency * kTwoPi;
    const long measured = Within(t, n, n);
    // The second curve needs its own X because the shown range runs straight on from the first
    // block into this one.
    auto second = [&](long i, float yv) {
        t.x[n + i] = t.x[i];
        t.y[n + i] = yv;
    };
    for (long i = 0; i < measured; ++i) {
        float a = t.srcY[i], b = t.srcY[n + i];
        if (perZ) a = area.Shown(a), b = area.Shown(b);
        const Point p = Quantities(a, b);
        // Keeps the series capacitance finite when Z'' is zero; p.b itself is left alone for the
        // forms that show it.
        const float bb = Floor(p.b, 1e-20f);
        // Series capacitance, positive for a negative Z''. With w = 100, a = 50, b = -50: cs =
        // 2e-4, wac = 1 and qq = 1, from which the parallel forms get Rp = 100 and Cp = 1e-4.
        const float cs = -1.0f / (w * bb);
        const float wac = w * p.a * cs;
        const float qq = wac * wac;
        switch (form) {
        case FixedFreqForm::LogZ: {
            float z = std::sqrt(p.m);
            if (z <= 0.0f) z = floorZ;
            t.y[i] = std::log10(z);
            break;
        }
        case FixedFreqForm::Phase: t.y[i] = p.phi * kDegrees; break;
        case FixedFreqForm::Z: t.y[i] = std::sqrt(p.m); break;
        case FixedFreqForm::ZRe: t.y[i] = p.a; break;
        case FixedFreqForm::ZIm: t.y[i] = p.b; break;
        case FixedFreqForm::ZParts:
            t.y[i] = p.b;
            second(i, p.a);
            break;
        case FixedFreqForm::LogZParts: {
            const float u = std::fabs(Floor(p.a, floorParts)), v = std::fabs(Floor(p.b, floorParts));
            t.y[i] = std::log10(v);
            second(i, std::log10(u));
            break;
        }
        case FixedFreqForm::LogY: t.y[i] = std::log10(std::fabs(Floor(p.absY, 1e-20f))); break;
        case FixedFreqForm::Y: t.y[i] = p.absY; break;
        case FixedFreqForm::YRe: t.y[i] = p.yr; break;
        case FixedFreqForm::YIm: t.y[i] = p.yi; break;
        case FixedFreqForm::YParts:
            t.y[i] = p.yi;
            second(i, p.yr);
            break;
        case FixedFreqForm::LogYParts: {
            const float sv = std::fabs(Floor(p.yi, 1e-20f)), tv = std::fabs(Floor(p.yr, 1e-20f));
            t.y[i] = std::log10(sv);
            second(i, std::log10(tv));
            break;
        }
        case FixedFreqForm::Rs: t.y[i] = p.a; break;
        case FixedFreqForm::Cs: t.y[i] = area.Shown(cs); break;
        case FixedFreqForm::Rp: t.y[i] = (qq + 1.0f) * p.a / qq; break;
        case FixedFreqForm::Cp: {
            t.y[i] = area.Shown(cs / (qq + 1.0f));
            break;
        }
        case FixedFreqForm::MottSchottkySeries:
            if (id == TechniqueId::ImpedancePotential) {
                // The area is applied before squaring, so it enters the result squared: cs = 2e-4
                // gives 2.5e7, and divided by an area of 2 it gives 1e8. For techniques other than
                // impedance - potential, Y is not written.
                const float c = area.Shown(cs);
                t.y[i] = 1.0f / (c * c);
            }
            break;
        case FixedFreqForm::MottSchottkyParallel:
            if (id == TechniqueId::ImpedancePotential) {
                const float cp = area.Shown(cs / (qq + 1.0f));
                t.y[i] = 1.0f / (cp * cp);
            }
            break;
        default: break;
        }
    }
    const bool pairForm = form == FixedFreqForm::ZParts || form == FixedFreqForm::LogZParts ||
                          form == FixedFreqForm::YParts || form == FixedFreqForm::LogYParts;
    // Forms with one curve leave the shown range as the caller set it; DeriveDisplay sets it to
    // the first n points beforehand.
    if (pairForm) SetShown(t, 0, 2 * n);
}

}  // namespace Derive
