/*
 * Answers the impedance commands with synthesised converter sums of current and potential. An
 * acquisition command freezes the front end, the cell and the sine into a RecordDrive,
 * RecordSynthesiser turns that into six-byte records, and ImpedanceAcquisition releases them as
 * their time comes. The handlers share one AcState holding the sine, the timer divider and the
 * count of records sent. Commands 53 and 58 leave the divider that a later 99 uses. Command 7
 * builds the same kind of drive but takes its mean over one window.
 */
#include "ImpedanceAcquisition.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "AnalogFrontEnd.h"
#include "DcStreams.h"
#include "EngineLayouts.h"

namespace emu {

namespace {

constexpr double kTwoPi = 6.283185307179586;

int W(const std::vector<uint16_t>& w, size_t i) { return i < w.size() ? w[i] : 0; }

double Seconds(const Instrument& inst) { return double(inst.Now()) / 1e6; }

// Turns the range flag into a line from volts to codes. With a full-scale factor of 1 and no
// offset, 1.5 V on the 3 V range becomes 16384 + 32768 = 49152.
ConverterScale ScaleOf(Instrument& inst, int adc)
{
    const bool ten = inst.State().adcRangeFlag[adc] != 0;
    const double range = ten ? 10.0 : 3.0;
    ConverterScale s;
    s.perVolt = inst.AdcFullScale(adc, ten) * 32768.0 / range;
    s.atZero = inst.AdcOffset(adc, ten) * 32768.0 / range + 32768.0;
    return s;
}

// The converter inputs as the front end, the cell and the sine stand now.
RecordDrive DriveNow(Instrument& inst, const AnalogFrontEnd& fe, EmulatedCell& cell, const Synthesiser& sine,
                     double fromSeconds)
{
    const AnalogFrontEnd::Physical p = fe.Decode();
    RecordDrive d;
    d.adc[0] = ScaleOf(inst, 0);
    d.adc[1] = ScaleOf(inst, 1);
    const double gain = std::pow(10.0, p.gainStages);
    // A range sensitivity of 0 would make the resistance infinite, so it counts as 0 ohms.
    const double rangeOhms = p.rangeSensitivity > 0 ? 1.0 / p.rangeSensitivity : 0;
    const double peak = sine.On() ? sine.Peak() : 0;
    d.omega = kTwoPi * sine.Hz();
    // The caller may pass a time still ahead, such as the end of settling, so that record 0 starts
    // at the right phase.
    d.phase0 = sine.PhaseAt(fromSeconds);
    const double rest = cell.RestPotential();
    // These offsets describe a cell without current: the bias on the current input and the rest
    // potential on the other. Potential control overwrites both below; galvanostat mode keeps
    // them.
    d.offset[0] = gain * p.volts11;
    d.offset[1] = p.inputGain * (rest - p.secondVolts);
    if (!p.cellOn) return d;
    d.noiseVoltsPerAmp = -gain * rangeOhms;
    if (p.galvanostat) {
        // The sine drives the current through the range resistor; the potential follows
        // the cell about its rest potential.
        const double amps = peak * p.rangeSensitivity;
        // The range cancels out here: a 0.01 V peak at 1e-3 A/V is 10 uA, which across 1000 ohms
        // is 0.01 V again, before the gain.
        d.amplitude[0] = -gain * rangeOhms * amps;
        // The impedance is asked for only with a sine present, as the frequency means nothing
        // otherwise.
        if (peak > 0) d.amplitude[1] = p.inputGain * cell.Impedance(sine.Hz(), rest) * amps;
        return d;
    }
    const double dc = p.mainVolts + p.secondVolts;
    // The DC current as the converters read it outside an acquisition (cathodic positive
    // there), so a test's current model holds here too.
    const double dcAmps = -inst.State().ChannelVolts(1) * p.sensitivity;
    // The bias is added ahead of the gain stages, so it can cancel the DC part before it is
    // amplified.
    d.offset[0] = gain * (-dcAmps * rangeOhms + p.volts11);
    d.offset[1] = p.inputGain * p.mainVolts;
    if (peak > 0) {
        const std::complex<double> z = cell.Impedance(sine.Hz(), dc);
        // A zero or non-finite impedance gives zero admittance, which keeps NaN and infinity out
        // of the current amplitude.
        const std::complex<double> y = std::isfinite(std::abs(z)) && std::abs(z) > 0 ? 1.0 / z : 0.0;
        // The applied potential is the phase reference and stays real, so the current carries the
        // whole phase of 1/Z.
        d.amplitude[0] = -gain * rangeOhms * peak * y;
        d.amplitude[1] = p.inputGain * peak;
    }
    return d;
}

void LogRefusal(Instrument& inst, int command, const AcquisitionRequest& r)
{
    LogEntry e;
    e.kind = LogEntry::Kind::Event;
    e.timeUs = inst.Now();
    e.command = command;
    e.text = "acquisition " + std::to_string(command) + " refused: " + std::to_string(r.records) + " records of " +
             std::to_string(r.conversions) + " conversions";
    inst.Log().Add(std::move(e));
}

// The probe acquisition's sampling mode that plays the table written after command 43.
constexpr int kTableSampling = 15;

// One period of n points (the table holds n + 2) played on 50 MHz / clockWord; its peak from
// the codes about mid-scale.
Synthesiser::Setting TableSetting(const std::vector<uint16_t>& table, int clockWord, double voltsPerCode)
{
    Synthesiser::Setting s;
    // The caller must ensure more than two entries and a non-zero clock word. A table of 502 words
    // on clock word 100 gives 5e7 / 100 / 500 = 1000 Hz.
    const double n = double(table.size() - 2);
    s.hz = 5e7 / double(clockWord) / n;
    int peak = 0;
    for (uint16_t c : table) peak = std::max(peak, std::abs(int(c) - 32768));
    s.peak = peak * voltsPerCode;
    return s;
}

// Writes the low 24 bits, low byte first. 256 conversions at 65535 sum to 16776960 and still fit;
// one more at full scale would wrap.
void Put3(uint8_t* out, uint32_t v)
{
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v >> 16);
}

}  // namespace

AcquisitionRequest AcquisitionRequest::FromRunWords(const std::vector<uint16_t>& w)
{
    AcquisitionRequest r;
    r.records = W(w, 0);
    r.settlePeriods = W(w, 1);
    // The word counts two more than the conversions summed. A missing word gives -2, which Valid
    // rejects.
    r.conversions = W(w, 2) - 2;
    const uint32_t divider = uint32_t(W(w, 7)) | uint32_t(W(w, 8)) << 16;
    r.interval = TimerPeriodSeconds(W(w, 5), W(w, 6), divider);
    return r;
}

// The probe's divider is passed in because this command's words are not read for one.
AcquisitionRequest AcquisitionRequest::FromProbeWords(const std::vector<uint16_t>& w, uint32_t divider)
{
    AcquisitionRequest r;
    r.records = W(w, 7);
    r.conversions = W(w, 13) - 2;
    r.interval = TimerPeriodSeconds(W(w, 17), W(w, 18), divider);
    r.settlePeriods = W(w, 20);
    return r;
}

bool AcquisitionRequest::Valid() const
{
    return records >= 1 && records <= kMaxRecords && conversions >= 1 && conversions <= kMaxConversions;
}

double RecordDrive::MeanVolts(int k, double from, double seconds) const
{
    const double turn = omega * seconds;
    // With no sine or an empty window the formula below would divide by zero, so the value at the
    // starting phase stands in. The negated test also catches NaN.
    if (!(std::fabs(turn) > 1e-12)) return offset[k] + std::imag(amplitude[k] * std::polar(1.0, from));
    // The mean of e^(j theta) over the window.
    const std::complex<double> j(0, 1);
    // Half a period from phase 0 with a 1 V peak averages 2 / pi, about 0.637 V; a whole period
    // averages 0.
    const std::complex<double> mean = (std::polar(1.0, from + turn) - std::polar(1.0, from)) / (j * turn);
    return offset[k] + std::imag(amplitude[k] * mean);
}

RecordSynthesiser::RecordSynthesiser(const RecordDrive& drive, std::function<double()> noise)
    : m_drive(drive), m_noise(std::move(noise)), m_step(std::polar(1.0, drive.omega * drive.conversionTime))
{
}

void RecordSynthesiser::Record(int index, uint8_t out[6])
{
    const RecordDrive& d = m_drive;
    // The phase is worked out afresh from the index, so rounding in the running product below does
    // not build up from record to record.
    std::complex<double> turn = std::polar(1.0, d.phase0 + d.omega * d.interval * index);
    uint32_t sum[2] = {0, 0};
    for (int c = 0; c < d.conversions; ++c) {
        for (int k = 0; k < 2; ++k) {
            double v = d.offset[k] + std::imag(d.amplitude[k] * turn);
            // Noise is drawn once per conversion and enters the current channel alone.
            if (k == 0 && m_noise) v += d.noiseVoltsPerAmp * m_noise();
            double code = v * d.adc[k].perVolt + d.adc[k].atZero;
            // An input beyond either end reads as that end (an open cell driven by the
            // galvanostat), an undefined one as mid-scale.
            code = std::isnan(code) ? 32768.0 : std::clamp(code, 0.0, 65535.0);
            sum[k] += uint32_t(std::floor(code + 0.5));
        }
        turn *= m_step;
    }
    Put3(out, sum[0]);
    Put3(out + 3, sum[1]);
}

ImpedanceAcquisition::ImpedanceAcquisition(const AcquisitionRequest& request, const RecordSynthesiser& records,
                                           double settleSeconds, double speedFactor,
                                           std::shared_ptr<int> runRecords)
    : m_request(request),
      m_records(records),
      m_settle(settleSeconds),
      m_speed(speedFactor > 0 ? speedFactor : 1),
      m_runRecords(runRecords ? std::move(runRecords) : std::make_shared<int>(0))
{
}

// Each time is counted from the start, so rounding does not accumulate. With 0.2 s settling, a
// 0.01 s interval and 1 ms of conversions, record 3 ends at 0.231 s, or 23100 us at speed 10.
uint64_t ImpedanceAcquisition::DueUs(int index) const
{
    const RecordDrive& d = m_records.Drive();
    const double s = m_settle + index * d.interval + d.conversions * d.conversionTime;
    return m_startUs + uint64_t(std::llround(s / m_speed * 1e6));
}

void ImpedanceAcquisition::Start(Instrument& inst, uint64_t nowUs)
{
    m_startUs = nowUs;
    Tick(inst, nowUs);
}

// Byte 27 ends the run early, also after a stall; other bytes are ignored.
void ImpedanceAcquisition::Control(Instrument&, int byte, uint64_t)
{
    if (byte == 27) Finish();
}

void ImpedanceAcquisition::Tick(Instrument& inst, uint64_t nowUs)
{
    if (Done()) return;
    std::vector<uint8_t> bytes;
    uint64_t due = 0;
    while (m_sent < m_request.records && (due = DueUs(m_sent)) <= nowUs) {
        // The count is shared beyond this acquisition, so a stall can fall in a later one. The
        // check comes before the record is made, so the stalled record is neither sent nor
        // counted.
        if (inst.Faults().StallsAt(*m_runRecords)) {
            m_stalled = true;
            break;
        }
        uint8_t record[6];
        m_records.Record(m_sent, record);
        bytes.insert(bytes.end(), record, record + 6);
        ++m_sent;
        ++*m_runRecords;
    }
    // Each record leaves once its conversions are done; those due by now go together. A
    // silenced instrument goes on sampling, but nothing reaches the line.
    if (!bytes.empty() && !inst.Faults().silent) inst.ReplyAt(std::move(bytes), DueUs(m_sent - 1));
    if (m_sent >= m_request.records) Finish();
}

uint64_t ImpedanceAcquisition::NextWakeUs() const
{
    // UINT64_MAX asks for no wake. A stalled run therefore stays open without finishing by itself.
    return Done() || m_stalled || m_sent >= m_request.records ? UINT64_MAX : DueUs(m_sent);
}

// The handlers share ownership of the AC state and the front end but hold the cell weakly. Once
// the cell is gone, acquisitions start nothing and command 7 falls back to the earlier handler.
std::shared_ptr<AcState> AttachImpedance(Instrument& inst, std::shared_ptr<AnalogFrontEnd> frontEnd,
                                         std::weak_ptr<EmulatedCell> cell)
{
    auto ac = std::make_shared<AcState>();
    auto lock = inst.Lock();
    inst.RegisterHandler(128, [ac](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[128] = f.words;
        ac->sine.Start(f.words, Seconds(i));
    });
    inst.RegisterHandler(98, [ac](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[98] = f.words;
        ac->sine.Load(f.words, Seconds(i));
    });
    auto acquire = [ac, frontEnd, cell](Instrument& i, int command, const AcquisitionRequest& r) {
        if (!r.Valid()) {
            LogRefusal(i, command, r);
            return;
        }
        auto model = cell.lock();
        if (!model) return;
        // Two periods at 10 Hz settle for 0.2 s. Without a sine there is no period to count, and
        // the division is avoided.
        const double settle = ac->sine.On() ? r.settlePeriods / ac->sine.Hz() : 0;
        // The drive is a snapshot: settings changed during the run do not alter its records.
        RecordDrive d = DriveNow(i, *frontEnd, *model, ac->sine, Seconds(i) + settle);
        d.conversions = r.conversions;
        d.interval = r.interval;
        std::function<double()> noise;
        // The lambda owns the cell model, which keeps it alive for as long as the acquisition can
        // draw noise.
        if (model->ConversionNoiseAmps() > 0) noise = [model] { return model->ConversionNoise(); };
        i.StartActivity(std::make_unique<ImpedanceAcquisition>(r, RecordSynthesiser(d, noise), settle,
                                                               i.Settings().speedFactor, ac->recordsSent));
    };
    for (int command : {53, 58}) {
        inst.RegisterHandler(command, [ac, acquire, command](Instrument& i, const Instrument::Frame& f) {
            i.State().lastWords[command] = f.words;
            // The divider is kept before the request is checked, so even a refused run sets it for
            // command 99.
            ac->timerDivider = uint32_t(W(f.words, 7)) | uint32_t(W(f.words, 8)) << 16;
            acquire(i, command, AcquisitionRequest::FromRunWords(f.words));
        });
    }
    inst.RegisterHandler(99, [ac, acquire, frontEnd](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[99] = f.words;
        AcquisitionRequest r = AcquisitionRequest::FromProbeWords(f.words, ac->timerDivider);
        const std::vector<uint16_t>& table = i.SineTable(Instrument::kProbeTableSlot);
        // The size and clock tests protect the divisions in TableSetting.
        if (W(f.words, 11) == kTableSampling && table.size() > 2 && W(f.words, 19) > 0) {
            // The table of one period plays on 50 MHz / word 19; the last word is then the
            // table clock's timer, not a settle count.
            ac->sine.Play(TableSetting(table, W(f.words, 19), frontEnd->OutputResolution()), Seconds(i));
            r.settlePeriods = 2;
        } else {
            ac->sine.Load(
                std::vector<uint16_t>(f.words.begin(), f.words.begin() + std::min<size_t>(7, f.words.size())),
                Seconds(i));
        }
        acquire(i, 99, r);
    });
    // Command 7 reads the current converter's mean over its window: the DC level with the
    // gain stages and the bias, and what is left of the sine. Other channels as before.
    Instrument::Handler before = inst.HandlerFor(7);
    // Registered after the earlier handler was fetched, so that one can still serve the other
    // channels.
    inst.RegisterHandler(7, [ac, frontEnd, cell, before](Instrument& i, const Instrument::Frame& f) {
        const int channel = W(f.words, 0), n = W(f.words, 1);
        auto model = cell.lock();
        // Cell off and no open-circuit reading: the internal test path, as the front end has it.
        if ((channel != 1 && channel != 5) || !model || frontEnd->TestPathActive()) {
            if (before) before(i, f);
            return;
        }
        // Each conversion takes 2 us, so 5000 of them span 10 ms, one full period at 100 Hz, and
        // that sine averages out.
        const double window = 2e-6 * n;
        const RecordDrive d = DriveNow(i, *frontEnd, *model, ac->sine, Seconds(i));
        std::vector<uint8_t> out;
        auto put = [&out](uint32_t v) {
            for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
        };
        put(i.ConversionSum(0, d.MeanVolts(0, d.phase0, window), n));
        // Channel 5 appends a second four-byte sum, the potential, taken from the instrument's
        // channel 2 and not from the drive.
        if (channel == 5) put(i.ConversionSum(1, i.State().ChannelVolts(2), n));
        // The reply is delayed by the window shortened by the speed factor, whose floor prevents
        // division by zero.
        i.Reply(out, uint64_t(window * 1e6 / std::max(i.Settings().speedFactor, 1e-6)));
    });
    return ac;
}

}  // namespace emu
