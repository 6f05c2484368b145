#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "cvsim/CvFitEngine.h"
#include "cvsim/CvFitTexts.h"
#include "cvsim/CvKernel.h"
#include "cvsim/SimDlg.h"

namespace {
bool IsTransferKind(int kind) { return kind == 1 || kind == 2; }
}  // namespace

double CCvFitEngine::EvaluateParameters(double* v, int whole) {
    TakeParameters(v, whole);
    ++m_nEvaluations;
    Simulate();
    return ComputeFitError();
}

void CCvFitEngine::TakeParameters(double* v, int whole) {
    const int R = m_nReactions;
    const int slots = 3 * R + 1;
    const bool all = whole || m_nFree == slots;
    double w[44];
    std::fill(std::begin(w), std::end(w), 1.0);
    if (all) {
        std::copy(v + 1, v + 1 + slots, w + 1);
    } else {
        for (int j = 1; j <= R; ++j) {
            if (m_fixKfKo[j]) w[3 * j - 2] = m_dlgKfKo[j];
            if (m_fixKbEo[j]) w[3 * j - 1] = m_dlgKbEo[j];
            if (IsTransferKind(m_kind[j]) && m_fixAlpha[j]) w[3 * j] = m_dlgAlpha[j];
        }
        for (int i = 1; i <= m_nFreeNoCap; ++i) w[m_map[i]] = v[i];
        if (m_bCapacitanceFix)
            w[slots] = m_dlgCapacitance;
        else if (m_nFree > m_nFreeNoCap)
            w[slots] = v[m_nFree];
    }
    // Out-of-range values are pulled back inside (not onto the edges), silently.
    for (int j = 1; j <= R; ++j) {
        double& kf = w[3 * j - 2];
        double& kb = w[3 * j - 1];
        double& alpha = w[3 * j];
        if (kf < 0) kf = -kf;
        if (kb < -10) kb = -6.18;
        else if (kb > 10) kb = 6.18;
        else if (std::fabs(kb) < 1e-20) kb = 0;
        if (IsTransferKind(m_kind[j])) {
            if (alpha < 0.26) alpha = 0.382;
            else if (alpha > 0.74) alpha = 0.618;
        } else if (kb < 0) {
            kb = -kb;
        }
    }
    double& cap = w[slots];
    if (cap < 0) cap = -cap;
    if (cap > 1e6) cap = 1e6;
    else if (!(cap >= 1e-6)) cap = 1e-6;
    CompleteThermodynamics(w);
    if (all) {
        std::copy(w + 1, w + 1 + slots, v + 1);
    } else {
        for (int i = 1; i <= m_nFreeNoCap; ++i) v[i] = w[m_map[i]];
        if (m_nFree > m_nFreeNoCap) v[m_nFree] = w[slots];
    }
    for (int j = 1; j <= R; ++j) {
        m_kfKo[j] = w[3 * j - 2];
        m_kbEo[j] = w[3 * j - 1];
        if (IsTransferKind(m_kind[j])) m_alpha[j] = w[3 * j];
    }
    m_capacitance = m_bDimensionless ? 0 : w[slots];
}

void CCvFitEngine::ForgetEvaluations() {
    m_lastBest.valid = false;
    m_vertexEvaluations.clear();
}

long CCvFitEngine::KeptEvaluation(const double* v) const {
    const size_t bytes = size_t(std::clamp(m_nFree, 0, 43)) * sizeof(double);
    for (size_t k = 0; k < m_vertexEvaluations.size(); ++k) {
        const VertexEvaluation& e = m_vertexEvaluations[k];
        if (e.stride == m_stride && std::memcmp(e.input + 1, v + 1, bytes) == 0) return long(k);
    }
    return -1;
}

double CCvFitEngine::EvaluateVertex(double* v) {
    const int n = std::clamp(m_nFree, 0, 43);
    const size_t bytes = size_t(n) * sizeof(double);
    if (const long kept = KeptEvaluation(v); kept >= 0) {
        VertexEvaluation& e = m_vertexEvaluations[size_t(kept)];
        ++m_nTakenBack;
        std::memcpy(v + 1, e.output + 1, bytes);
        std::copy(std::begin(e.relConc), std::end(e.relConc), m_relConc);
        m_totalConc = e.totalConc;
        e.used = ++m_evaluationClock;
        return e.error;
    }
    VertexEvaluation made;
    std::memcpy(made.input + 1, v + 1, bytes);
    const double error = EvaluateParameters(v, 0);
    if (!m_bulkFromEquilibrium) return error;
    made.stride = m_stride;
    std::memcpy(made.output + 1, v + 1, bytes);
    made.error = error;
    std::copy(std::begin(m_relConc), std::end(m_relConc), made.relConc);
    made.totalConc = m_totalConc;
    made.used = ++m_evaluationClock;
    // Room for every vertex and the trials of several moves; the least recently used goes.
    const size_t room = size_t(4 * (n + 1) + 8);
    if (m_vertexEvaluations.size() < room) {
        m_vertexEvaluations.push_back(made);
    } else {
        auto older = [](const VertexEvaluation& a, const VertexEvaluation& b) {
            return a.used < b.used;
        };
        *std::min_element(m_vertexEvaluations.begin(), m_vertexEvaluations.end(), older) = made;
    }
    return error;
}

double CCvFitEngine::EvaluateBest() {
    BestEvaluation& last = m_lastBest;
    const size_t slots = size_t(std::clamp(3 * m_nReactions + 1, 1, 43));
    const size_t bytes = slots * sizeof(double);
    if (last.valid && last.stride == m_stride &&
        std::memcmp(last.vector + 1, m_best + 1, bytes) == 0) {
        ++m_nTakenBack;
        std::copy(std::begin(last.kfKo), std::end(last.kfKo), m_kfKo);
        std::copy(std::begin(last.kbEo), std::end(last.kbEo), m_kbEo);
        std::copy(std::begin(last.alpha), std::end(last.alpha), m_alpha);
        m_capacitance = last.capacitance;
        std::copy(std::begin(last.relConc), std::end(last.relConc), m_relConc);
        m_totalConc = last.totalConc;
        std::copy(std::begin(last.determined), std::end(last.determined), m_determined);
        m_measuredScale = last.measuredScale;
        m_simulated = last.simulated;
        m_normMeasured = last.normMeasured;
        return last.error;
    }
    last.valid = false;
    const double error = EvaluateParameters(m_best, 1);
    if (!m_bulkFromEquilibrium) return error;
    std::memcpy(last.vector + 1, m_best + 1, bytes);
    last.stride = m_stride;
    last.error = error;
    std::copy(std::begin(m_kfKo), std::end(m_kfKo), last.kfKo);
    std::copy(std::begin(m_kbEo), std::end(m_kbEo), last.kbEo);
    std::copy(std::begin(m_alpha), std::end(m_alpha), last.alpha);
    last.capacitance = m_capacitance;
    std::copy(std::begin(m_relConc), std::end(m_relConc), last.relConc);
    last.totalConc = m_totalConc;
    std::copy(std::begin(m_determined), std::end(m_determined), last.determined);
    last.measuredScale = m_measuredScale;
    last.simulated = m_simulated;
    last.normMeasured = m_normMeasured;
    last.valid = true;
    return error;
}

int CCvFitEngine::CompleteThermodynamics(double* work) {
    if (!m_thermo) m_thermo = std::make_unique<CSimDlg>();
    CSimDlg& d = *m_thermo;
    const int R = m_nReactions;
    std::fill(std::begin(m_determined), std::end(m_determined), 0);
    d.m_nReactions = R;
    d.m_nSpecies = m_nSpecies;
    std::copy(std::begin(m_speciesLetter), std::end(m_speciesLetter), d.m_speciesLetter);
    std::fill(std::begin(d.m_reactionText), std::end(d.m_reactionText), int16_t(0));
    std::copy_n(m_reactionText, 8 * R, d.m_reactionText);
    d.BuildReactions();
    for (int j = 1; j <= R; ++j) {
        d.m_kfKo[j] = float(work[3 * j - 2]);
        d.m_kbEo[j] = float(work[3 * j - 1]);
        d.m_alpha[j] = float(work[3 * j]);
    }
    d.m_capacitance = m_bDimensionless ? 0.0f : float(work[3 * R + 1]);
    d.m_initE = m_initE;
    d.m_temperature = float(m_temperature);
    std::fill(std::begin(d.m_conc), std::end(d.m_conc), 0.0f);
    d.m_conc[1] = 0.001f;
    int count = 0;
    m_bulkFromEquilibrium = false;
    if (m_nDetermined > 0) {
        d.ComputeThermodynamics();
        std::copy(std::begin(d.m_determined), std::end(d.m_determined), m_determined);
        for (int k = 1; k <= std::clamp(d.m_nDetermined, 0, 13); ++k) {
            const int a = d.m_determined[k];
            if (a >= 1 && a <= R) work[3 * a - 1] = d.m_kbEo[a];
        }
        count = d.m_nDetermined;
    }
    if (d.ComputeEquilibrium()) {
        double total = 0;
        for (int p = 1; p <= m_nSpecies; ++p) total += d.m_eqConc[p];
        if (total > 0 && std::isfinite(total)) {
            m_totalConc = total;
            for (int p = 1; p <= 9; ++p) m_relConc[p] = p <= m_nSpecies ? d.m_eqConc[p] / total : 0;
            m_relConc[0] = 1;
            m_bulkFromEquilibrium = true;
        }
    }
    return count;
}

void CCvFitEngine::KernelRun(CvKernelInputs& in, CvProgram& program) const {
    // Without a resistance: unit area and no capacitance, for the error compares shapes and the
    // capacitive current is added to the drawn curve afterwards. With one, the drop depends on
    // the current's size and the double layer's share of it: the cell as entered.
    const bool ohmic = Ohmic();
    FillKernelInputs(in, CvKernelSettings{m_nSystem, m_bDimensionless, m_nSpecies, m_nReactions, m_speciesLetter,
                                          m_reactionText, m_initE, m_highE, m_lowE, m_initPN, m_scanRate,
                                          m_segments, m_sampleInterval, m_temperature,
                                          ohmic ? m_area : 1, ohmic ? m_capacitance : 0,
                                          ohmic ? m_resistance : 0});
    FillKernelRates(in, m_kfKo, m_kbEo, m_alpha);
    for (size_t p = 0; p < 10; ++p) {
        in.m_diffCoef[p] = m_diffCoef[p];
        in.m_conc[p] = m_relConc[p] * m_totalConc;
    }
    in.m_nDataLength = int(std::max(m_nPoints, 1L));
    program.potential = m_stride == 1 ? m_sweepProgram.data() : m_program.data();
    program.nPoints = int(m_nPoints);
    program.stride = m_stride;
    program.sampleInterval = m_sampleInterval;
    for (size_t p = 0; p < 10; ++p) program.relConc[p] = m_relConc[p];
    // The composition is the fit's own (species 1 at 1 mM brought to equilibrium); its size is
    // the user's where it matters.
    program.totalConc = ohmic ? m_totalConc * m_concentration / 0.001 : m_totalConc;
    program.passLimit = 9;
}

void CCvFitEngine::Simulate() {
    if (!m_kernel) m_kernel = std::make_unique<CvKernel>();
    CvKernelInputs in;
    CvProgram program;
    KernelRun(in, program);
    m_simulated.assign(size_t(m_nPoints), 0.0f);
    const auto start = std::chrono::steady_clock::now();
    const int ran = m_kernel->RunProgram(in, program, m_kernelOut);
    m_simulationSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A run whose dimensionless current stays below this is the rounding of its concentrations,
    // not a curve: its shape scaled up to the data would be noise, wild wherever the noise peaks.
    // It is left flat, which the error rejects.
    if (!ran || !(m_kernel->m_largestPsi >= CvFitText::kLeastPsi)) return;
    const size_t n = std::min(m_simulated.size(), m_kernelOut.size());
    // The whole current of an ohmic run, in amperes, is taken as the measured one is shown.
    const double scale = Ohmic() ? m_shownPerAmpere : 1;
    for (size_t i = 0; i < n; i += size_t(m_stride)) m_simulated[i] = float(m_kernelOut[i] * scale);
}

double CCvFitEngine::ChargingCurrent() const {
    return m_bDimensionless ? 0 : double(m_scanRate) * m_capacitance * 1e-6 * m_shownPerAmpere;
}

void CCvFitEngine::NormaliseCurrent(int simulated) {
    const size_t N = size_t(m_nPoints);
    const double e = ChargingCurrent();
    if (!simulated) {
        m_normMeasured.assign(N, 0.0f);
        double largest = 0;
        for (size_t i = 0; i < N; ++i) {
            const double y = double(m_measured[i]) - m_direction[i] * e;
            m_normMeasured[i] = float(y);
            largest = std::max(largest, std::fabs(y));
        }
        m_measuredScale = largest > 1e-20 ? largest : 1;
        for (float& y : m_normMeasured) y = float(y / m_measuredScale);
        return;
    }
    double largest = 0;
    for (size_t i = 0; i < N; i += size_t(m_stride)) largest = std::max(largest, std::fabs(double(m_simulated[i])));
    if (largest <= 1e-20) return;
    for (size_t i = 0; i < N; i += size_t(m_stride)) m_simulated[i] = float(m_simulated[i] / largest);
}

double CCvFitEngine::ComputeFitError() {
    const size_t N = size_t(m_nPoints);
    const size_t s = size_t(std::max(m_stride, 1));
    if (N == 0 || m_simulated.size() < N) return 1e30;
    double lo = 1e300, hi = -1e300;
    bool any = false;
    for (size_t i = 0; i < N; i += s) {
        const double y = m_simulated[i];
        lo = std::min(lo, y), hi = std::max(hi, y);
        any = any || std::fabs(y) > 1e-20;
    }
    if (!any || std::fabs(hi - lo) < 1e-20) return 1e30;
    if (m_bPolarity)
        for (size_t i = 0; i < N; i += s) m_simulated[i] = -m_simulated[i];
    // An ohmic run's current holds its double-layer charging: the ideal charging current comes
    // off it as it comes off the measured one, which leaves the transients behind the
    // resistance in the comparison.
    if (Ohmic()) {
        const double e = ChargingCurrent();
        for (size_t i = 0; i < N; i += s) m_simulated[i] = float(m_simulated[i] - m_direction[i] * e);
    }
    NormaliseCurrent(0);
    NormaliseCurrent(1);
    // Both curves are compared as shapes, each on the scale of its own largest magnitude; the
    // simulated one then takes the one factor that fits the measured one best. Scaled by the
    // measured maximum alone, the noise on that one point (always upward) would scale the whole
    // comparison and bias the fitted transfer coefficient and rate.
    double ms = 0, ss = 0;
    long count = 0;
    for (size_t i = 0; i < N; i += s) {
        const double E = m_program[i];
        if (E > m_fEvalLow && E < m_fEvalHigh) {
            ms += double(m_normMeasured[i]) * m_simulated[i];
            ss += double(m_simulated[i]) * m_simulated[i];
            ++count;
        }
    }
    // A curve of the wrong sign takes no scale at all rather than a negative one; a NaN among
    // the measured currents leaves the curve as it is (the error below rejects the vector).
    const double best = ss > 1e-30 ? ms / ss : 1.0;
    const double factor = std::isfinite(best) ? std::max(best, 0.0) : 1.0;
    const double e = ChargingCurrent();
    double sum = 0;
    for (size_t i = 0; i < N; i += s) {
        const double fitted = factor * m_simulated[i];
        const double E = m_program[i];
        if (E > m_fEvalLow && E < m_fEvalHigh) {
            const double d = double(m_normMeasured[i]) - fitted;
            sum += d * d;
        }
        m_simulated[i] = float(fitted * m_measuredScale + m_direction[i] * e);
    }
    if (count == 0) return 1e30;
    const double error = std::sqrt(sum / double(count));
    // A NaN among the measured currents must not steer the search.
    if (!(error >= 0) || error > 1e30) return 1e30;
    return error;
}
