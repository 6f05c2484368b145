#include "cvsim/CvKernel.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/VectorState.h"

namespace {

bool Finite(double v) { return std::isfinite(v); }

int SpeciesOf(const CvKernelInputs& in, uint16_t letter) {
    for (int p = 1; p <= in.m_nSpecies; ++p)
        if (in.m_speciesLetter[p] == letter && letter != 0) return p;
    return 0;
}

bool IsElectron(uint16_t c) { return c == 'e' || c == 'E'; }

}  // namespace

void FillKernelInputs(CvKernelInputs& in, const CvKernelSettings& s) {
    in.m_system = s.system;
    in.m_bDimensionless = s.dimensionless;
    in.m_nSpecies = s.nSpecies;
    in.m_nReactions = s.nReactions;
    for (size_t p = 0; p < 10; ++p) in.m_speciesLetter[p] = uint16_t(s.speciesLetter[p]);
    for (size_t k = 1; k <= 13; ++k)
        for (size_t c = 0; c < 8; ++c) in.m_reactionText[k][c] = uint16_t(s.reactionText[8 * (k - 1) + c]);
    in.m_initE = s.initE;
    in.m_highE = s.highE;
    in.m_lowE = s.lowE;
    in.m_polarity = s.polarity;
    in.m_scanRate = s.scanRate;
    in.m_sweepSegments = s.segments;
    in.m_sampleInterval = s.sampleInterval;
    in.m_temperature = s.temperature;
    in.m_area = s.area;
    in.m_capacitance = s.capacitance;
    in.m_resistance = s.resistance;
}

int CvKernel::BuildReactionRecords() {
    for (auto& r : m_reaction) r.fill(0);
    int ok = 1;
    int equalsAt = 0;
    for (int j = 1; j <= m_in.m_nReactions; ++j) {
        const auto& line = m_in.m_reactionText[j];
        if (line[0] == 0) break;
        int length = 0;
        while (length < 8 && line[length] != 0) ++length;
        bool electron = false;
        for (int k = 0; k < 8; ++k) {
            if (IsElectron(line[k])) electron = true;
            if (line[k] == '=') equalsAt = k;
        }
        auto species = [&](int k) { return k < length ? SpeciesOf(m_in, line[k]) : 0; };
        auto& rec = m_reaction[j];
        if (electron) {
            rec = {0, species(0), line[1] == '-' ? kElectronMinus : kElectronPlus, species(4), 0};
            if (rec[1] == 0 || rec[3] == 0) ok = 0;
            continue;
        }
        if (equalsAt == 1 && length == 3) rec = {0, species(0), 0, species(2), 0};
        else if (equalsAt == 1 && length == 5) rec = {0, species(0), 0, species(2), species(4)};
        else if (equalsAt == 3 && length == 5) rec = {0, species(0), species(2), species(4), 0};
        else if (equalsAt == 3 && length == 7)
            rec = {0, species(0), species(2), species(4), species(6)};
        else ok = 0;
        const bool twoReactants = equalsAt == 3, twoProducts = length == (equalsAt == 1 ? 5 : 7);
        if (rec[1] == 0 || rec[3] == 0 || (twoReactants && rec[2] == 0) ||
            (twoProducts && rec[4] == 0))
            ok = 0;
    }
    return ok;
}

// A damaged stored table or an out-of-range number must not reach the numerics: the caller
// keeps its previous data set instead.
int CvKernel::CheckInputs() const {
    const CvKernelInputs& in = m_in;
    if (in.m_nSpecies < 1 || in.m_nSpecies > kSimMaxSpecies) return 0;
    if (in.m_nReactions < 1 || in.m_nReactions > kSimMaxReactions) return 0;
    if (in.m_system != 0 && in.m_system != 1) return 0;
    if (in.m_nDataLength < 1) return 0;
    // A simulation file holds at most a million segments; more would run for hours.
    if (!(in.m_sweepSegments >= 1 && in.m_sweepSegments <= 1e6)) return 0;
    for (double v : {double(in.m_initE), double(in.m_highE), double(in.m_lowE),
                     double(in.m_polarity), double(in.m_sweepSegments),
                     double(in.m_sampleInterval), in.m_temperature, in.m_area, in.m_capacitance,
                     in.m_resistance})
        if (!Finite(v)) return 0;
    if (!(in.m_scanRate > 0) || !Finite(in.m_scanRate)) return 0;
    // The dialogs' lowest temperature; -273.15 given as a float lies a rounding above 0 K.
    if (!(in.m_temperature >= -273)) return 0;
    if (!(in.m_highE > in.m_lowE)) return 0;
    for (int j = 1; j <= in.m_nReactions; ++j)
        if (!Finite(in.m_kfKo[j]) || !Finite(in.m_kbEo[j]) || !Finite(in.m_alpha[j])) return 0;
    for (int p = 1; p <= in.m_nSpecies; ++p) {
        if (!Finite(in.m_conc[p]) || !Finite(in.m_diffCoef[p])) return 0;
        if (in.m_system == 0 && !(in.m_diffCoef[p] > 0)) return 0;
    }
    return 1;
}

int CvKernel::SizeWaveform() {
    const CvKernelInputs& in = m_in;
    const double n = in.m_nDataLength;
    m_dirStart = int(in.m_polarity) >= 1 ? 1 : 0;
    const double window = double(in.m_highE) - double(in.m_lowE);
    m_first = m_dirStart == 1 ? double(in.m_highE) - in.m_initE : double(in.m_initE) - in.m_lowE;
    const double span = m_first + window * (double(in.m_sweepSegments) - 1);
    double step = 0.001;
    if (n / 1000 - 0.001 < span) step = std::trunc(span / (n / 1000)) / 1000 + 0.001;
    step = std::min(step, 0.02);
    m_stepE = float(std::max(std::max(0.001, step), double(in.m_sampleInterval)));
    const double stepE = m_stepE;
    m_profileInterval = std::max(1, int(std::min(1e9, std::trunc(0.0101 / stepE))));
    m_tau = m_T * kSimGasConstant / (double(in.m_scanRate) * kSimFaraday);
    m_stepsPerTau = m_T * kSimGasConstant / (stepE * kSimFaraday);
    double segments = std::trunc((n - m_first / stepE) / (window / stepE) + 1);
    segments = std::min(segments, double(in.m_sweepSegments));
    m_segments = float(segments);
    m_lastIndex = std::trunc(m_first / stepE + window / stepE * (segments - 1) + 0.001);
    m_lastIndex = std::clamp(m_lastIndex, 0.0, n - 1);
    m_totalSteps = m_first / stepE + window / stepE * (double(in.m_sweepSegments) - 1);
    return 1;
}

// Rates of every electron transfer at `potential`: kc = ko e^(-a eta), ka = ko e^((1-a) eta).
void CvKernel::StartRates(double potential, int dimensionless) {
    const double f = kSimFaraday / (kSimGasConstant * m_T);
    const double scale = dimensionless ? m_tau : 1.0;
    for (int j = 1; j <= m_in.m_nReactions; ++j) {
        const auto& rec = m_reaction[j];
        if (rec[2] != kElectronPlus && rec[2] != kElectronMinus) continue;
        const double eta = f * (potential - m_in.m_kbEo[j]);
        const double alpha = m_in.m_alpha[j];
        m_rates[j] = {m_in.m_kfKo[j] * std::exp(-alpha * eta) * scale,
                      m_in.m_kfKo[j] * std::exp((1 - alpha) * eta) * scale};
    }
    // The table lists the transfers by reactant species, then by line, as the scheme visits them.
    m_nTransfers = 0;
    for (const auto& [i, j] : m_transferVisits) {
        Transfer t;
        t.reactant = i;
        t.product = m_reaction[j][3];
        t.forward = m_rates[j][0];
        t.backward = m_rates[j][1];
        if (m_reaction[j][2] == kElectronMinus) {
            std::swap(t.forward, t.backward);
            t.reversed = 1;
        }
        m_transfer[m_nTransfers++] = t;
    }
}

// The consistent Newton linearisation of every chemical step about t (the previous pass or
// step), added to one row system: reactant rows lose kf [A][B], product rows gain it, and the
// backward direction the other way round. Every linearised product adds its own term to r, so
// A + B = C conserves A + B + 2C and a species met twice (B + B = C) comes out right.
void CvKernel::AddChemistry(const GridRow& t, SmallMatrix& m, GridRow& r) const {
    const double total = m_totalConc;
    for (const auto& [i, j, f] : m_chemVisits) {
        const auto& rec = m_reaction[j];
        const int a = rec[1], b = rec[2], c = rec[3], d = rec[4];
        const double kf = m_dt * m_in.m_kfKo[j], kb = m_dt * m_in.m_kbEo[j];
        const double sign = f <= 2 ? 1.0 : -1.0;  // reactant rows +, product rows -
        if (b == 0) {
            m[i][a] += sign * kf;
        } else {
            m[i][a] += sign * kf * total * t[b];
            m[i][b] += sign * kf * total * t[a];
            r[i] += sign * kf * total * t[a] * t[b];
        }
        if (d == 0) {
            m[i][c] -= sign * kb;
        } else {
            m[i][c] -= sign * kb * total * t[d];
            m[i][d] -= sign * kb * total * t[c];
            r[i] -= sign * kb * total * t[c] * t[d];
        }
    }
}

void CvKernel::BeginPoint(int pointIndex) {
    // A hook or the code between two runs (the window's event pump) may leave the vector
    // registers' upper halves in use, which makes each exponential of the rates ten times dearer.
    ClearUpperVectorState();
    if (m_in.m_system == 0) {
        // The last point's profile becomes the old one; what the swap leaves in m_profile is
        // overwritten by the solve. Rows beyond the active grid hold the bulk in both, as the
        // active grid never shrinks within a run.
        m_nActive = ActiveRows(pointIndex);
        std::swap(m_profileOld, m_profile);
    } else {
        m_thetaOld = m_theta;
    }
}

void CvKernel::SolveAgain(int passLimit) {
    if (m_in.m_system == 0) DiffusionPoint(passLimit);
    else SurfacePoint();
}

void CvKernel::ComputePoint(int pointIndex, int passLimit) {
    BeginPoint(pointIndex);
    SolveAgain(passLimit);
}

namespace {
constexpr double kDropTolerance = 1e-7;  // V: residual of the ohmic drop equation
constexpr int kDropIterations = 60;
constexpr double kDropStep = 0.25;       // V: the longest step before a bracket is found
}  // namespace

void CvKernel::WaveformPoint(int pointIndex, int passLimit, double charging) {
    const double ru = m_in.m_resistance;
    BeginPoint(pointIndex);
    if (!(ru > 0)) {
        m_drop = 0;
        m_electrodeE = m_E;
        m_charging = charging;
        SolveAgain(passLimit);
        return;
    }
    // The drop d solves g(d) = Ru (i_f(E + d) + i_c(d)) - d = 0. A higher electrode potential
    // lowers the reduction current, so g falls with d (slope below -1): a secant search kept
    // inside the bracket it finds converges where a plain fixed point (d = Ru i) would
    // oscillate once Ru di/dE exceeds 1.
    const double cdl = m_in.m_capacitance * 1e-6 / m_dt;  // A per volt of drop change
    const double previous = m_drop;
    auto residual = [&](double d) {
        m_drop = d;
        m_electrodeE = m_E + d;
        m_charging = charging - cdl * (d - previous);
        SolveAgain(passLimit);
        return ru * (m_faradaic + m_charging) - d;
    };
    double d = previous, g = residual(d);
    double slope = m_dropSlope < 0 ? m_dropSlope : -1 - ru * cdl;
    double above = NAN, below = NAN;  // drops with g > 0 and g < 0
    auto note = [&](double at, double value) {
        if (value > 0) above = at;
        else if (value < 0) below = at;
    };
    note(d, g);
    for (int k = 0; k < kDropIterations && Finite(g) && std::fabs(g) > kDropTolerance; ++k) {
        double next = d - g / slope;
        if (Finite(above) && Finite(below)) {
            const double lo = std::min(above, below), hi = std::max(above, below);
            if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        } else {
            // A large resistance makes the first secant step volts long; the rates of a
            // potential that far out are not worth computing.
            next = std::clamp(next, d - kDropStep, d + kDropStep);
        }
        if (!Finite(next)) break;
        const double gNext = residual(next);
        const double s = (gNext - g) / (next - d);
        if (Finite(s) && s < 0) slope = s;
        note(next, gNext);
        const double step = next - d;
        d = next;
        g = gNext;
        if (std::fabs(step) < 1e-12) break;
    }
    if (!Finite(g)) residual(previous);  // no drop found: the last point's stands
    m_dropSlope = slope;
}

namespace {
bool g_failAllocation = false;
bool g_fullBlocks = false;
constexpr size_t kGridRows = 150;  // rows an ordinary run needs at most
}  // namespace

int CvKernel::PrepareRun(const CvKernelInputs& in) {
    m_in = in;
    m_setup = CvSetup::BadInput;
    m_nPoints = 0;
    m_bReversed = 0;
    if (!CheckInputs()) return 0;
    m_T = in.m_temperature + 273.15;
    if (!BuildReactionRecords()) return 0;
    m_transferVisits.clear();
    m_chemVisits.clear();
    m_bNonlinear = 0;
    for (int i = 1; i <= in.m_nSpecies; ++i)
        for (int j = 1; j <= in.m_nReactions; ++j)
            for (int f = 1; f <= 4; ++f) {
                const auto& rec = m_reaction[j];
                if (rec[f] != i) continue;
                if (rec[2] == kElectronPlus || rec[2] == kElectronMinus) {
                    if (f == 1) m_transferVisits.push_back({i, j});
                } else {
                    m_chemVisits.push_back({i, j, f});
                    if (rec[2] != 0 || rec[4] != 0) m_bNonlinear = 1;
                }
            }
    m_diagonalBlocks = m_chemVisits.empty() && !g_fullBlocks;
    m_setup = CvSetup::Ok;
    return 1;
}

void CvKernel::FailAllocationForTests(bool fail) {
    g_failAllocation = fail;
}

void CvKernel::FullBlocksForTests(bool full) {
    g_fullBlocks = full;
}

int CvKernel::Allocate(size_t rows, size_t points) {
    try {
        if (g_failAllocation) throw std::bad_alloc();
        // Room for an ordinary run from the start, so that the fit's evaluations, whose grids
        // differ in size, reuse the arrays.
        const size_t room = rows > 0 ? std::max(rows, kGridRows) : 0;
        for (auto* v : {&m_block, &m_reducedBlock, &m_reducedInverse}) {
            v->reserve(room);
            v->assign(rows, SmallMatrix{});
        }
        for (auto* v : {&m_lambdaIn, &m_lambdaOut, &m_reducedRhs, &m_profileOld, &m_profile, &m_rhs,
                        &m_profilePrev, &m_inverseDiagonal}) {
            v->reserve(room);
            v->assign(rows, GridRow{});
        }
        m_gridX.reserve(room);
        m_gridX.assign(rows, 0.0);
        m_potential.assign(points, 0.0f);
        m_current.assign(points, 0.0f);
    } catch (const std::bad_alloc&) {
        m_setup = CvSetup::NoMemory;
        return 0;
    }
    return 1;
}

int CvKernel::RunWaveform(const CvKernelInputs& in, CvKernelHooks& hooks) {
    if (!PrepareRun(in)) return 0;
    double total = 0;
    for (int p = 1; p <= in.m_nSpecies; ++p) total += in.m_conc[p];
    if (!(total > 0) || !Finite(total)) {
        m_setup = CvSetup::BadInput;
        return 0;
    }
    m_totalConc = total;
    for (int p = 0; p < 10; ++p) m_bulk[p] = p <= in.m_nSpecies && p > 0 ? in.m_conc[p] / total : 0;
    SizeWaveform();
    if (in.m_system == 0) {
        if (!SetUpDiffusion(m_stepE, std::max(1.0, m_totalSteps), size_t(in.m_nDataLength)))
            return 0;
        DiffusionSweep(hooks);
    } else {
        if (!Allocate(0, size_t(in.m_nDataLength))) return 0;
        SetUpSurface();
        Sweep(hooks);
    }
    return 1;
}

int CvKernel::RunProgram(const CvKernelInputs& in, const CvProgram& program,
                         std::vector<double>& out) {
    out.clear();
    if (!PrepareRun(in)) return 0;
    m_setup = CvSetup::BadInput;
    if (program.potential == nullptr || program.nPoints < 1 || program.stride < 1) return 0;
    if (!(program.sampleInterval > 0) || !Finite(program.sampleInterval)) return 0;
    if (!(program.totalConc > 0) || !Finite(program.totalConc) || program.passLimit < 1) return 0;
    for (int p = 1; p <= in.m_nSpecies; ++p)
        if (!Finite(program.relConc[p])) return 0;
    m_setup = CvSetup::Ok;
    m_totalConc = program.totalConc;
    for (int p = 0; p < 10; ++p) m_bulk[p] = p <= in.m_nSpecies && p > 0 ? program.relConc[p] : 0;
    const double step = program.sampleInterval * program.stride;
    m_stepE = float(step);
    m_tau = m_T * kSimGasConstant / (double(in.m_scanRate) * kSimFaraday);
    m_stepsPerTau = m_T * kSimGasConstant / (step * kSimFaraday);
    try {
        out.assign(size_t(program.nPoints), 0.0);
    } catch (const std::bad_alloc&) {
        m_setup = CvSetup::NoMemory;
        return 0;
    }
    if (in.m_system == 0) {
        if (!SetUpDiffusion(step, program.nPoints, 0)) return 0;
    } else {
        if (!Allocate(0, 0)) return 0;
        SetUpSurface();
    }
    m_drop = 0;
    m_dropSlope = 0;
    m_largestPsi = 0;
    const bool ohmic = in.m_resistance > 0 && !in.m_bDimensionless;
    const int s = program.stride, n = program.nPoints;
    const double stepSeconds = step / double(in.m_scanRate);
    for (int i = 0; i < n; i += s) {
        if (program.cancel && program.cancel->load(std::memory_order_relaxed)) return 0;
        m_E = m_electrodeE = program.potential[i];
        if (!ohmic) {
            ComputePoint(i, program.passLimit);
            out[size_t(i)] = in.m_system == 0 || in.m_bDimensionless ? m_psi : m_faradaic;
        } else {
            // The program's own slope drives the double layer; the first point takes the
            // slope that follows it.
            const int from = i >= s ? i - s : i, to = i >= s ? i : std::min(i + s, n - 1);
            const double slope =
                to > from ? (double(program.potential[to]) - program.potential[from]) / stepSeconds : 0;
            WaveformPoint(i, program.passLimit, -in.m_capacitance * 1e-6 * slope);
            out[size_t(i)] = m_faradaic + m_charging;
        }
        m_largestPsi = std::max(m_largestPsi, std::fabs(m_psi));
        m_nPoints = i + 1;
    }
    return 1;
}

void CvKernel::WaveformSweep(CvKernelHooks& hooks) {
    const CvKernelInputs& in = m_in;
    const double stepE = m_stepE;
    const int lastSegment = int(std::trunc(in.m_sweepSegments));
    const int last = int(m_lastIndex);
    int dir = m_dirStart, segment = 0, index = 0;
    m_E = m_electrodeE = in.m_initE;
    m_drop = 0;
    m_dropSlope = 0;
    m_nPoints = 0;
    for (;;) {
        if (dir == 0) {
            m_E -= stepE;
            if (m_E < in.m_lowE - 1e-6) {
                m_E = in.m_lowE + (in.m_lowE - m_E);  // the overshoot is reflected
                dir = 1;
                ++segment;
            }
        } else {
            m_E += stepE;
            if (m_E > in.m_highE + 1e-6) {
                m_E = in.m_highE - (m_E - in.m_highE);
                dir = 0;
                ++segment;
            }
        }
        if (hooks.CheckStop()) break;
        if (hooks.TakeReverse()) {
            m_bReversed = 1;
            ++segment;
            dir = 1 - dir;
        }
        if (segment == lastSegment) break;
        m_potential[size_t(index)] = float(m_E);
        double charging = double(in.m_scanRate) * in.m_capacitance * 1e-6;
        if (dir == 1) charging = -charging;
        WaveformPoint(index, 10, charging);
        double value = in.m_bDimensionless ? m_psi : m_faradaic + m_charging;
        if (!in.m_bCathodicPositive) value = -value;
        m_current[size_t(index)] = float(value);
        hooks.OnPoint({index, m_potential[size_t(index)], m_current[size_t(index)], segment});
        if (index < last) ++index;
        m_nPoints = index;
        hooks.AfterAdvance();
    }
    if (m_segments > float(segment + 1)) m_segments = float(segment + 1);
}
