#include "IrTestResponses.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "AnalogFrontEnd.h"
#include "DcStreams.h"
#include "RandlesCell.h"

namespace emu {

namespace {
// Terms of the Gaver-Stehfest inversion.
constexpr int kTerms = 14, kHalf = kTerms / 2;

int W(const Instrument::Frame& f, size_t i) { return i < f.words.size() ? f.words[i] : 0; }

// The 44/45 words: step code 1, step code 2, sample timer, step word 4, averaging count,
// step word 6, point count.
struct StepWords {
    double dE = 0;      // V
    double period = 0;  // s
    int averages = 1, points = 0;
    explicit StepWords(const Instrument::Frame& f)
        : dE((W(f, 1) - W(f, 0)) * 1e-4),
          period((65536 - W(f, 2)) * 1e-8),
          averages(std::max(W(f, 4), 1)),
          points(std::clamp(W(f, 6), 0, 4096)) {}
};

StepCircuit CircuitOf(const EmulatedCell& cell, const AnalogFrontEnd& fe, const Instrument& inst)
{
    StepCircuit c;
    if (const RandlesCell* r = cell.Randles()) {
        c.rs = r->Params().rs, c.rct = r->Params().rct, c.cdl = r->Params().cdl, c.sigma = r->Params().sigma;
    } else {
        const Cell& model = const_cast<EmulatedCell&>(cell).Model();
        const CellParams& p = model.Params();
        c.rs = p.resistance, c.cdl = p.capacitance * p.area;
        const Cell::Couple couple = model.SmallSignalCouple(cell.CellPotential());
        if (couple.reacts) c.rct = couple.rct, c.sigma = couple.sigma;
    }
    c.rc = fe.CompensatedOhms();
    (void)inst;
    return c;
}

void PutBytes(std::vector<uint8_t>& out, uint32_t v, int n)
{
    for (int k = 0; k < n; ++k) out.push_back(uint8_t(v >> (8 * k)));
}

// Volts at the current converter for a current (A, anodic positive): it reads cathodic
// positive through the range and gain stages in force.
double ConverterVolts(const AnalogFrontEnd& fe, double amps)
{
    const AnalogFrontEnd::Physical p = fe.Decode();
    return p.rangeSensitivity > 0 ? -amps / p.rangeSensitivity * std::pow(10.0, p.gainStages) : 0.0;
}
}  // namespace

double StepCircuit::Current(double dE, double t) const
{
    const double ru = std::max(rs - rc, 1e-6);
    if (!(sigma > 0)) {
        const double parallel = ru * rct / (ru + rct);
        const double tau = cdl * parallel;
        const double dc = dE / (ru + rct);
        return dc + (dE / ru - dc) * (tau > 0 ? std::exp(-t / tau) : 0.0);
    }
    // Gaver-Stehfest inversion: smooth, non-oscillating responses such as this one come back
    // to about six digits with 14 terms in double precision.
    static const std::vector<double> weights = [] {
        std::vector<double> v(kTerms + 1, 0.0);
        auto factorial = [](int n) {
            double f = 1;
            for (int k = 2; k <= n; ++k) f *= k;
            return f;
        };
        for (int k = 1; k <= kTerms; ++k) {
            double sum = 0;
            for (int j = (k + 1) / 2; j <= std::min(k, kHalf); ++j)
                sum += std::pow(j, kHalf) * factorial(2 * j) /
                       (factorial(kHalf - j) * factorial(j) * factorial(j - 1) * factorial(k - j) * factorial(2 * j - k));
            v[size_t(k)] = ((k + kHalf) % 2 ? -1.0 : 1.0) * sum;
        }
        return v;
    }();
    if (!(t > 0)) return dE / ru;
    const double ln2 = std::log(2.0);
    double sum = 0;
    for (int k = 1; k <= kTerms; ++k) {
        const double s = k * ln2 / t;
        const double faradaic = 1 / (rct + sigma * std::sqrt(2 / s));
        const double z = ru + 1 / (s * cdl + faradaic);
        sum += weights[size_t(k)] * dE / (s * z);
    }
    return sum * ln2 / t;
}

void AttachIrTest(Instrument& inst, std::shared_ptr<AnalogFrontEnd> frontEnd, std::weak_ptr<EmulatedCell> cell)
{
    std::weak_ptr<AnalogFrontEnd> weakFe = frontEnd;
    inst.RegisterHandler(44, [weakFe, cell](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[44] = f.words;
        auto fe = weakFe.lock();
        auto c = cell.lock();
        if (!fe || !c) return;
        const StepWords s(f);
        const StepCircuit circuit = CircuitOf(*c, *fe, i);
        // Before the step the cell rests at the low level: the double layer is charged and
        // only the leak through Rct flows.
        const double low = c->CellPotential() - c->RestPotential();
        const double rest = circuit.Resting(low);
        std::vector<uint8_t> out;
        PutBytes(out, i.ConversionSum(0, ConverterVolts(*fe, rest), s.averages), 3);
        for (int k = 1; k <= s.points; ++k) {
            const double amps = rest + circuit.Current(s.dE, k * s.period);
            PutBytes(out, i.ConversionSum(0, ConverterVolts(*fe, amps), s.averages), 3);
        }
        const double seconds = s.averages * (s.points + 1) * s.period / std::max(i.Settings().speedFactor, 1e-6);
        i.Reply(out, uint64_t(std::min(seconds, 2.0) * 1e6));
    });
    inst.RegisterHandler(45, [weakFe, cell](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[45] = f.words;
        auto fe = weakFe.lock();
        auto c = cell.lock();
        if (!fe || !c) return;
        const StepWords s(f);
        const StepCircuit circuit = CircuitOf(*c, *fe, i);
        std::vector<uint8_t> out;
        for (int k = 1; k <= 3; ++k) {
            double amps = circuit.Current(s.dE, k * s.period);
            // Beyond the loop's margin the compensated cell oscillates and grows: every sample
            // swings past the last, further than any allowed overshoot.
            if (circuit.Rings(fe->Raw().stabCap)) amps = s.dE / circuit.rs * std::pow(-1.5, k - 1);
            PutBytes(out, i.ConversionSum(0, ConverterVolts(*fe, amps), 1), 2);
        }
        i.Reply(out, 100);
    });
    // The multi-sine with the cell on: point k is the table at step 10 k (a 5120-step period
    // of 976.5625 Hz); each harmonic of the table drives its current through Z(h x 976.5625 Hz).
    Instrument::Handler before = inst.HandlerFor(56);
    inst.RegisterHandler(56, [weakFe, cell, before](Instrument& i, const Instrument::Frame& f) {
        constexpr int kPeriod = 5120;
        constexpr int kHarmonic[12] = {99, 83, 68, 56, 47, 38, 32, 26, 22, 18, 15, 12};
        auto fe = weakFe.lock();
        auto c = cell.lock();
        const std::vector<uint16_t>& table = i.SineTable();
        if (!fe || !c || !i.State().cellOn || int(table.size()) < kPeriod) {
            if (before) before(i, f);
            return;
        }
        i.State().lastWords[56] = f.words;
        const int points = std::clamp(W(f, 17), 0, 2048);
        const int n = std::max(W(f, 24) - 1, 0) * W(f, 18);
        const double res = fe->OutputResolution();
        const AnalogFrontEnd::Physical p = fe->Decode();
        const double dc = c->CellPotential();
        std::vector<double> e(kPeriod);
        for (int k = 0; k < kPeriod; ++k) e[size_t(k)] = (table[size_t(k)] - 32768) * res;
        std::complex<double> drive[12], admittance[12];
        for (int h = 0; h < 12; ++h) {
            double re = 0, im = 0;
            for (int k = 0; k < kPeriod; ++k) {
                const double th = 2 * M_PI * kHarmonic[h] * k / kPeriod;
                re += e[size_t(k)] * std::cos(th);
                im += e[size_t(k)] * std::sin(th);
            }
            // e_h(theta) = a cos + b sin = Re((a - j b) e^(j theta))
            drive[h] = std::complex<double>(2 * re / kPeriod, -2 * im / kPeriod);
            admittance[h] = 1.0 / c->Impedance(kHarmonic[h] * 976.5625, dc);
        }
        const double idc = c->Randles() ? c->Randles()->DcCurrent(dc) : 0.0;
        std::vector<uint8_t> out;
        for (int k = 0; k < points; ++k) {
            const int q = (10 * k) % kPeriod;
            double amps = idc;
            for (int h = 0; h < 12; ++h) {
                const double th = 2 * M_PI * kHarmonic[h] * q / kPeriod;
                amps += (drive[h] * admittance[h] * std::polar(1.0, th)).real();
            }
            PutBytes(out, i.ConversionSum(0, ConverterVolts(*fe, amps), n), 4);
            PutBytes(out, i.ConversionSum(1, (e[size_t(q)] + p.secondVolts) * p.inputGain, n), 4);
        }
        i.Reply(out, 1000);
    });
}

}  // namespace emu
