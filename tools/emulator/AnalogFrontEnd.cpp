#include "AnalogFrontEnd.h"

#include <cmath>

namespace emu {

namespace {
int W(const Instrument::Frame& f, size_t i) { return i < f.words.size() ? f.words[i] : 0; }

double CalWord(const Instrument& inst, int word)
{
    auto& m = const_cast<Instrument&>(inst).Memory();
    if (m[0] == 0xFF && m[1] == 0xFF) return 1.0;
    int w = m[size_t(2 * word)] | (m[size_t(2 * word + 1)] << 8);
    return w / 32768.0;
}
}  // namespace

std::shared_ptr<AnalogFrontEnd> AnalogFrontEnd::Attach(Instrument& inst)
{
    auto fe = std::make_shared<AnalogFrontEnd>();
    fe->m_inst = &inst;
    auto lock = inst.Lock();
    auto on = [&inst, fe](int command, std::function<void(Words&, const Instrument::Frame&)> fn) {
        inst.RegisterHandler(command, [fe, fn, command](Instrument& i, const Instrument::Frame& f) {
            if (f.counted) i.State().lastWords[command] = f.words;
            fn(fe->m_words, f);
        });
    };
    on(0, [](Words& w, const Instrument::Frame& f) { w.sensitivity = w.currentRange = W(f, 0); });
    on(40, [](Words& w, const Instrument::Frame& f) {
        w.sensitivity = w.currentRange = W(f, 0);
        w.galvanostat = true;
    });
    on(41, [](Words& w, const Instrument::Frame&) { w.galvanostat = false; });
    on(5, [](Words& w, const Instrument::Frame& f) { w.biasCode = W(f, 0); w.biasSign = W(f, 1); });
    on(6, [](Words& w, const Instrument::Frame& f) { for (size_t k = 0; k < 3; ++k) w.switch6[k] = W(f, k); });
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
    for (int k = 0; k < 3; ++k)
        on(116 + k, [k](Words& w, const Instrument::Frame& f) { w.switch6[k] = W(f, 0); });
    on(120, [](Words& w, const Instrument::Frame& f) {
        w.mode120 = W(f, 0);
        w.currentRange = w.mode120 & 15;
        w.gainStages = (w.mode120 >> 4) & 7;
    });
    on(121, [](Words& w, const Instrument::Frame& f) { w.range121 = W(f, 0); });
    on(122, [](Words& w, const Instrument::Frame& f) { for (size_t k = 0; k < 3; ++k) w.range122[k] = W(f, k); });
    on(123, [](Words& w, const Instrument::Frame& f) { for (size_t k = 0; k < 3; ++k) w.range123[k] = W(f, k); });
    on(126, [](Words& w, const Instrument::Frame& f) { w.cmd126[0] = W(f, 0); w.cmd126[1] = W(f, 1); });
    on(141, [](Words& w, const Instrument::Frame& f) { w.spectrometer = W(f, 0); });
    on(142, [](Words& w, const Instrument::Frame& f) { w.adcResolution = W(f, 0); });
    std::weak_ptr<AnalogFrontEnd> weak = fe;
    inst.State().analog = [weak](int channel) {
        auto self = weak.lock();
        return self ? self->ChannelVolts(channel) : 0.0;
    };
    return fe;
}

AnalogFrontEnd::Words AnalogFrontEnd::Raw() const
{
    auto lock = m_inst->Lock();
    return m_words;
}

double AnalogFrontEnd::OutputResolution() const
{
    static const double kFullScale[4] = {0.65535, 0.1, 0.05, 0.01};
    int r = m_inst->State().outputRange;
    if (r == 0) return 0.0002;
    if (r >= 2 && r <= 5) return CalWord(*m_inst, 10 + r - 2) * kFullScale[r - 2] / 32768;
    return 0.0001;
}

double AnalogFrontEnd::DacVolts(int code) const
{
    double k = double(float(m_inst->DacGain()) * 1.02564f);
    return (code - 32768) * 10.0 * k / 32767.0;
}

double AnalogFrontEnd::AppliedVolts() const
{
    auto lock = m_inst->Lock();
    const FrontEnd& s = m_inst->State();
    return (s.out1Code - 32768) * OutputResolution() + DacVolts(s.out2Code);
}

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
    p.rotatorRpm = (s.rotatorCode - 32768) * 10000.0 * kr / 32767.0;
    p.fan = s.fan;
    p.adcRange[0] = s.adcRangeFlag[0];
    p.adcRange[1] = s.adcRangeFlag[1];
    return p;
}

double AnalogFrontEnd::RangeScale(int code) const
{
    return code == 1 ? 0.1 / CalWord(*m_inst, 8) : std::pow(10.0, -code);
}

double AnalogFrontEnd::ChannelVolts(int channel) const
{
    const FrontEnd& s = m_inst->State();
    double applied = (s.out1Code - 32768) * OutputResolution() + DacVolts(s.out2Code);
    double cell = s.cellOn ? applied : openCircuitVolts;
    switch (channel) {
    case 2: return cell;
    case 1: {
        if (!s.cellOn || resistanceOhm <= 0) return 0;
        double scale = RangeScale(m_words.sensitivity);
        // A code above mid-scale is a positive (cathodic) current.
        return (applied - openCircuitVolts) / resistanceOhm / scale;
    }
    default: return s.volts[channel >= 0 && channel <= 4 ? channel : 0];
    }
}

}  // namespace emu
