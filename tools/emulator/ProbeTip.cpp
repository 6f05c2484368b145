#include "ProbeTip.h"

#include "EngineLayouts.h"
#include "ProbeInterrogation.h"

#include <algorithm>
#include <cmath>

namespace emu {

namespace {

constexpr double kFaraday = 96485.33212;
constexpr double kGas = 8.314462618;
constexpr double kPi = 3.141592653589793;

int W(const Instrument::Frame& f, size_t i) { return i < f.words.size() ? f.words[i] : 0; }

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
}

// Volts at the converter of a current through a channel of s A/V (the converter reads
// -I / s for an anodic-positive I; the tip's current is cathodic positive).
double ChannelVolts(double cathodicAmps, double s) { return s > 0 ? cathodicAmps / s : 0.0; }

// The approach stream of command 75: per step message the tip moves along Z, the readings
// of the step are summed and sent, one 4-byte sum per channel, then one byte after a pulsed
// reading and one after a stepper step. The byte 27 at a message start ends the stream.
class ApproachStream : public Activity {
public:
    ApproachStream(std::shared_ptr<ProbeTip> tip, const Instrument::Frame& f)
        : m_tip(std::move(tip)), m_channels(W(f, 0) ? 2 : 1), m_pulses(W(f, 1) != 0),
          m_closedLoop(W(f, 16) != 0), m_samples(std::max(W(f, 17), 1)) {}
    const char* Name() const override { return "probe-approach"; }
    bool TakesRawBytes() const override { return true; }
    void RawByte(Instrument& inst, uint8_t b, uint64_t) override
    {
        if (m_need == 0) {
            if (b == 27) {
                Finish();
                return;
            }
            m_kind = b;
            m_bytes.clear();
            m_need = b == 1 ? 4 : (b == 2 ? (m_closedLoop ? 6 : 2) : 0);
            if (m_need == 0) {
                LogEntry e;
                e.kind = LogEntry::Kind::Stray;
                e.byte = b;
                inst.Log().Add(std::move(e));
            }
            return;
        }
        m_bytes.push_back(b);
        if (int(m_bytes.size()) == m_need) {
            m_need = 0;
            Step(inst);
        }
    }
    int Steps() const { return m_steps; }

private:
    int Word(size_t k) const { return m_bytes[2 * k] | (m_bytes[2 * k + 1] << 8); }
    void Step(Instrument& inst)
    {
        ProbeStage& stage = *m_tip->stage;
        if (m_kind == 1) {
            const uint32_t count = uint32_t(Word(0)) | (uint32_t(Word(1)) << 16);
            stage.stepperNm[2] += int64_t(double(count) / (stage.driveType == 2 ? 2.0 : 1.0));
        } else {
            ProbeStage::Piezo& p = stage.piezo[2];
            if (m_closedLoop) {
                const uint32_t code = uint32_t(Word(0)) | (uint32_t(Word(1)) << 16);
                p.um = (double(code) - double(p.low)) / (double(p.high) - double(p.low)) * p.rangeUm;
            } else {
                p.dac = Word(0);
                p.um = (double(p.dac) * 10.0 / 65535.0 - 0.5) / 9.0 * p.rangeUm;
            }
        }
        m_tip->ClampToContact(inst);
        ++m_steps;
        std::vector<uint8_t> out;
        const double e = m_tip->ProbePotential();
        const double s1 = m_tip->params.sensitivity > 0 ? m_tip->params.sensitivity
                                                        : m_tip->fe->Decode().rangeSensitivity;
        const double s2 = m_tip->params.sensitivity2 > 0 ? m_tip->params.sensitivity2 : s1;
        Put32(out, inst.ConversionSum(0, ChannelVolts(m_tip->TipCurrent(e), s1), m_samples));
        if (m_channels == 2)
            Put32(out, inst.ConversionSum(1, ChannelVolts(m_tip->SubstrateCurrent(e), s2), m_samples));
        if (m_pulses) out.push_back(0);
        if (m_kind == 1) out.push_back(0);
        const double us = 2.0 * m_samples / std::max(inst.Settings().speedFactor, 1e-6);
        inst.Reply(out, uint64_t(us));
    }

    std::shared_ptr<ProbeTip> m_tip;
    int m_channels;
    bool m_pulses, m_closedLoop;
    int m_samples;
    int m_need = 0, m_kind = 0, m_steps = 0;
    std::vector<uint8_t> m_bytes;
};

// One line of the patterned conditioning stream (command 80): per cell the host writes the
// pattern byte, the tip is held at (Ep1, Es1) for 0 or (Ep2, Es2) for 1 for the pulse time,
// the reading goes back as one 16-bit conversion per channel and the stage advances one
// increment along the line. The byte 27 ends the line early.
class PatternLine : public Activity {
public:
    PatternLine(std::shared_ptr<ProbeTip> tip, const Instrument::Frame& f)
        : m_tip(std::move(tip)), m_frame(f) {}
    const char* Name() const override { return "probe-pattern"; }
    bool TakesRawBytes() const override { return true; }
    void Start(Instrument&, uint64_t) override
    {
        if (W(m_frame, 13) <= 0) Finish();
        if (W(m_frame, 18) == 0) return;
        // A piezo line starts where words 173/174 put the piezo.
        ProbeStage::Piezo& p = m_tip->stage->piezo[W(m_frame, 19) ? 1 : 0];
        if (W(m_frame, 23)) {
            const uint32_t code = (uint32_t(W(m_frame, 14)) << 16) | uint32_t(W(m_frame, 15));
            p.um = (double(code) - double(p.low)) / (double(p.high) - double(p.low)) * p.rangeUm;
        } else {
            p.um = (double(W(m_frame, 14)) * 10.0 / 65535.0 - 0.5) / 9.0 * p.rangeUm;
        }
    }
    void RawByte(Instrument& inst, uint8_t b, uint64_t) override
    {
        if (b == 27) {
            m_tip->overridePotentials = false;
            Finish();
            return;
        }
        const bool on = b != 0;
        const double res = m_tip->fe ? m_tip->fe->OutputResolution() : 1e-4;
        m_tip->overridePotentials = true;
        m_tip->probeE = (W(m_frame, on ? 2 : 0) - 32768) * res;
        m_tip->substrateE = (W(m_frame, on ? 3 : 1) - 32768) * res;
        m_tip->patternBytes.push_back(uint8_t(on));
        const double e = m_tip->probeE;
        const double s1 = m_tip->params.sensitivity > 0 ? m_tip->params.sensitivity
                                                        : m_tip->fe->Decode().rangeSensitivity;
        const double s2 = m_tip->params.sensitivity2 > 0 ? m_tip->params.sensitivity2 : s1;
        auto put16 = [&](std::vector<uint8_t>& out, double volts) {
            const uint32_t v = std::min(inst.ConversionSum(out.size() < 2 ? 0 : 1, volts, 1), 65535u);
            out.push_back(uint8_t(v & 0xFF));
            out.push_back(uint8_t(v >> 8));
        };
        std::vector<uint8_t> out;
        put16(out, ChannelVolts(m_tip->TipCurrent(e), s1));
        if (W(m_frame, 4)) put16(out, ChannelVolts(m_tip->SubstrateCurrent(e), s2));
        m_tip->cellCurrents.push_back(m_tip->TipCurrent(e));
        Advance();
        inst.Reply(out, 1000);
        if (++m_cells >= W(m_frame, 13)) {
            m_tip->overridePotentials = false;
            Finish();
        }
    }

private:
    // One increment along the line: the stepper's prepared step, or the piezo's increment.
    void Advance()
    {
        ProbeStage& stage = *m_tip->stage;
        const int axis = W(m_frame, 19) ? 1 : 0;
        if (W(m_frame, 18) == 0) {
            const uint32_t steps = uint32_t(W(m_frame, 25)) | (uint32_t(W(m_frame, 26)) << 16);
            const double nm = double(steps) / (stage.driveType == 2 ? 2.0 : 1.0);
            stage.stepperNm[axis] += int64_t((W(m_frame, 29) & 1) ? nm : -nm);
            return;
        }
        const int32_t incr = int32_t(uint32_t(W(m_frame, 16)) | (uint32_t(W(m_frame, 17)) << 16));
        ProbeStage::Piezo& p = stage.piezo[axis];
        const double units = double(incr) / 65536.0;
        p.um += W(m_frame, 23) ? units / (double(p.high) - double(p.low)) * p.rangeUm
                               : units * 10.0 / 65535.0 / 9.0 * p.rangeUm;
    }

    std::shared_ptr<ProbeTip> m_tip;
    Instrument::Frame m_frame;
    int m_cells = 0;
};

// One imaging line or scan curve (command 76): the stage advances one increment per point
// along the axis of word 22 (X, Y, or Z for a scan curve): the prepared stepper line shared over the points (kind 0), the piezo's
// 16.16 increment (kind 1) or the prepared one-increment stepper move (kind 2). Every point
// answers one 4-byte sum of word-26 conversions per channel (two with word 0 = 1), one point
// per period of the line's timer. The line ends after its last point, or sooner at the host's
// byte 27.
class ImageLine : public Activity {
public:
    ImageLine(std::shared_ptr<ProbeTip> tip, const Instrument::Frame& f) : m_tip(std::move(tip)), m_frame(f) {}
    const char* Name() const override { return "probe-image-line"; }
    bool TakesRawBytes() const override { return true; }
    void Start(Instrument& inst, uint64_t nowUs) override
    {
        const int n = std::max(W(m_frame, 16), 0), kind = W(m_frame, 21), axis = std::clamp(W(m_frame, 22), 0, 2);
        const int samples = std::max(W(m_frame, 26), 1);
        const double e = m_tip->ProbePotential();
        // A point takes the timer period of words 28-31; with probe pulses (word 2) the tip
        // first stands at the two pulse potentials (codes of words 3, 4 against the probe
        // potential) for their timer periods (words 5-16), then the period of 28-31 is the
        // delay before the reading, which then takes its conversions. The reading is the
        // tip's steady state at the probe potential.
        const auto timer = [&](int at) {
            const uint32_t divider = uint32_t(W(m_frame, size_t(at) + 2)) | (uint32_t(W(m_frame, size_t(at) + 3)) << 16);
            return TimerPeriodSeconds(W(m_frame, size_t(at)), W(m_frame, size_t(at) + 1), divider);
        };
        const bool pulses = W(m_frame, 1) != 0;
        double pointS = timer(27);
        if (pulses) {
            pointS += timer(4) + timer(8) + samples * kConversionS;
            for (int j = 0; j < 2; ++j)
                m_pulse[j] = e + (W(m_frame, size_t(2 + j)) - 32768) * m_tip->fe->OutputResolution();
        }
        const uint64_t pointUs = std::max<uint64_t>(1, uint64_t(std::llround(pointS * 1e6)));
        // The line ends by itself after its last point; a 27 of the host ends it sooner.
        m_endUs = nowUs + uint64_t(n) * pointUs + 1;
        const double s1 = m_tip->params.sensitivity > 0 ? m_tip->params.sensitivity
                                                        : m_tip->fe->Decode().rangeSensitivity;
        const double s2 = m_tip->params.sensitivity2 > 0 ? m_tip->params.sensitivity2 : s1;
        ProbeStage& stage = *m_tip->stage;
        ProbeStage::Piezo& p = stage.piezo[axis];
        if (kind == 1 && W(m_frame, 17) + W(m_frame, 18) != 0) {
            if (W(m_frame, 25)) {
                const uint32_t code = (uint32_t(W(m_frame, 17)) << 16) | uint32_t(W(m_frame, 18));
                p.um = (double(code) - double(p.low)) / (double(p.high) - double(p.low)) * p.rangeUm;
            } else {
                p.um = (double(W(m_frame, 17)) * 10.0 / 65535.0 - 0.5) / 9.0 * p.rangeUm;
            }
        }
        // With the tilt flag (word 38) the Z piezo starts the line at the sensor code of words
        // 39/40 and ramps by the signed 16.16 code increment of words 41/42 per point; the
        // stepper then makes its prepared move at every point instead of once over the line.
        const bool tilt = W(m_frame, 37) != 0;
        ProbeStage::Piezo& z = stage.piezo[2];
        const double zCodes = double(z.high) - double(z.low);
        double zStep = 0;
        if (tilt && zCodes != 0) {
            const uint32_t start = uint32_t(W(m_frame, 38)) | (uint32_t(W(m_frame, 39)) << 16);
            z.um = (double(start) - double(z.low)) / zCodes * z.rangeUm;
            const int32_t dz = int32_t(uint32_t(W(m_frame, 40)) | (uint32_t(W(m_frame, 41)) << 16));
            zStep = double(dz) / 65536.0 / zCodes * z.rangeUm;
        }
        const uint32_t steps = uint32_t(W(m_frame, 32)) | (uint32_t(W(m_frame, 33)) << 16);
        const double stepNm =
            double(steps) / (stage.driveType == 2 ? 2.0 : 1.0) / (kind == 0 && !tilt && n > 0 ? n : 1);
        const double sign = (W(m_frame, 36) & 1) ? 1.0 : -1.0;
        const int32_t incr = int32_t(uint32_t(W(m_frame, 19)) | (uint32_t(W(m_frame, 20)) << 16));
        double stepperNm = double(stage.stepperNm[axis]);
        for (int k = 0; k < n; ++k) {
            std::vector<uint8_t> out;
            Put32(out, inst.ConversionSum(0, ChannelVolts(m_tip->TipCurrent(e), s1), samples));
            if (W(m_frame, 0))
                Put32(out, inst.ConversionSum(1, ChannelVolts(m_tip->SubstrateCurrent(e), s2), samples));
            inst.ReplyAt(out, nowUs + uint64_t(k + 1) * pointUs);
            if (pulses) m_tip->pulsePotentials.insert(m_tip->pulsePotentials.end(), {m_pulse[0], m_pulse[1]});
            if (kind == 1) {
                const double units = double(incr) / 65536.0;
                p.um += W(m_frame, 25) ? units / (double(p.high) - double(p.low)) * p.rangeUm
                                       : units * 10.0 / 65535.0 / 9.0 * p.rangeUm;
            } else {
                stepperNm += sign * stepNm;
                stage.stepperNm[axis] = int64_t(std::llround(stepperNm));
            }
            z.um += zStep;
        }
    }
    void RawByte(Instrument&, uint8_t b, uint64_t) override
    {
        if (b == 27) Finish();
    }
    uint64_t NextWakeUs() const override { return m_endUs; }
    void Tick(Instrument&, uint64_t nowUs) override
    {
        if (nowUs >= m_endUs) Finish();
    }

private:
    static constexpr double kConversionS = 2e-6;  // one conversion of the probe converters

    std::shared_ptr<ProbeTip> m_tip;
    Instrument::Frame m_frame;
    uint64_t m_endUs = UINT64_MAX;
    double m_pulse[2] = {};
};

}  // namespace

namespace {

// The ratio of the glass sheath's radius to the tip's, within the range the expressions hold.
double SheathRatio(double rg) { return std::isfinite(rg) ? std::clamp(rg, 1.1, 1000.0) : 10.0; }

}  // namespace

// Hindered diffusion over an insulator with the sheath's back diffusion (Cornut and Lefrou,
// J. Electroanal. Chem. 608 (2007) 59): tends to 1 far away and to the thin-layer current
// (pi / 2) L / ln RG at contact.
double ProbeTip::InsulatorCurve(double L, double rg)
{
    const double g = SheathRatio(rg);
    const double a = 2.08 / std::pow(g, 0.358);
    const double num = a * (L - 0.145 / g) + 1.585;
    const double den = a * (L + 0.0023 * g) + 1.57 + std::log(g) / L +
                       2.0 / (kPi * g) * std::log(1.0 + kPi * g / (2.0 * L));
    return num / den;
}

// Positive feedback over a conductor (Lefrou, J. Electroanal. Chem. 592 (2006) 103): tends
// to 1 far away and to the thin-layer current pi / (4 L) at contact.
double ProbeTip::ConductorCurve(double L, double rg)
{
    const double q = 2.0 / kPi * std::acos(1.0 / SheathRatio(rg));
    const double ln2 = std::log(2.0);
    const double alpha = ln2 + ln2 * (1 - q) - ln2 * (1 - q * q);
    const double beta = SheathFactor(rg);
    const double t = std::atan(L);
    return alpha + kPi / (4 * beta * t) + (1 - alpha - 1 / (2 * beta)) * 2 / kPi * t;
}

// A thin sheath lets the solution behind the tip's plane feed it too (Lefrou, as above):
// the far current of a disk in an infinite insulator, 4 n F D C a, times this factor.
double ProbeTip::SheathFactor(double rg)
{
    const double q = 2.0 / kPi * std::acos(1.0 / SheathRatio(rg));
    return 1 + 0.639 * (1 - q) - 0.186 * (1 - q * q);
}

double ProbeTip::FarCurrent() const
{
    return 4.0 * cell.electrons * kFaraday * cell.diffusion * cell.oxidised * params.radiusUm * 1e-4 *
           SheathFactor(params.rg);
}

double ProbeTip::AccessResistance() const
{
    const double a = params.radiusUm * 1e-6;
    const double r = 1.0 / (4.0 * params.kappa * a);
    if (ConductorHere()) return r;
    return r / InsulatorCurve(GapRatio(), params.rg);
}

std::complex<double> ProbeTip::Impedance(double hz) const
{
    const double a = params.radiusUm * 1e-6;
    const double c = params.cdl * 3.141592653589793 * a * a;
    const double w = 2 * 3.141592653589793 * hz;
    return {AccessResistance(), -1.0 / (w * c)};
}

double ProbeTip::TipZ() const
{
    return stage->StepperUm(2) + stage->piezo[2].um;
}

double ProbeTip::SurfaceZ() const
{
    const double x = stage->StepperUm(0) + stage->piezo[0].um;
    const double y = stage->StepperUm(1) + stage->piezo[1].um;
    const double step = params.stepUm != 0 && x >= params.stepAtX ? params.stepUm : 0.0;
    return params.substrateZUm + params.tiltX * x + params.tiltY * y + step;
}

double ProbeTip::Gap() const { return std::max(SurfaceZ() - TipZ(), 0.0); }

double ProbeTip::GapRatio() const
{
    // The smallest gap the curves are used at: contact stays finite.
    const double L = params.radiusUm > 0 ? Gap() / params.radiusUm : 1e6;
    return std::clamp(L, 0.01, 1e6);
}

bool ProbeTip::ConductorHere() const
{
    if (params.diskRadiusUm <= 0) return params.conductor;
    const double x = stage->StepperUm(0) + stage->piezo[0].um - params.diskX;
    const double y = stage->StepperUm(1) + stage->piezo[1].um - params.diskY;
    const bool inside = x * x + y * y <= params.diskRadiusUm * params.diskRadiusUm;
    return inside != params.conductor;
}

double ProbeTip::Wave(double e) const
{
    const double f = cell.electrons * kFaraday / (kGas * (cell.temperatureC + 273.15));
    const double x = std::clamp(f * (e - cell.formalPotential), -700.0, 700.0);
    return 1.0 / (1.0 + std::exp(x));
}

double ProbeTip::TipCurrent(double e) const
{
    const double L = GapRatio();
    const double I = ConductorHere() ? ConductorCurve(L, params.rg) : InsulatorCurve(L, params.rg);
    return FarCurrent() * I * Wave(e);
}

double ProbeTip::SubstrateCurrent(double e) const
{
    if (!ConductorHere()) return 0.0;
    const double L = GapRatio();
    return -FarCurrent() * (ConductorCurve(L, params.rg) - InsulatorCurve(L, params.rg)) * Wave(e);
}

double ProbeTip::ProbePotential() const
{
    if (overridePotentials) return probeE;
    return fe ? fe->Decode().secondVolts : 0.0;
}

double ProbeTip::SecondPotential() const
{
    if (overridePotentials) return substrateE;
    return fe ? fe->Decode().biasVolts : 0.0;
}

bool ProbeTip::ClampToContact(Instrument& inst)
{
    const double over = TipZ() - SurfaceZ();
    if (over <= 0) return false;
    stage->stepperNm[2] -= int64_t(std::ceil(over * 1000.0));
    ++contacts;
    LogEntry e;
    e.kind = LogEntry::Kind::Event;
    e.text = "probe contact";
    inst.Log().Add(std::move(e));
    return true;
}

std::shared_ptr<ProbeTip> ProbeTip::Attach(Instrument& inst, std::shared_ptr<AnalogFrontEnd> fe,
                                           std::shared_ptr<ProbeStage> stage, const CellParams& cell)
{
    auto tip = std::make_shared<ProbeTip>();
    tip->fe = std::move(fe);
    tip->stage = std::move(stage);
    tip->cell = cell;
    std::weak_ptr<ProbeTip> weak = tip;
    auto lock = inst.Lock();
    // The probe channels through the converters: channel 1 the tip, channel 3 the substrate.
    auto before = inst.State().analog;
    const FrontEnd* front = &inst.State();
    inst.State().analog = [weak, before, front](int channel) {
        auto self = weak.lock();
        if (self && (channel == 1 || channel == 3)) {
            const double e = self->ProbePotential();
            const double s1 = self->params.sensitivity > 0 ? self->params.sensitivity
                                                           : self->fe->Decode().rangeSensitivity;
            const double s2 = self->params.sensitivity2 > 0 ? self->params.sensitivity2 : s1;
            return channel == 1 ? ChannelVolts(self->TipCurrent(e), s1)
                                : ChannelVolts(self->SubstrateCurrent(e), s2);
        }
        if (before) return before(channel);
        if (channel >= 1 && channel <= 4) return front->volts[channel];
        return channel == 5 ? front->volts[2] : 0.0;
    };
    // Mode 6 of command 7 reads both probe channels: one sum each.
    const Instrument::Handler before7 = inst.HandlerFor(7);
    inst.RegisterHandler(7, [before7](Instrument& i, const Instrument::Frame& f) {
        if (W(f, 0) != 6) {
            if (before7) before7(i, f);
            return;
        }
        const int n = W(f, 1);
        std::vector<uint8_t> out;
        Put32(out, i.ConversionSum(0, i.State().ChannelVolts(1), n));
        Put32(out, i.ConversionSum(1, i.State().ChannelVolts(3), n));
        i.Reply(out, uint64_t(2.0 * n / std::max(i.Settings().speedFactor, 1e-6)));
    });
    inst.RegisterHandler(80, [weak](Instrument& i, const Instrument::Frame& f) {
        auto self = weak.lock();
        if (!self) return;
        i.State().lastWords[80] = f.words;
        i.StartActivity(std::make_unique<PatternLine>(self, f));
    });
    inst.RegisterHandler(76, [weak](Instrument& i, const Instrument::Frame& f) {
        auto self = weak.lock();
        if (!self) return;
        i.State().lastWords[76] = f.words;
        i.StartActivity(std::make_unique<ImageLine>(self, f));
    });
    inst.RegisterHandler(75, [weak](Instrument& i, const Instrument::Frame& f) {
        auto self = weak.lock();
        if (!self) return;
        i.State().lastWords[75] = f.words;
        i.StartActivity(std::make_unique<ApproachStream>(self, f));
    });
    AttachProbeInterrogation(inst, tip);
    return tip;
}

}  // namespace emu
