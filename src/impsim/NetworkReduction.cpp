#include <algorithm>
#include <cstddef>
#include <cmath>
#include <complex>
#include <cstring>

#include "impsim/ImpCircuit.h"
#include "impsim/PointVectors.h"

using namespace impsim;

namespace {

constexpr int kConnectors = 2 * kMaxElement + 1;  // connector numbers -19..19
// Extended precision: a nearly shorted branch beside large ones makes the nodal system stiff.
using Cx = std::complex<long double>;

struct Nodes {
    int parent[kConnectors];
    int E;
    explicit Nodes(int elements) : E(elements) {
        for (int i = 0; i < kConnectors; ++i) parent[i] = i;
    }
    int Root(int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    }
    int Find(int connector) { return Root(connector + E); }
    void Join(int p, int q) { parent[Root(p)] = Root(q); }
};

struct Branch {
    int p, q;  // nodes
    float re, im;
    bool live;
};

bool Valid(int c, int E) { return c != 0 && c >= -E && c <= E; }

// Two impedances side by side, rounded as stored; the guards of an unbounded or zero side.
inline __attribute__((always_inline)) void Parallel(float& a, float& b, float c, float e) {
    if ((a == 0 && b == 0) || (c == 0 && e == 0)) {
        a = b = 0;
        return;
    }
    if (c >= 1e20f && e >= 1e20f) return;
    if (a >= 1e20f && b >= 1e20f) {
        if (c < 1e20f) a = c;
        if (e < 1e20f) b = e;
        return;
    }
    const double A = a, B = b, C = c, Ee = e;
    const float D = float((A + C) * (A + C) + (B + Ee) * (B + Ee));
    const float Nr = float((A * C - B * Ee) * (A + C) + (A * Ee + B * C) * (B + Ee));
    const float Ni = float((A * Ee + B * C) * (A + C) - (A * C - B * Ee) * (B + Ee));
    if (D > 0) {
        a = float(double(Nr) / D);
        b = float(double(Ni) / D);
    } else {
        a = 1e20f;
        b = Ni > 0 ? 1e20f : (Ni < 0 ? -1e20f : 0.0f);
    }
}

// Parallel without branches, for loops over many points: every case is worked out and the one
// that applies is picked, so the results are Parallel's to the bit.
inline __attribute__((always_inline)) void ParallelLanes(float& a, float& b, float c, float e) {
    const float a0 = a, b0 = b;
    const double A = a0, B = b0, C = c, Ee = e;
    const float D = float((A + C) * (A + C) + (B + Ee) * (B + Ee));
    const float Nr = float((A * C - B * Ee) * (A + C) + (A * Ee + B * C) * (B + Ee));
    const float Ni = float((A * Ee + B * C) * (A + C) - (A * C - B * Ee) * (B + Ee));
    const bool positive = D > 0;
    float ra = positive ? float(double(Nr) / D) : 1e20f;
    float rb = positive ? float(double(Ni) / D) : (Ni > 0 ? 1e20f : (Ni < 0 ? -1e20f : 0.0f));
    const bool aOpen = (a0 >= 1e20f) & (b0 >= 1e20f);
    ra = aOpen ? (c < 1e20f ? c : a0) : ra;
    rb = aOpen ? (e < 1e20f ? e : b0) : rb;
    const bool cOpen = (c >= 1e20f) & (e >= 1e20f);
    ra = cOpen ? a0 : ra;
    rb = cOpen ? b0 : rb;
    const bool shorted = ((a0 == 0) & (b0 == 0)) | ((c == 0) & (e == 0));
    a = shorted ? 0.0f : ra;
    b = shorted ? 0.0f : rb;
}

// Four or eight points at a time: the same operations on the same precisions as the scalar
// forms, lane by lane, so every point comes out as they give it. Each loop is compiled for the
// base instruction set, for AVX (four doubles an instruction) and for AVX-512 (eight), and the
// processor's own is picked.

// ParallelLanes at the points j .. j + lanes - 1 (x beside y, into out, which may be x), marking
// in `other` (when given) each point whose result is exactly zero; gives the zero lanes.
template <class F>
inline __attribute__((always_inline)) typename Lanes<F>::I ParallelVector(
    const float* xr, const float* xi, const float* yr, const float* yi, float* outR, float* outI,
    int32_t* other, int j) {
    using D = typename Lanes<F>::D;
    using I = typename Lanes<F>::I;
    const F open = F{} + 1e20f, zero = F{};
    const F a = LoadV<F>(xr + j), b = LoadV<F>(xi + j), c = LoadV<F>(yr + j), e = LoadV<F>(yi + j);
    const D A = WideV(a), B = WideV(b), C = WideV(c), Ee = WideV(e);
    const D AC = A + C, BE = B + Ee, P = A * C - B * Ee, Q = A * Ee + B * C;
    const F D_ = NarrowV<F>(AC * AC + BE * BE), Nr = NarrowV<F>(P * AC + Q * BE),
            Ni = NarrowV<F>(Q * AC - P * BE);
    // A quotient of two floats worked in double and rounded to float is the float quotient.
    const I positive = D_ > zero;
    F ra = positive ? Nr / D_ : open;
    F rb = positive ? Ni / D_ : (Ni > zero ? open : (Ni < zero ? -open : zero));
    const I aOpen = (a >= open) & (b >= open);
    ra = aOpen ? (c < open ? c : a) : ra;
    rb = aOpen ? (e < open ? e : b) : rb;
    const I cOpen = (c >= open) & (e >= open);
    ra = cOpen ? a : ra;
    rb = cOpen ? b : rb;
    const I shorted = ((a == zero) & (b == zero)) | ((c == zero) & (e == zero));
    ra = shorted ? zero : ra;
    rb = shorted ? zero : rb;
    StoreV(outR + j, ra);
    StoreV(outI + j, rb);
    const I nil = (ra == zero) & (rb == zero);
    return other ? MarkV(other + j, nil) : nil;
}

// x and y in series at the points j .. j + lanes - 1, into out (which may be x).
template <class F>
inline __attribute__((always_inline)) typename Lanes<F>::I SeriesVector(
    const float* xr, const float* xi, const float* yr, const float* yi, float* outR, float* outI,
    int32_t* other, int j) {
    // A sum of two floats worked in double and rounded to float is the float sum (double
    // carries more than twice a float's digits), so the float addition gives its bits.
    const F zero = F{};
    const F r = LoadV<F>(xr + j) + LoadV<F>(yr + j);
    const F i = LoadV<F>(xi + j) + LoadV<F>(yi + j);
    StoreV(outR + j, r);
    StoreV(outI + j, i);
    const typename Lanes<F>::I nil = (r == zero) & (i == zero);
    return other ? MarkV(other + j, nil) : nil;
}

inline __attribute__((always_inline)) int32_t ParallelScalar(const float* xr, const float* xi,
                                                             const float* yr, const float* yi,
                                                             float* outR, float* outI, int j) {
    outR[j] = xr[j];
    outI[j] = xi[j];
    ParallelLanes(outR[j], outI[j], yr[j], yi[j]);
    return (outR[j] == 0) & (outI[j] == 0);
}

inline __attribute__((always_inline)) int32_t SeriesScalar(const float* xr, const float* xi,
                                                           const float* yr, const float* yi,
                                                           float* outR, float* outI, int j) {
    outR[j] = float(double(xr[j]) + yr[j]);
    outI[j] = float(double(xi[j]) + yi[j]);
    return (outR[j] == 0) & (outI[j] == 0);
}

// A point loop over points j0 .. count - 1 of a parallel or a series step: eight at a time when
// kEight, then four, then one by one; marks zero results in `other` when given and tells
// whether there was one.
template <bool kParallel, bool kEight>
inline __attribute__((always_inline)) bool PointLoop(const float* xr, const float* xi,
                                                     const float* yr, const float* yi,
                                                     float* outR, float* outI, int32_t* other,
                                                     int j0, int count) {
    bool any = false;
    int j = j0;
    if constexpr (kEight) {
        I8 anyv = I8{};
        for (; j + 8 <= count; j += 8)
            anyv |= kParallel ? ParallelVector<F8>(xr, xi, yr, yi, outR, outI, other, j)
                              : SeriesVector<F8>(xr, xi, yr, yi, outR, outI, other, j);
        any = AnyV(anyv);
    }
    I4 anyv = I4{};
    for (; j + 4 <= count; j += 4)
        anyv |= kParallel ? ParallelVector<F4>(xr, xi, yr, yi, outR, outI, other, j)
                          : SeriesVector<F4>(xr, xi, yr, yi, outR, outI, other, j);
    for (; j < count; ++j) {
        const int32_t nil = kParallel ? ParallelScalar(xr, xi, yr, yi, outR, outI, j)
                                      : SeriesScalar(xr, xi, yr, yi, outR, outI, j);
        if (other) other[j] |= nil;
        any |= nil != 0;
    }
    return any || AnyV(anyv);
}

#define QEL_POINT_LOOP_BODY(kParallel, kEight) \
    return PointLoop<kParallel, kEight>(xr, xi, yr, yi, outR, outI, other, j0, count)

enum Width { kBase, kAvx, kAvx512 };
Width BestWidth() {
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw"))
        return kAvx512;
    return __builtin_cpu_supports("avx") ? kAvx : kBase;
}
Width g_width = BestWidth();

#define QEL_POINT_LOOP(Name, kParallel)                                                     \
    bool Name##Base(const float* xr, const float* xi, const float* yr, const float* yi,          \
                    float* outR, float* outI, int32_t* other, int j0, int count) {               \
        QEL_POINT_LOOP_BODY(kParallel, false);                                              \
    }                                                                                            \
    __attribute__((target("avx"))) bool Name##Avx(const float* xr, const float* xi,             \
                                                  const float* yr, const float* yi, float* outR, \
                                                  float* outI, int32_t* other, int j0,           \
                                                  int count) {                                   \
        QEL_POINT_LOOP_BODY(kParallel, false);                                              \
    }                                                                                            \
    __attribute__((target("avx512f,avx512vl,avx512dq,avx512bw"))) bool Name##Avx512(            \
        const float* xr, const float* xi, const float* yr, const float* yi, float* outR,         \
        float* outI, int32_t* other, int j0, int count) {                                        \
        QEL_POINT_LOOP_BODY(kParallel, true);                                               \
    }                                                                                            \
    bool Name(const float* xr, const float* xi, const float* yr, const float* yi, float* outR,   \
              float* outI, int32_t* other, int j0, int count) {                                  \
        return (g_width == kAvx512 ? Name##Avx512 : g_width == kAvx ? Name##Avx : Name##Base)(   \
            xr, xi, yr, yi, outR, outI, other, j0, count);                                       \
    }
QEL_POINT_LOOP(ParallelPoints, true)
QEL_POINT_LOOP(SeriesPoints, false)
#undef QEL_POINT_LOOP
#undef QEL_POINT_LOOP_BODY

// Solves Y v = i in place by Gaussian elimination with partial pivoting; false when singular.
bool Solve(Cx (&Y)[kConnectors][kConnectors], Cx* v, int n) {
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(Y[r][col]) > std::abs(Y[pivot][col])) pivot = r;
        if (!(std::abs(Y[pivot][col]) > 0)) return false;
        if (pivot != col) {
            for (int k = 0; k < n; ++k) std::swap(Y[col][k], Y[pivot][k]);
            std::swap(v[col], v[pivot]);
        }
        for (int r = col + 1; r < n; ++r) {
            const Cx m = Y[r][col] / Y[col][col];
            if (m == 0.0L) continue;
            for (int k = col; k < n; ++k) Y[r][k] -= m * Y[col][k];
            v[r] -= m * v[col];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        for (int k = r + 1; k < n; ++k) v[r] -= Y[r][k] * v[k];
        v[r] /= Y[r][r];
    }
    return true;
}

// The impedance between nodes a and b of what series and parallel steps left: a complex nodal
// solve with b as the reference. Terminals that no path joins stay open.
bool NodalSolve(const Branch* br, int nb, int a, int b, float& re, float& im) {
    bool reached[kConnectors] = {};
    reached[a] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (int k = 0; k < nb; ++k)
            if (br[k].live && reached[br[k].p] != reached[br[k].q]) {
                reached[br[k].p] = reached[br[k].q] = true;
                grew = true;
            }
    }
    if (!reached[b]) return false;
    int index[kConnectors], n = 0;
    for (int i = 0; i < kConnectors; ++i) index[i] = (reached[i] && i != b) ? n++ : -1;
    static thread_local Cx Y[kConnectors][kConnectors];
    Cx v[kConnectors];
    for (int r = 0; r < n; ++r) {
        v[r] = 0;
        for (int c = 0; c < n; ++c) Y[r][c] = 0;
    }
    for (int k = 0; k < nb; ++k) {
        if (!br[k].live || !reached[br[k].p]) continue;
        const Cx y = 1.0L / Cx(br[k].re, br[k].im);
        const int p = index[br[k].p], q = index[br[k].q];
        if (p >= 0) Y[p][p] += y;
        if (q >= 0) Y[q][q] += y;
        if (p >= 0 && q >= 0) {
            Y[p][q] -= y;
            Y[q][p] -= y;
        }
    }
    v[index[a]] = 1.0L;
    if (!Solve(Y, v, n)) return false;
    re = float(v[index[a]].real());
    im = float(v[index[a]].imag());
    return true;
}

// What an element is to the reduction: left out (wired on one side only, or open), a join of
// its two nodes (exactly zero impedance) or a branch.
enum Role : uint8_t { kLeftOut, kJoin, kBranch };
Role RoleOf(const ImpElement& e) {
    if (e.leftCount < 1 || e.rightCount < 1 || (e.zRe >= 1e20f && e.zIm >= 1e20f)) return kLeftOut;
    if (e.zRe == 0 && e.zIm == 0) return kJoin;
    return kBranch;
}

// The points j .. j + lanes - 1 at which an element (wired or not) is not in the role `want`.
template <class F>
inline __attribute__((always_inline)) typename Lanes<F>::I OtherRoleVector(int32_t wired, int32_t want,
                                                                           const float* zr,
                                                                           const float* zi, int j) {
    using I = typename Lanes<F>::I;
    const F open = F{} + 1e20f, zero = F{};
    const F r = LoadV<F>(zr + j), m = LoadV<F>(zi + j);
    const I out = (r >= open) & (m >= open), join = (r == zero) & (m == zero);
    const I role = wired ? (out ? I{} + int32_t(kLeftOut) : (join ? I{} + int32_t(kJoin) : I{} + int32_t(kBranch)))
                         : I{} + int32_t(kLeftOut);
    return role != want;
}

// Marks (in `other`, when given) the points j0 .. count - 1 at which the element is not in the
// role `want`; true when there was one.
template <bool kEight>
inline __attribute__((always_inline)) bool OtherRolesLoop(int32_t wired, int32_t want,
                                                          const float* zr, const float* zi,
                                                          int32_t* other, int j0, int count) {
    bool any = false;
    int j = j0;
    if constexpr (kEight) {
        I8 anyv = I8{};
        for (; j + 8 <= count; j += 8) {
            const I8 differs = OtherRoleVector<F8>(wired, want, zr, zi, j);
            anyv |= other ? MarkV(other + j, differs) : differs;
        }
        any = AnyV(anyv);
    }
    I4 anyv = I4{};
    for (; j + 4 <= count; j += 4) {
        const I4 differs = OtherRoleVector<F4>(wired, want, zr, zi, j);
        anyv |= other ? MarkV(other + j, differs) : differs;
    }
    for (; j < count; ++j) {
        const int32_t out = (zr[j] >= 1e20f) & (zi[j] >= 1e20f);
        const int32_t join = (zr[j] == 0) & (zi[j] == 0);
        const int32_t role = wired & !out ? (join ? int32_t(kJoin) : int32_t(kBranch)) : int32_t(kLeftOut);
        if (other) other[j] |= role != want;
        any |= role != want;
    }
    return any || AnyV(anyv);
}

bool OtherRolesBase(int32_t wired, int32_t want, const float* zr, const float* zi, int32_t* other,
                    int j0, int count) {
    return OtherRolesLoop<false>(wired, want, zr, zi, other, j0, count);
}

__attribute__((target("avx512f,avx512vl,avx512dq,avx512bw"))) bool OtherRolesAvx512(
    int32_t wired, int32_t want, const float* zr, const float* zi, int32_t* other, int j0,
    int count) {
    return OtherRolesLoop<true>(wired, want, zr, zi, other, j0, count);
}

}  // namespace

// The impedance between the terminals. The link lists join connectors into nodes; dangling
// elements drop out, elements on one pair of nodes combine in parallel and an inner node with
// two elements combines them in series, each result rounded to single precision. Whatever
// those steps cannot reduce (a bridge, say) is solved on its nodes. An element of exactly zero
// impedance joins its two nodes; one with both parts at 1e20 or more is open.
//
// Which steps these are depends only on the wiring and on which elements are left out or
// joined, so the steps of one evaluation are kept as a plan: the next evaluation of the same
// circuit replays them on its own values, the same arithmetic in the same order, and falls back
// to the full reduction whenever a step's result is exactly zero (which would join two nodes).
void CImpCircuit::ReduceCircuit() {
    CheckPlanWiring();
    ReduceAtPoint();
}

void CImpCircuit::ReduceAtPoint() {
    ReductionPlan& plan = m_plan;
    const int E = std::min(m_nElementCount, kMaxElement);
    if (plan.state == ReductionPlan::kReady && plan.E == E) {
        bool same = true;
        for (int i = 3; i <= E && same; ++i) same = RoleOf(m_elements[i]) == plan.role[i];
        if (same && ReplayPlan()) return;
    }
    ReduceFully(plan.state == ReductionPlan::kReady ? nullptr : &plan);
}

bool CImpCircuit::ReplayPlan() {
    const ReductionPlan& plan = m_plan;
    Branch br[kMaxRecords];
    for (int k = 0; k < plan.nb; ++k) {
        const ImpElement& e = m_elements[plan.element[k]];
        br[k] = {plan.p[k], plan.q[k], e.zRe, e.zIm, plan.live[k] != 0};
    }
    for (int s = 0; s < plan.steps; ++s) {
        Branch &x = br[plan.step[s][1]], &y = br[plan.step[s][2]];
        if (plan.step[s][0] == ReductionPlan::kParallel) {
            Parallel(x.re, x.im, y.re, y.im);
        } else {
            x.re = float(double(x.re) + y.re);
            x.im = float(double(x.im) + y.im);
        }
        if (x.re == 0 && x.im == 0) return false;
    }
    m_circuitRe = m_circuitIm = kOpen;
    switch (plan.result) {
    case ReductionPlan::kShorted: m_circuitRe = m_circuitIm = 0; break;
    case ReductionPlan::kSingle:
        m_circuitRe = br[plan.only].re;
        m_circuitIm = br[plan.only].im;
        break;
    case ReductionPlan::kNodal: {
        float re, im;
        if (NodalSolve(br, plan.nb, plan.a, plan.b, re, im)) {
            m_circuitRe = re;
            m_circuitIm = im;
        }
        break;
    }
    default: break;
    }
    return true;
}

void CImpCircuit::ReplayBlock(int j0, int count, float (*re)[kSimBlock], float (*im)[kSimBlock],
                              float* outRe, float* outIm) {
    const ReductionPlan& plan = m_plan;
    const int E = std::min(m_nElementCount, kMaxElement);
    // Whatever the plan does not hold for marks the point; it then goes the long way.
    int32_t other[kSimBlock] = {};
    if (plan.result == ReductionPlan::kNodal)
        for (int j = j0; j < count; ++j) other[j] = 1;
    for (int i = 3; i <= E; ++i) MarkOtherRoles(i, re[i], im[i], other, j0, count);
    float bre[kMaxRecords][kSimBlock], bim[kMaxRecords][kSimBlock];
    for (int k = 0; k < plan.nb; ++k) {
        std::copy(re[plan.element[k]] + j0, re[plan.element[k]] + count, bre[k] + j0);
        std::copy(im[plan.element[k]] + j0, im[plan.element[k]] + count, bim[k] + j0);
    }
    for (int s = 0; s < plan.steps; ++s) {
        float *xr = bre[plan.step[s][1]], *xi = bim[plan.step[s][1]];
        const float *yr = bre[plan.step[s][2]], *yi = bim[plan.step[s][2]];
        if (plan.step[s][0] == ReductionPlan::kParallel)
            ParallelPoints(xr, xi, yr, yi, xr, xi, other, j0, count);
        else
            SeriesPoints(xr, xi, yr, yi, xr, xi, other, j0, count);
    }
    uint8_t replay[kSimBlock];
    for (int j = j0; j < count; ++j) replay[j] = other[j] == 0;
    for (int j = j0; j < count; ++j) {
        if (replay[j]) {
            switch (plan.result) {
            case ReductionPlan::kShorted: outRe[j] = outIm[j] = 0; break;
            case ReductionPlan::kSingle:
                outRe[j] = bre[plan.only][j];
                outIm[j] = bim[plan.only][j];
                break;
            default: outRe[j] = outIm[j] = kOpen; break;
            }
            continue;
        }
        for (int k = 3; k <= E; ++k) {
            m_elements[k].zRe = re[k][j];
            m_elements[k].zIm = im[k][j];
        }
        ReduceAtPoint();
        outRe[j] = m_circuitRe;
        outIm[j] = m_circuitIm;
    }
    const int last = count - 1;
    for (int k = 3; k <= std::min(m_nElementCount, kMaxRecords - 1); ++k) {
        m_elements[k].zRe = re[k][last];
        m_elements[k].zIm = im[k][last];
    }
    m_circuitRe = outRe[last];
    m_circuitIm = outIm[last];
}

bool impsim::WideVectorsInUse() { return g_width != kBase; }
bool impsim::WidestVectorsInUse() { return g_width == kAvx512; }

bool impsim::UseWideVectors(bool wide) {
    g_width = wide ? BestWidth() : kBase;
    return g_width != kBase;
}

// Marks (in `other`, when given) each point at which element i (impedances zr, zi) is not what
// the plan takes it for; true when there was one.
bool CImpCircuit::MarkOtherRoles(int i, const float* zr, const float* zi, int32_t* other, int j0,
                                 int count) const {
    const ImpElement& e = m_elements[i];
    const int32_t wired = e.leftCount >= 1 && e.rightCount >= 1, want = m_plan.role[i];
    return (g_width == kAvx512 ? OtherRolesAvx512 : OtherRolesBase)(wired, want, zr, zi, other, j0, count);
}

// ReplayBlock over the whole window, on what the cache holds of the last evaluation: only the
// elements whose kind or values differ are worked out again, and only the steps whose branches
// they reach. Every point is computed by the same operations as ReplayBlock's, so the result
// is the same to the bit.
void CImpCircuit::ReplayWindow(int first, int end, SimulationCache& cache) {
    static_assert(SimulationCache::kMaxSteps == ReductionPlan::kMaxSteps);
    const ReductionPlan& plan = m_plan;
    SimulationCache::Network& memo = cache.network;
    const int n = end - first;
    const int last = std::min(m_nElementCount, kMaxRecords - 1);
    const int E = std::min(m_nElementCount, kMaxElement);
    if (memo.plan != plan.generation) {
        memo.plan = plan.generation;
        memo.stepsKnown = false;
    }
    bool changed[kMaxRecords] = {};
    for (int k = 3; k <= last; ++k) {
        const ImpElement& e = m_elements[k];
        uint32_t p0, p1, p2;  // compared as they are, not gathered first (a gathered key is
        std::memcpy(&p0, &e.param[0], 4);  // read back before its stores have landed)
        std::memcpy(&p1, &e.param[1], 4);
        std::memcpy(&p2, &e.param[2], 4);
        // A record of no known kind keeps the impedance it had, which no key describes.
        const bool known = e.kind >= kResistor && e.kind <= kGerischer;
        uint32_t* held = memo.element[k];
        if (known && memo.elementKnown[k] && uint32_t(e.kind) == held[0] && p0 == held[1] &&
            p1 == held[2] && p2 == held[3])
            continue;
        changed[k] = true;
        held[0] = uint32_t(e.kind);
        held[1] = p0;
        held[2] = p1;
        held[3] = p2;
        memo.elementKnown[k] = known;
        float *re = cache.ElementRe(k), *im = cache.ElementIm(k);
        const float* powers = nullptr;
        if (e.kind == kCpe)
            powers = cache.Powers(k, e.param[1], [&](float* table) {
                for (int i = first; i < end; ++i) table[i - first] = powf(m_omega[i], e.param[1]);
            });
        ElementImpedances(k, first, n, re, im, powers);
        if (k > E) continue;
        // The flags are kept only when some point is marked: most evaluations mark none.
        memo.elementFlagged[k] = MarkOtherRoles(k, re, im, nullptr, 0, n);
        if (memo.elementFlagged[k]) {
            int32_t* flags = cache.ElementFlags(k);
            std::fill(flags, flags + n, 0);
            MarkOtherRoles(k, re, im, flags, 0, n);
        }
    }
    const float *curRe[kMaxRecords], *curIm[kMaxRecords];
    bool dirty[kMaxRecords];
    for (int b = 0; b < plan.nb; ++b) {
        curRe[b] = cache.ElementRe(plan.element[b]);
        curIm[b] = cache.ElementIm(plan.element[b]);
        dirty[b] = changed[plan.element[b]] || !memo.stepsKnown;
    }
    for (int s = 0; s < plan.steps; ++s) {
        const int x = plan.step[s][1], y = plan.step[s][2];
        float *outRe = cache.StepRe(s), *outIm = cache.StepIm(s);
        if (dirty[x] || dirty[y]) {
            const auto points = plan.step[s][0] == ReductionPlan::kParallel ? ParallelPoints : SeriesPoints;
            memo.stepFlagged[s] = points(curRe[x], curIm[x], curRe[y], curIm[y], outRe, outIm, nullptr, 0, n);
            if (memo.stepFlagged[s]) {  // again, keeping which points
                int32_t* flags = cache.StepFlags(s);
                std::fill(flags, flags + n, 0);
                points(curRe[x], curIm[x], curRe[y], curIm[y], outRe, outIm, flags, 0, n);
            }
            dirty[x] = true;
        }
        curRe[x] = outRe;
        curIm[x] = outIm;
    }
    memo.stepsKnown = true;
    // Whatever the plan does not hold for marks the point; it then goes the long way.
    bool longWay = plan.result == ReductionPlan::kNodal;
    for (int k = 3; k <= E && !longWay; ++k) longWay = memo.elementFlagged[k];
    for (int s = 0; s < plan.steps && !longWay; ++s) longWay = memo.stepFlagged[s];
    float *outRe = m_simRe + first, *outIm = m_simIm + first;
    switch (plan.result) {
    case ReductionPlan::kShorted:
        std::fill(outRe, outRe + n, 0.0f);
        std::fill(outIm, outIm + n, 0.0f);
        break;
    case ReductionPlan::kSingle:
        std::copy(curRe[plan.only], curRe[plan.only] + n, outRe);
        std::copy(curIm[plan.only], curIm[plan.only] + n, outIm);
        break;
    default:
        std::fill(outRe, outRe + n, kOpen);
        std::fill(outIm, outIm + n, kOpen);
        break;
    }
    if (longWay) {
        int32_t* other = cache.PointFlags();
        std::fill(other, other + n, plan.result == ReductionPlan::kNodal ? 1 : 0);
        for (int k = 3; k <= E; ++k)
            if (memo.elementFlagged[k])
                for (int j = 0; j < n; ++j) other[j] |= cache.ElementFlags(k)[j];
        for (int s = 0; s < plan.steps; ++s)
            if (memo.stepFlagged[s])
                for (int j = 0; j < n; ++j) other[j] |= cache.StepFlags(s)[j];
        for (int j = 0; j < n; ++j) {
            if (!other[j]) continue;
            for (int k = 3; k <= E; ++k) {
                m_elements[k].zRe = cache.ElementRe(k)[j];
                m_elements[k].zIm = cache.ElementIm(k)[j];
            }
            ReduceAtPoint();
            outRe[j] = m_circuitRe;
            outIm[j] = m_circuitIm;
        }
    }
    for (int k = 3; k <= last; ++k) {
        m_elements[k].zRe = cache.ElementRe(k)[n - 1];
        m_elements[k].zIm = cache.ElementIm(k)[n - 1];
    }
    m_circuitRe = outRe[n - 1];
    m_circuitIm = outIm[n - 1];
}

void CImpCircuit::ReduceFully(ReductionPlan* record) {
    const int E = std::min(m_nElementCount, kMaxElement);
    m_circuitRe = m_circuitIm = kOpen;
    if (record) {
        record->state = ReductionPlan::kNone;
        record->E = E;
        record->steps = 0;
        record->result = ReductionPlan::kOpenResult;
        for (int i = 3; i <= E; ++i) record->role[i] = RoleOf(m_elements[i]);
    }
    if (m_elements[1].rightCount < 1 || m_elements[2].leftCount < 1) {
        if (record) record->state = ReductionPlan::kReady, record->nb = 0;
        return;
    }

    Nodes nodes(E);
    for (int i = 1; i <= E; ++i) {
        const ImpElement& e = m_elements[i];
        for (int k = 1; k <= std::min(e.leftCount, kMaxLinks); ++k)
            if (Valid(e.left[k], E)) nodes.Join(-i + E, e.left[k] + E);
        for (int k = 1; k <= std::min(e.rightCount, kMaxLinks); ++k)
            if (Valid(e.right[k], E)) nodes.Join(i + E, e.right[k] + E);
    }
    Branch br[kMaxRecords];
    int nb = 0, element[kMaxRecords];
    for (int i = 3; i <= E; ++i) {
        const ImpElement& e = m_elements[i];
        const Role role = RoleOf(e);
        if (role == kLeftOut) continue;
        if (role == kJoin) {
            nodes.Join(-i + E, i + E);
        } else {
            element[nb] = i;
            br[nb++] = {-i, i, e.zRe, e.zIm, true};
        }
    }
    for (int k = 0; k < nb; ++k) {
        br[k].p = nodes.Find(br[k].p);
        br[k].q = nodes.Find(br[k].q);
    }
    int a = nodes.Find(1), b = nodes.Find(-2);
    if (record) {
        record->nb = nb;
        for (int k = 0; k < nb; ++k) {
            record->element[k] = element[k];
            record->p[k] = br[k].p;
            record->q[k] = br[k].q;
            record->live[k] = 1;
        }
    }
    // A zero result of a step joins its nodes, which no plan replays; every branch then follows
    // the merge.
    auto join = [&](int p, int q) {
        record = nullptr;
        nodes.parent[nodes.Root(p)] = nodes.Root(q);
        for (int k = 0; k < nb; ++k) {
            br[k].p = nodes.Root(br[k].p);
            br[k].q = nodes.Root(br[k].q);
        }
        a = nodes.Root(a);
        b = nodes.Root(b);
    };
    for (bool changed = true; changed && a != b;) {
        changed = false;
        int degree[kConnectors] = {};
        for (int k = 0; k < nb; ++k) {
            Branch& x = br[k];
            if (!x.live) continue;
            if (x.p == x.q) {  // both ends on one node: no current
                x.live = false;
                changed = true;
                continue;
            }
            ++degree[x.p];
            ++degree[x.q];
        }
        for (int k = 0; k < nb && !changed; ++k) {
            Branch& x = br[k];
            if (!x.live) continue;
            for (int end : {x.p, x.q})
                if (end != a && end != b && degree[end] == 1) {
                    x.live = false;
                    changed = true;
                }
        }
        for (int d = 0; d < nb && !changed; ++d) {
            Branch& x = br[d];
            if (!x.live) continue;
            for (int k = d + 1; k < nb && !changed; ++k) {
                Branch& y = br[k];
                if (!y.live || !((y.p == x.p && y.q == x.q) || (y.p == x.q && y.q == x.p))) continue;
                Parallel(x.re, x.im, y.re, y.im);  // an unbounded y leaves x as it was
                y.live = false;
                changed = true;
                if (record && record->steps < ReductionPlan::kMaxSteps)
                    record->Add(ReductionPlan::kParallel, d, k);
                else
                    record = nullptr;
                if (x.re == 0 && x.im == 0) {
                    x.live = false;
                    join(x.p, x.q);
                }
            }
        }
        for (int node = 0; node < kConnectors && !changed; ++node) {
            if (node == a || node == b || degree[node] != 2) continue;
            int pair[2], m = 0;
            for (int k = 0; k < nb && m < 2; ++k)
                if (br[k].live && (br[k].p == node || br[k].q == node)) pair[m++] = k;
            Branch &x = br[pair[0]], &y = br[pair[1]];
            const int far = y.p == node ? y.q : y.p;
            if (x.p == node)
                x.p = far;
            else
                x.q = far;
            x.re = float(double(x.re) + y.re);
            x.im = float(double(x.im) + y.im);
            y.live = false;
            changed = true;
            if (record && record->steps < ReductionPlan::kMaxSteps)
                record->Add(ReductionPlan::kSeries, int(&x - br), int(&y - br));
            else
                record = nullptr;
            if (x.re == 0 && x.im == 0) {
                x.live = false;
                join(x.p, x.q);
            }
        }
    }
    if (a == b) {
        m_circuitRe = m_circuitIm = 0;
        if (record) record->Finish(ReductionPlan::kShorted, a, b, -1, br);
        return;
    }
    int left = 0, only = -1;
    for (int k = 0; k < nb; ++k)
        if (br[k].live) {
            ++left;
            only = k;
        }
    if (left == 1 && ((br[only].p == a && br[only].q == b) || (br[only].p == b && br[only].q == a))) {
        m_circuitRe = br[only].re;
        m_circuitIm = br[only].im;
        if (record) record->Finish(ReductionPlan::kSingle, a, b, only, br);
        return;
    }
    float re, im;
    if (left > 0 && NodalSolve(br, nb, a, b, re, im)) {
        m_circuitRe = re;
        m_circuitIm = im;
    }
    if (record) record->Finish(left > 0 ? ReductionPlan::kNodal : ReductionPlan::kOpenResult, a, b, -1, br);
}

void ReductionPlan::Add(int kind, int x, int y) {
    step[steps][0] = uint8_t(kind);
    step[steps][1] = uint8_t(x);
    step[steps][2] = uint8_t(y);
    ++steps;
}

template <class B>
void ReductionPlan::Finish(int how, int na, int nb_, int single, const B* br) {
    result = uint8_t(how);
    a = na;
    b = nb_;
    only = single;
    // The nodal solve reads the branches' final nodes and which of them are still in use.
    for (int k = 0; k < nb; ++k) {
        p[k] = br[k].p;
        q[k] = br[k].q;
        live[k] = br[k].live ? 1 : 0;
    }
    state = kReady;
    ++generation;
}

bool CImpCircuit::CheckPlanWiring() {
    // The link counts and lists lie together in the record, as the plan keeps them; this runs
    // every evaluation, so the words are compared all at once.
    static_assert(offsetof(ImpElement, right) + sizeof(ImpElement::right) -
                      offsetof(ImpElement, leftCount) == sizeof(ReductionPlan::wiring[0]));
    const int E = std::min(m_nElementCount, kMaxElement);
    auto links = [this](int i) {
        return reinterpret_cast<const uint8_t*>(&m_elements[i]) + offsetof(ImpElement, leftCount);
    };
    bool unchanged = m_plan.E == E;
    for (int i = 1; i <= E && unchanged; ++i) {
        int32_t held[42];
        std::memcpy(held, links(i), sizeof held);
        int32_t diff = 0;
        for (int k = 0; k < 42; ++k) diff |= held[k] ^ m_plan.wiring[i][k];
        unchanged = diff == 0;
    }
    if (unchanged) return false;
    m_plan.state = ReductionPlan::kNone;
    ++m_plan.generation;
    m_plan.E = E;
    for (int i = 1; i <= E; ++i) std::memcpy(m_plan.wiring[i], links(i), sizeof m_plan.wiring[i]);
    return true;
}
