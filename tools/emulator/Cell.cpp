#include "Cell.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace emu {

namespace {
constexpr double kFaraday = 96485.33212;
constexpr double kGas = 8.314462618;
// A jump of the applied potential larger than kJump RT/nF is a step, not a sweep.
constexpr double kJump = 0.4;
// Steps after a jump or a switch: the first one, then a fixed fraction of the time since.
constexpr double kFirstStep = 1e-8;
constexpr double kGrowth = 0.003;
// Below this fraction of the total a form counts as absent from the surface.
constexpr double kTrace = 1e-9;
}  // namespace

Cell::Cell(const CellParams& p) : m_p(p), m_rng(p.noiseSeed)
{
    m_f = m_p.electrons * kFaraday / (kGas * (m_p.temperatureC + 273.15));
    m_total = std::max(0.0, m_p.oxidised) + std::max(0.0, m_p.reduced);
    m_bulk = std::max(0.0, m_p.oxidised);
    m_interface = m_p.restPotential;
    const double d = m_p.diffusion > 0 ? m_p.diffusion : 1e-5;
    // Fine enough near the electrode for sub-millisecond steps, deep enough for days.
    const double h0 = 2e-3 * std::sqrt(d * 1e-3);
    const double depth = m_p.layer > 0 ? m_p.layer : 6 * std::sqrt(d * 1e6);
    const double growth = m_p.layer > 0 ? 1.0 : 1.06;
    m_x.push_back(0);
    double h = m_p.layer > 0 ? std::min(h0 * 10, depth / 200) : h0;
    while (m_x.back() < depth) {
        m_x.push_back(m_x.back() + h);
        h *= growth;
    }
    if (m_p.layer > 0) m_x.back() = depth;
    const size_t n = m_x.size();
    m_h.resize(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) m_h[i] = m_x[i + 1] - m_x[i];
    m_c.assign(n, m_bulk);
    m_u.assign(n, 0);
    m_v.assign(n, 0);
    m_a.assign(n, 0);
    m_b.assign(n, 1);
    m_cc.assign(n, 0);
    m_work.assign(n, 0);
    m_dp.assign(n, 0);
}

// The response of the profile to a unit surface concentration (far end 0, no history): it
// depends on dt alone.
void Cell::SolveAuxiliary(double dt)
{
    const size_t n = m_x.size();
    const double d = m_p.diffusion;
    for (size_t i = 1; i + 1 < n; ++i) {
        double hl = m_h[i - 1], hr = m_h[i];
        m_a[i] = -dt * d * 2 / ((hl + hr) * hl);
        m_cc[i] = -dt * d * 2 / ((hl + hr) * hr);
        m_b[i] = 1 - m_a[i] - m_cc[i];
    }
    // Thomas algorithm with Dirichlet rows at both ends (a unit surface, nothing inside).
    std::vector<double>& cp = m_work;
    std::vector<double>& dp = m_dp;
    cp[0] = 0;
    dp[0] = 1;
    for (size_t i = 1; i + 1 < n; ++i) {
        double m = m_b[i] - m_a[i] * cp[i - 1];
        cp[i] = m_cc[i] / m;
        dp[i] = -m_a[i] * dp[i - 1] / m;
    }
    m_v[n - 1] = 0;
    for (size_t i = n - 1; i-- > 0;) m_v[i] = dp[i] - cp[i] * m_v[i + 1];
    m_v[0] = 1;
    // m_work keeps the forward sweep's ratios: the same for every right-hand side.
    m_vdt = dt;
}

double Cell::Step(double dt, double applied)
{
    if (!(dt > 0) || !std::isfinite(dt) || !std::isfinite(applied)) return m_current;
    if (!m_started) {
        m_interface = applied;
        m_applied = applied;
        m_started = true;
    }
    // A sweep moves by a fraction of RT/nF a step and one implicit step per interval follows it;
    // a larger jump (a potential step, the cell switched on) needs short steps at first.
    if (std::fabs(applied - m_applied) > kJump / m_f || m_off || m_currentControl) m_sinceJump = 0;
    m_currentControl = false;
    m_applied = applied;
    m_off = false;
    double left = dt;
    double i = m_current;
    while (left > 0) {
        double h = std::min(left, std::max(kFirstStep, kGrowth * m_sinceJump));
        if (h >= left * 0.999) h = left;
        i = Implicit(h, applied);
        left -= h;
        m_sinceJump += h;
    }
    if (m_p.noiseAmps > 0) return i + m_p.noiseAmps * m_noise(m_rng);
    return i;
}

double Cell::Implicit(double dt, double applied)
{
    // Faradaic current linear in the surface concentration: i = alpha + beta * c0.
    double alpha = 0, beta = 0;
    SurfaceResponse(dt, &alpha, &beta);
    const double cap = m_p.capacitance * m_p.area;
    const double ru = UncompensatedResistance();
    // The double layer charges through Rs as e^(-t/RC): the step's interface is where that
    // puts it, whatever the step's length (a ramp's tick can be many RC long), while the charge
    // that flowed is the whole change of the layer's charge. For a step short against RC this
    // is the plain implicit step.
    const double x = ru > 0 && cap > 0 ? dt / (ru * cap) : 0;
    const double capStep = x > 1e-12 ? cap * x / std::expm1(std::min(x, 700.0)) : cap;
    const double previous = m_interface;
    // The surface concentration of O at the interfacial potential e, and its slope.
    auto surface = [&](double e, double* slope) { return SurfaceAt(e, alpha, beta, slope); };
    auto residual = [&](double e) {
        double slope = 0;
        double i = alpha + beta * surface(e, &slope) - capStep * (e - previous) / dt;
        return e - applied - ru * i;
    };
    // The residual rises with the interfacial potential: bisection on a wide bracket, then
    // Newton steps kept inside it.
    double lo = applied - 20, hi = applied + 20;
    double e = std::clamp(previous, lo, hi);
    for (int it = 0; it < 100; ++it) {
        double r = residual(e);
        if (std::fabs(r) < 1e-12) break;
        if (r > 0) hi = e;
        else lo = e;
        double ds = 0;
        surface(e, &ds);
        double dr = 1 - ru * (beta * ds - capStep / dt);
        double next = dr > 0 ? e - r / dr : 0.5 * (lo + hi);
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (hi - lo < 1e-13) break;
        e = next;
    }
    EndStep(dt, e, alpha, beta);
    return m_current;
}

void Cell::EndStep(double dt, double e, double alpha, double beta)
{
    double unused = 0;
    const double c0 = SurfaceAt(e, alpha, beta, &unused);
    for (size_t i = 0; i < m_x.size(); ++i) m_c[i] = m_u[i] + c0 * m_v[i];
    const double faradaic = alpha + beta * c0;
    m_current = faradaic - m_p.capacitance * m_p.area * (e - m_interface) / dt;
    m_interface = e;
    m_charge += faradaic * dt;
    m_passed += m_current * dt;
    if (m_p.layer > 0 && m_p.volume > 0) {
        // The stirred bulk loses what the electrode turned over.
        m_bulk -= faradaic * dt / (m_p.electrons * kFaraday * m_p.volume);
        m_bulk = std::clamp(m_bulk, 0.0, m_total);
    }
    m_time += dt;
}

void Cell::SurfaceResponse(double dt, double* alpha, double* beta)
{
    const size_t n = m_x.size();
    if (dt != m_vdt) SolveAuxiliary(dt);
    std::vector<double>& cp = m_work;
    std::vector<double>& dp = m_dp;
    dp[0] = 0;
    for (size_t i = 1; i + 1 < n; ++i) {
        double m = m_b[i] - m_a[i] * cp[i - 1];
        dp[i] = (m_c[i] - m_a[i] * dp[i - 1]) / m;
    }
    m_u[n - 1] = m_bulk;
    for (size_t i = n - 1; i-- > 1;) m_u[i] = dp[i] - cp[i] * m_u[i + 1];
    m_u[0] = 0;
    const double k = m_p.electrons * kFaraday * m_p.area * m_p.diffusion / m_h[0];
    *alpha = k * m_u[1];
    *beta = k * (m_v[1] - 1);
}

// The surface concentration of O at interface potential e (Nernst, or the Butler-Volmer rate
// equal to the flux alpha + beta c0 with k°) and its slope.
double Cell::SurfaceAt(double e, double alpha, double beta, double* slope) const
{
    const double rate = m_p.electrons * kFaraday * m_p.area * m_p.rateConstant;
    if (!(rate > 0)) {
        const double x = std::clamp(-m_f * (e - m_p.formalPotential), -700.0, 700.0);
        const double s = m_total / (1 + std::exp(x));
        *slope = m_f * s * (1 - (m_total > 0 ? s / m_total : 0));
        return s;
    }
    const double a = m_p.transfer;
    // Far past 5 V of overpotential the surface is long saturated; the bound keeps the
    // exponentials finite.
    const double x = std::clamp(m_f * (e - m_p.formalPotential), -200.0, 200.0);
    const double kf = rate * std::exp(-a * x), kb = rate * std::exp((1 - a) * x);
    const double num = alpha + kb * m_total, den = kf + kb - beta;
    const double dkf = -a * m_f * kf, dkb = (1 - a) * m_f * kb;
    *slope = (dkb * m_total * den - num * (dkf + dkb)) / (den * den);
    return num / den;
}

double Cell::ImplicitCurrent(double dt, double current, double compliance)
{
    double alpha = 0, beta = 0;
    SurfaceResponse(dt, &alpha, &beta);
    const double cap = m_p.capacitance * m_p.area;
    const double previous = m_interface;
    // What the interface at e passes beyond the set current: falls as e rises (more O at the
    // surface, less reduction; more charge taken by the double layer).
    auto excess = [&](double e) {
        double slope = 0;
        return alpha + beta * SurfaceAt(e, alpha, beta, &slope) - cap * (e - previous) / dt - current;
    };
    double lo = -compliance, hi = compliance;
    double e = 0;
    if (excess(lo) <= 0) e = lo;       // even at the limit the cell cannot take more
    else if (excess(hi) >= 0) e = hi;  // nor less
    else {
        e = std::clamp(previous, lo, hi);
        for (int it = 0; it < 200; ++it) {
            const double r = excess(e);
            if (std::fabs(r) < 1e-15 + 1e-12 * std::fabs(current)) break;
            if (r > 0) lo = e;
            else hi = e;
            double ds = 0;
            SurfaceAt(e, alpha, beta, &ds);
            const double dr = beta * ds - cap / dt;  // negative
            double next = dr < 0 ? e - r / dr : 0.5 * (lo + hi);
            if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
            if (hi - lo < 1e-13) break;
            e = next;
        }
    }
    EndStep(dt, e, alpha, beta);
    return CellVoltage();
}

double Cell::StepCurrent(double dt, double current, double compliance)
{
    if (!(dt > 0) || !std::isfinite(dt) || !std::isfinite(current)) return CellVoltage();
    if (!m_started) {
        m_interface = OpenCircuitPotential();
        m_started = true;
    }
    // Switching to current control, a new current or a cell that was off: the surface
    // responds as after a potential step, fast at first.
    // A ramp changes the current a little every step and is followed like a sweep.
    const bool jump = std::fabs(current - m_setCurrent) > 0.05 * std::max(std::fabs(current), std::fabs(m_setCurrent)) ||
                      (current > 0) != (m_setCurrent > 0);
    if (!m_currentControl || m_off || jump) m_sinceJump = 0;
    m_currentControl = true;
    m_setCurrent = current;
    m_off = false;
    double left = dt;
    double e = CellVoltage();
    while (left > 0) {
        double h = std::min(left, std::max(kFirstStep, kGrowth * m_sinceJump));
        if (h >= left * 0.999) h = left;
        e = ImplicitCurrent(h, current, compliance);
        left -= h;
        m_sinceJump += h;
    }
    return e;
}

double Cell::AdvanceCurrentTo(double t, double current, double maxStep, double compliance)
{
    double e = CellVoltage();
    int guard = 0;
    while (t - m_time > 1e-12 && guard++ < 100000000) e = StepCurrent(std::min(t - m_time, maxStep), current, compliance);
    return e;
}

void Cell::IdleTo(double t)
{
    if (!(t > m_time) || !std::isfinite(t)) return;
    if (!m_off) {
        m_off = true;
        m_sinceOff = 0;
    }
    m_current = 0;
    if (m_started) m_interface = OpenCircuitPotential();
    // Steps growing with the time since the switch, as after a potential step.
    while (t - m_time > 1e-12) {
        double h = std::min(t - m_time, std::max(kFirstStep, kGrowth * m_sinceOff));
        RelaxOpen(h);
        m_sinceOff += h;
        m_time += h;
    }
    if (m_started) m_interface = OpenCircuitPotential();
}

// One implicit diffusion step with no flux through the electrode and the bulk at the far end.
void Cell::RelaxOpen(double dt)
{
    const size_t n = m_x.size();
    const double d = m_p.diffusion;
    std::vector<double>& cp = m_work;
    std::vector<double>& dp = m_dp;
    m_vdt = -1;  // the sweep's ratios are overwritten
    // The surface cell is half a grid step wide: (h0/2) dc0/dt = D (c1 - c0) / h0.
    const double r0 = 2 * dt * d / (m_h[0] * m_h[0]);
    cp[0] = -r0 / (1 + r0);
    dp[0] = m_c[0] / (1 + r0);
    for (size_t i = 1; i + 1 < n; ++i) {
        const double hl = m_h[i - 1], hr = m_h[i];
        const double a = -dt * d * 2 / ((hl + hr) * hl), c = -dt * d * 2 / ((hl + hr) * hr);
        const double m = 1 - a - c - a * cp[i - 1];
        cp[i] = c / m;
        dp[i] = (m_c[i] - a * dp[i - 1]) / m;
    }
    m_c[n - 1] = m_bulk;
    for (size_t i = n - 1; i-- > 0;) m_c[i] = dp[i] - cp[i] * m_c[i + 1];
}

double Cell::OpenCircuitPotential() const
{
    const double oxidised = std::clamp(m_c[0], 0.0, m_total), reduced = m_total - oxidised;
    const double rest = m_p.restPotential;
    if (!(oxidised > kTrace * m_total) || !(reduced > kTrace * m_total)) return rest;
    const double nernst = m_p.formalPotential + std::log(oxidised / reduced) / m_f;
    // The bulk holds one form only: the couple's potential runs towards it without end, and
    // the solution's own rest potential takes over where they meet.
    if (m_p.reduced <= 0 && m_p.oxidised > 0) return std::min(nernst, std::max(rest, m_p.formalPotential));
    if (m_p.oxidised <= 0 && m_p.reduced > 0) return std::max(nernst, std::min(rest, m_p.formalPotential));
    return nernst;
}

double Cell::AdvanceTo(double t, double applied, double maxStep)
{
    double i = m_current;
    int guard = 0;
    while (t - m_time > 1e-12 && guard++ < 100000000) {
        double dt = std::min(t - m_time, maxStep);
        i = Step(dt, applied);
    }
    return i;
}

Cell::Couple Cell::SmallSignalCouple(double dcVolts) const
{
    Couple c;
    const double oxidised = m_total / (1 + std::exp(-m_f * (dcVolts - m_p.formalPotential)));
    const double reduced = m_total - oxidised;
    const double d = m_p.diffusion;
    if (!(oxidised > 0 && reduced > 0 && d > 0 && m_p.area > 0)) return c;
    c.reacts = true;
    c.sigma = 1 / (m_f * m_p.electrons * kFaraday * m_p.area * std::sqrt(2 * d)) * (1 / oxidised + 1 / reduced);
    // Charge transfer in series with diffusion: Rct = RT / (nF i0), i0 = nFAk° CO^(1-a) CR^a.
    if (m_p.rateConstant > 0) {
        const double a = m_p.transfer;
        const double i0 = m_p.electrons * kFaraday * m_p.area * m_p.rateConstant * std::pow(oxidised, 1 - a) *
                          std::pow(reduced, a);
        c.rct = 1 / (m_f * i0);
    }
    return c;
}

std::complex<double> Cell::SmallSignalImpedance(double hz, double dcVolts) const
{
    const double w = 2 * 3.141592653589793 * hz;
    if (!(w > 0) || !std::isfinite(w)) return {INFINITY, 0};
    const std::complex<double> j(0, 1);
    const Couple couple = SmallSignalCouple(dcVolts);
    std::complex<double> faradaic(0, 0);  // admittance of the couple
    if (couple.reacts) faradaic = 1.0 / (couple.rct + couple.sigma * (1.0 - j) / std::sqrt(w));
    const std::complex<double> admittance = j * w * m_p.capacitance * m_p.area + faradaic;
    if (admittance == 0.0) return {INFINITY, 0};
    return m_p.resistance + 1.0 / admittance;
}

bool ParseDiffusionCell(const std::string& text, CellParams* out, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Each value with its rule and the message for a value that breaks it.
    enum class Rule { Any, NotNegative, Positive, Electrons, Fraction };
    struct Field {
        const char* name;
        Rule rule;
        const char* must;
    };
    static const Field kFields[] = {
        {"C", Rule::NotNegative, "C (mM) must not be negative"},
        {"D", Rule::Positive, "D (cm^2/s) must be above 0"},
        {"E0", Rule::Any, ""},
        {"n", Rule::Electrons, "n must be a whole number of electrons from 1 to 10"},
        {"k0", Rule::Positive, "k0 (cm/s) must be above 0"},
        {"alpha", Rule::Fraction, "alpha must lie between 0 and 1"},
        {"A", Rule::Positive, "A (cm^2) must be above 0"},
        {"Ru", Rule::NotNegative, "Ru (ohm) must not be negative"},
        {"Cdl", Rule::NotNegative, "Cdl (F/cm^2) must not be negative"},
    };
    std::map<std::string, double> values;
    size_t at = 0;
    while (!text.empty() && at <= text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = text.substr(at, comma - at);
        at = comma + 1;
        const size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) return fail("expected NAME=VALUE, got \"" + item + "\"");
        const std::string name = item.substr(0, eq), number = item.substr(eq + 1);
        const Field* field = nullptr;
        for (const Field& f : kFields)
            if (name == f.name) field = &f;
        if (!field) return fail("unknown cell value " + name + " (C, D, E0, n, k0, alpha, A, Ru, Cdl)");
        if (values.count(name)) return fail(name + " is given twice");
        char* end = nullptr;
        const double v = std::strtod(number.c_str(), &end);
        if (number.empty() || *end != '\0' || !std::isfinite(v)) return fail("bad number for " + name);
        bool ok = true;
        switch (field->rule) {
        case Rule::Any: break;
        case Rule::NotNegative: ok = v >= 0; break;
        case Rule::Positive: ok = v > 0; break;
        case Rule::Electrons: ok = v >= 1 && v <= 10 && v == std::floor(v); break;
        case Rule::Fraction: ok = v > 0 && v < 1; break;
        }
        if (!ok) return fail(field->must);
        values[name] = v;
    }
    if (values.count("alpha") && !values.count("k0")) return fail("alpha needs k0 (a reversible couple has none)");
    CellParams p = *out;
    if (values.count("C")) p.oxidised = values["C"] * 1e-6;  // mM to mol/cm^3
    if (values.count("D")) p.diffusion = values["D"];
    if (values.count("E0")) {
        // The fresh solution of O alone rests as far positive of E° as the default cell does.
        p.restPotential += values["E0"] - p.formalPotential;
        p.formalPotential = values["E0"];
    }
    if (values.count("n")) p.electrons = int(values["n"]);
    if (values.count("k0")) p.rateConstant = values["k0"];
    if (values.count("alpha")) p.transfer = values["alpha"];
    if (values.count("A")) p.area = values["A"];
    if (values.count("Ru")) p.resistance = values["Ru"];
    if (values.count("Cdl")) p.capacitance = values["Cdl"];
    *out = p;
    return true;
}

}  // namespace emu
