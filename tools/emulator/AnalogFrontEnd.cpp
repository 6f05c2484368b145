/*
 * Keeps the analog settings the host sends as raw command words and turns them into volts, ohms
 * and gains. Attach must run first: it registers the command handlers, which write one shared set
 * of words, and hooks ChannelVolts into the instrument as its source of channel readings. The
 * reading methods combine those words with the instrument's own state (output codes, cell switch)
 * and its true constants, so a reading carries the simulated hardware's errors. With the cell off
 * and no open-circuit bracket, readings come from an internal test path through a resistor;
 * otherwise from a simple resistive cell.
 */
#include "AnalogFrontEnd.h"

#include <algorithm>
#include <cmath>

namespace emu {

namespace {

// Shared by command 120 and SetGainWord so both split the word alike: bits 0 to 3 are the range,
// bits 4 to 6 one flag per gain stage. Word 53 gives range 5 and flags 3, that is two stages or a
// gain of 100.
void SetGain(AnalogFrontEnd::Words& w, int word120)
{
    w.mode120 = word120;
    w.currentRange = word120 & 15;
    w.gainStages = (word120 >> 4) & 7;
}

// A word the frame does not carry reads as 0, so a short frame sets its remaining fields to 0
// instead of reading past the end.
int W(const Instrument::Frame& f, size_t i) { return i < f.words.size() ? f.words[i] : 0; }

const TrueConstants& Truth(const Instrument& inst)
{
    return const_cast<Instrument&>(inst).Settings().truth;
}
constexpr double kInternalOhm = 1000;  // the test resistor of the internal path
}  // namespace

// The handlers registered through `on` share ownership of the front end, while it points back to
// the instrument with a plain pointer: it must not be used once the instrument is gone. The lock
// is held until the return, so the setup appears as one step.
std::shared_ptr<AnalogFrontEnd> AnalogFrontEnd::Attach(Instrument& inst)
{
    auto fe = std::make_shared<AnalogFrontEnd>();
    fe->m_inst = &inst;
    auto lock = inst.Lock();
    // Wraps a setter so that the frame's words are also recorded as the command's last words, but
    // only for a counted frame; the setter runs either way.
    auto on = [&inst, fe](int command, std::function<void(Words&, const Instrument::Frame&)> fn) {
        inst.RegisterHandler(command, [fe, fn, command](Instrument& i, const Instrument::Frame& f) {
            if (f.counted) i.State().lastWords[command] = f.words;
            fn(fe->m_words, f);
        });
    };
    // Sets both range fields. Command 120 later moves only currentRange, which the test path uses,
    // while the cell's current reading stays on sensitivity.
    on(0, [](Words& w, const Instrument::Frame& f) { w.sensitivity = w.currentRange = W(f, 0); });
    on(40, [](Words& w, const Instrument::Frame& f) {
        w.sensitivity = w.currentRange = W(f, 0);
        w.galvanostat = true;
    });
    on(41, [](Words& w, const Instrument::Frame&) { w.galvanostat = false; });
    on(5, [](Words& w, const Instrument::Frame& f) { w.biasCode = W(f, 0); w.biasSign = W(f, 1); });
    on(6, [](Words& w, const Instrument::Frame& f) { for (size_t k = 0; k < 3; ++k) w.switch6[k] = W(f, k); });
    // Packs three on/off words into the flags command 120 also writes, so the later command wins.
    // Clearing first lets a zero word switch its stage off: words 1, 0, 1 give flags 5, two
    // stages.
    on(8, [](Words& w, const Instrument::Frame& f) {
        w.gainStages = 0;
        for (size_t k = 0; k < 3; ++k) {
            w.range8[k] = W(f, k);
            if (w.range8[k]) w.gainStages |= 1 << k;
        }
    });
    on(11, [](Words& w, const Instrument::Frame& f) { w.code11 = W(f, 0); });
    on(38, [](Words& w, const Instrument::Frame&) { w.stabCap = true; });
    on(39, [](Words& w, const Instrument::Frame&) { w.stabCap = false; });
    on(46, [](Words& w, const Instrument::Frame& f) { w.irRange = W(f, 0); });
    // Counts a bracket only when command 48 opened one, so a repeated 47 adds nothing.
    on(47, [](Words& w, const Instrument::Frame&) {
        if (w.openCircuitBracket) ++w.openCircuitBrackets;
        w.openCircuitBracket = false;
    });
    on(48, [](Words& w, const Instrument::Frame&) { w.openCircuitBracket = true; });
    on(57, [](Words& w, const Instrument::Frame& f) { w.irCode = W(f, 0); });
    on(64, [](Words& w, const Instrument::Frame& f) { w.cmd64[0] = W(f, 0); w.cmd64[1] = W(f, 1); w.cmd64Sent = true; });
    on(65, [](Words& w, const Instrument::Frame&) { w.cmd65Sent = true; });
    on(86, [](Words& w, const Instrument::Frame& f) { w.switch86 = W(f, 0); });
    on(87, [](Words& w, const Instrument::Frame& f) { w.switch87 = W(f, 0); });
    for (int r = 0; r < 5; ++r)
        on(91 + r, [r](Words& w, const Instrument::Frame& f) { w.relay[r] = W(f, 0); });
    // Commands 116 to 118 set one by one the same three switches that command 6 sets together.
    for (int k = 0; k < 3; ++k)
        on(116 + k, [k](Words& w, const Instrument::Frame& f) { w.switch6[k] = W(f, 0); });
    on(120, [](Words& w, const Instrument::Frame& f) { SetGain(w, W(f, 0)); });
    on(121, [](Words& w, const Instrument::Frame& f) { w.range121 = W(f, 0); });
    on(122, [](Words& w, const Instrument::Frame& f) { for (size_t k = 0; k < 3; ++k) w.range122[k] = W(f, k); });
    on(123, [](Words& w, const Instrument::Frame& f) { for (size_t k = 0; k < 3; ++k) w.range123[k] = W(f, k); });
    on(126, [](Words& w, const Instrument::Frame& f) { w.cmd126[0] = W(f, 0); w.cmd126[1] = W(f, 1); });
    on(141, [](Words& w, const Instrument::Frame& f) { w.spectrometer = W(f, 0); });
    on(142, [](Words& w, const Instrument::Frame& f) { w.adcResolution = W(f, 0); });
    AttachTestPaths(inst, fe);
    std::weak_ptr<AnalogFrontEnd> weak = fe;
    // Holds the front end weakly; a reading asked for after its end gives 0 V.
    inst.State().analog = [weak](int channel) {
        auto self = weak.lock();
        return self ? self->ChannelVolts(channel) : 0.0;
    };
    return fe;
}

namespace {
// The harmonics (of a 5120-sample period) at which the potential path has its true error.
constexpr int kTestHarmonic[12] = {99, 83, 68, 56, 47, 38, 32, 26, 22, 18, 15, 12};
constexpr int kTablePeriod = 5120;

// Least significant byte first.
void PutLong(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
}
void PutShort(std::vector<uint8_t>& out, int v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}
}  // namespace

void AnalogFrontEnd::AttachTestPaths(Instrument& inst, const std::shared_ptr<AnalogFrontEnd>& fe)
{
    std::weak_ptr<AnalogFrontEnd> weak = fe;
    // The charge integrator: 5 V per volt of the first output over its gate, read through
    // ADC 1 as two 16-bit words (before, after).
    inst.RegisterHandler(103, [weak](Instrument& i, const Instrument::Frame& f) {
        auto self = weak.lock();
        if (!self) return;
        i.State().lastWords[103] = f.words;
        double e1 = (W(f, 0) - 32768) * self->OutputResolution();
        bool ten = i.State().adcRangeFlag[0] != 0;
        double range = ten ? 10.0 : 3.0;
        // Offset binary around 32768, with the converter's true scale and offset applied before
        // rounding. With scale 1 and offset 0, 5 V on the 10 V range gives 49152; values beyond
        // the range stick at 0 or 65535.
        auto code = [&](double v) {
            double c = (v * i.AdcFullScale(0, ten) + i.AdcOffset(0, ten)) * 32768 / range + 32768;
            return int(std::clamp(std::round(c), 0.0, 65535.0));
        };
        std::vector<uint8_t> out;
        PutShort(out, code(0));
        PutShort(out, code(5 * e1 * i.Settings().truth.ccCap));
        i.Reply(out, 5000);
    });
    // The multi-sine acquisition on the internal path: point k is the table at step 10 k;
    // the potential path carries the true error of each test harmonic.
    Instrument::Handler before = inst.HandlerFor(56);
    // The earlier handler was fetched before this registration replaced it. It still answers when
    // the cell is on or the sine table is shorter than one full period.
    inst.RegisterHandler(56, [weak, before](Instrument& i, const Instrument::Frame& f) {
        auto self = weak.lock();
        const std::vector<uint16_t>& table = i.SineTable();
        if (!self || i.State().cellOn || int(table.size()) < kTablePeriod) {
            if (before) before(i, f);
            return;
        }
        i.State().lastWords[56] = f.words;
        // The limit bounds the reply at 2048 points of 8 bytes.
        int points = std::clamp(W(f, 17), 0, 2048);
        int n = std::max(W(f, 24) - 1, 0) * W(f, 18);
        double res = self->OutputResolution();
        double e2 = self->DacVolts(i.State().out2Code);
        std::vector<double> e(kTablePeriod);
        for (int p = 0; p < kTablePeriod; ++p) e[size_t(p)] = (table[size_t(p)] - 32768) * res;
        // Cosine and sine amplitudes of each test harmonic in the table. Summing over exactly one
        // period keeps the harmonics from leaking into one another and leaves out a constant
        // level.
        double a[12], b[12];
        for (int h = 0; h < 12; ++h) {
            double c = 0, s = 0;
            for (int p = 0; p < kTablePeriod; ++p) {
                double th = 2 * M_PI * kTestHarmonic[h] * p / kTablePeriod;
                c += e[size_t(p)] * std::cos(th);
                s += e[size_t(p)] * std::sin(th);
            }
            a[h] = 2 * c / kTablePeriod;
            b[h] = 2 * s / kTablePeriod;
        }
        const TrueConstants& t = i.Settings().truth;
        Words w = self->m_words;
        int stages = (w.gainStages & 1) + ((w.gainStages >> 1) & 1) + ((w.gainStages >> 2) & 1);
        int eStages = (w.range123[0] ? 1 : 0) + (w.range123[1] ? 1 : 0) + (w.range123[2] ? 1 : 0);
        std::vector<uint8_t> out;
        for (int k = 0; k < points; ++k) {
            // Steps of 10 run through the table in 512 points; point 512 is back at step 0.
            int p = (10 * k) % kTablePeriod;
            double applied = e[size_t(p)] + e2;
            double potential = applied;
            // Takes each test harmonic out and puts it back with its true gain and phase (in
            // degrees). A gain of 1 and phase 0 change nothing. The current below uses the
            // undistorted `applied`, so the error shows in the ratio of the two.
            for (int h = 0; h < 12; ++h) {
                double th = 2 * M_PI * kTestHarmonic[h] * p / kTablePeriod;
                double phi = t.ftPhase[h] * M_PI / 180;
                potential += t.ftGain[h] * (a[h] * std::cos(th + phi) + b[h] * std::sin(th + phi)) -
                             (a[h] * std::cos(th) + b[h] * std::sin(th));
            }
            // With ideal constants, 0.1 V through 1 kOhm is 1e-4 A, which range 4 turns into 1 V
            // and one gain stage into 10 V.
            double current = applied / kInternalOhm / self->RangeScale(w.currentRange) * std::pow(10.0, stages);
            PutLong(out, i.ConversionSum(0, current, n));
            PutLong(out, i.ConversionSum(1, potential * std::pow(10.0, eStages), n));
        }
        i.Reply(out, 1000);
    });
}

// An open bracket takes the test path out even with the cell off; ChannelVolts then gives
// openCircuitVolts on channels 2 and 5.
bool AnalogFrontEnd::TestPathActive() const
{
    return !m_inst->State().cellOn && !m_words.openCircuitBracket;
}

AnalogFrontEnd::Words AnalogFrontEnd::Raw() const
{
    auto lock = m_inst->Lock();
    return m_words;
}

// Volts per code of the first output. Ranges 2 to 5 spread their full scale over 32768 codes,
// times the true scale: range 3 is about 3.05 uV. Range 1 and unknown ranges give 0.1 mV.
double AnalogFrontEnd::OutputResolution() const
{
    static const double kFullScale[4] = {0.65535, 0.1, 0.05, 0.01};
    int r = m_inst->State().outputRange;
    if (r == 0) return 0.0002;
    if (r >= 2 && r <= 5) return Truth(*m_inst).dacScale[r - 2] * kFullScale[r - 2] / 32768;
    return 0.0001;
}

double AnalogFrontEnd::DacVolts(int code) const
{
    // The product is rounded to single precision before use; computing it in double would shift
    // the volts slightly.
    double k = double(float(m_inst->DacGain()) * 1.02564f);
    return (code - 32768) * 10.0 * k / 32767.0;
}

double AnalogFrontEnd::AppliedVolts() const
{
    auto lock = m_inst->Lock();
    const FrontEnd& s = m_inst->State();
    return (s.out1Code - 32768) * OutputResolution() + DacVolts(s.out2Code);
}

// The code's fraction of full scale times the nominal 10^range ohms, a tenth of it while irRange
// is 0. Code 65535 on range 5 gives 10 kOhm, or 100 kOhm with irRange set.
double AnalogFrontEnd::CompensatedOhms() const
{
    const Words w = Raw();
    const double rf = std::pow(10.0, w.currentRange);
    return w.irCode * 10.0 / 65535.0 / 10.0 * rf / (w.irRange ? 1.0 : 10.0);
}

// Taken under one lock, so the fields belong to the same moment.
AnalogFrontEnd::Physical AnalogFrontEnd::Decode() const
{
    auto lock = m_inst->Lock();
    const FrontEnd& s = m_inst->State();
    Physical p;
    p.mainVolts = (s.out1Code - 32768) * OutputResolution();
    p.secondVolts = DacVolts(s.out2Code);
    p.biasVolts = DacVolts(m_words.biasCode);
    p.biasSign = m_words.biasSign;
    p.volts11 = DacVolts(m_words.code11);
    p.sensitivity = RangeScale(m_words.sensitivity);
    p.rangeSensitivity = RangeScale(m_words.currentRange);
    p.gainStages = (m_words.gainStages & 1) + ((m_words.gainStages >> 1) & 1) + ((m_words.gainStages >> 2) & 1);
    p.inputGain = std::pow(10.0, (m_words.range123[0] ? 1 : 0) + (m_words.range123[1] ? 1 : 0));
    p.galvanostat = m_words.galvanostat;
    p.cellOn = s.cellOn;
    p.purgeOn = s.purgeOn;
    p.stirOn = s.stirOn;
    p.stirLevel = s.stirLevel;
    p.rotating = s.rotatorCode != 0x8000;
    double kr = double(float(m_inst->DacGain()) * 1.02564f);
    // Mid-scale is standstill and lower codes give negative speeds; at a DAC gain of 1, code 65535
    // is 10256.4 rpm.
    p.rotatorRpm = (s.rotatorCode - 32768) * 10000.0 * kr / 32767.0;
    p.fan = s.fan;
    p.adcRange[0] = s.adcRangeFlag[0];
    p.adcRange[1] = s.adcRangeFlag[1];
    return p;
}

// Amperes per volt. A true factor above 1 makes this smaller, so the same current reads as more
// volts: code 5 with 1.01 gives about 9.9e-6. Codes outside 1 to 9 have no true factor.
double AnalogFrontEnd::RangeScale(int code) const
{
    const TrueConstants& t = Truth(*m_inst);
    double nominal = code == 1 ? 0.1 / t.sens1 : std::pow(10.0, -code);
    return code >= 1 && code <= 9 ? nominal / t.range[code - 1] : nominal;
}

double AnalogFrontEnd::ChannelVolts(int channel) const
{
    const FrontEnd& s = m_inst->State();
    double applied = (s.out1Code - 32768) * OutputResolution() + DacVolts(s.out2Code);
    double cell = s.cellOn ? applied : openCircuitVolts;
    // Channels this switch does not answer drop through to the ordinary readings below.
    if (TestPathActive()) {
        // The internal test path: the outputs through a 1 kOhm resistor into the current
        // converter, and the outputs straight into the potential amplifiers.
        int stages = (m_words.gainStages & 1) + ((m_words.gainStages >> 1) & 1) + ((m_words.gainStages >> 2) & 1);
        int eStages = (m_words.range123[0] ? 1 : 0) + (m_words.range123[1] ? 1 : 0) + (m_words.range123[2] ? 1 : 0);
        const Config& c = m_inst->Settings();
        switch (channel) {
        case 1:
            if (m_words.relay[2]) return 0;
            if (m_words.galvanostat && c.galvanostat) return DacVolts(s.out2Code);
            return applied / kInternalOhm / RangeScale(m_words.currentRange) * std::pow(10.0, stages);
        case 3: {
            // Without the second channel fitted, the stored channel voltage is returned instead.
            if (!c.secondChannel) break;
            // The second channel sees the bias output through an external 1 kOhm dummy;
            // its index k stands for 10^-(k+1) A/V.
            int stages2 = (m_words.range122[0] ? 1 : 0) + (m_words.range122[1] ? 1 : 0) + (m_words.range122[2] ? 1 : 0);
            return DacVolts(m_words.biasCode) / kInternalOhm / std::pow(10.0, -(m_words.range121 + 1)) *
                   std::pow(10.0, stages2);
        }
        case 2: return applied * std::pow(10.0, stages);
        case 5: return applied * std::pow(10.0, eStages);
        default: break;
        }
    }
    switch (channel) {
    case 5: return cell;
    case 2: return cell;
    case 1: {
        // Also keeps a zero resistance out of the division below.
        if (!s.cellOn || resistanceOhm <= 0) return 0;
        double scale = RangeScale(m_words.sensitivity);
        // A code above mid-scale is a positive (cathodic) current.
        return (applied - openCircuitVolts) / resistanceOhm / scale;
    }
    // A channel outside 0 to 4 reads entry 0, so the index stays in the array.
    default: return s.volts[channel >= 0 && channel <= 4 ? channel : 0];
    }
}

// For a running acquisition that receives the gain as a bare byte: same effect as command 120,
// without recording last words.
void AnalogFrontEnd::SetGainWord(int word120)
{
    auto lock = m_inst->Lock();
    SetGain(m_words, word120);
}

// The counterpart of command 11 for a running acquisition; code 32768 means no offset.
void AnalogFrontEnd::SetOffsetCode(int code11)
{
    auto lock = m_inst->Lock();
    m_words.code11 = code11;
}

}  // namespace emu
