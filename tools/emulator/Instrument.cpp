/*
 * Bytes from the host enter through Receive, which moves the virtual clock with Advance, applies
 * the incoming faults and feeds a byte-wise state machine that answers the handshake and collects
 * a command frame. Dispatch passes a complete frame to the handler registered for its number, and
 * the handler changes the front-end state, starts an Activity, opens a data phase or queues a
 * reply. Outgoing bytes wait in a queue with due times until TakeDue collects them. Timeouts and
 * activities move only when Advance is called, and NextEventUs says when that is next worthwhile.
 * Methods that take the lock call each other and are called from handlers, so the lock has to be
 * re-entrant; Byte, Dispatch, Emit and the other helpers without it rely on the caller holding it.
 */
#include "Instrument.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CommandForms.h"
#include "EngineLayouts.h"
#include "link/IntelHex.h"

namespace emu {

namespace {

constexpr uint8_t kSync = 0x55;
constexpr uint8_t kAck = 0xAA;
// The bytes the host must send, in this order, to open a program upload or a memory write;
// ExchangeByte echoes them one at a time.
constexpr uint8_t kExchange[4] = {90, 170, 0, 255};

// Tested only between frames: inside a frame or a data phase the same values are plain data.
bool IsControlByte(uint8_t b) { return b == 27 || b == 19 || b == 17 || b == 18; }

// Stores the low 16 bits, low byte first. The caller must keep at + 1 inside the memory.
void PutWord(std::vector<uint8_t>& m, size_t at, int w)
{
    m[at] = uint8_t(w & 0xFF);
    m[at + 1] = uint8_t((w >> 8) & 0xFF);
}

// Waits for a trigger; 17 or 27 end the wait without a reply.
class TriggerWait : public Activity {
public:
    const char* Name() const override { return "trigger-wait"; }
    void Start(Instrument& inst, uint64_t nowUs) override
    {
        // Without automatic triggering m_fireAt keeps its maximum value, so Tick does not fire and
        // NextWakeUs asks for no wake-up. With it the wait ends by itself after 10 ms.
        if (inst.Settings().autoTrigger) m_fireAt = nowUs + 10000;
    }
    void Control(Instrument&, int byte, uint64_t) override
    {
        if (byte == 17 || byte == 27) Finish();
    }
    void Tick(Instrument& inst, uint64_t nowUs) override
    {
        if (!Done() && nowUs >= m_fireAt) Fire(inst);
    }
    uint64_t NextWakeUs() const override { return m_fireAt; }
    // Reached from Tick and from Instrument::Trigger; the single 0 byte is what tells the host
    // that the trigger came.
    void Fire(Instrument& inst)
    {
        inst.Reply({0});
        Finish();
    }

private:
    uint64_t m_fireAt = UINT64_MAX;
};

// The step-function generator runs until the stop byte.
class StepGenerator : public Activity {
public:
    const char* Name() const override { return "step-functions"; }
    void Control(Instrument& inst, int byte, uint64_t) override
    {
        if (byte == 27) {
            // Instrument::Reset clears this flag itself, because it drops the activity without
            // passing through Control.
            inst.State().steps.running = false;
            Finish();
        }
    }
};

// A step lasts the timer period plus a fixed 3.5 us. A count of 65097 in mode 0 is 439 ticks of 10
// ns, so 4.39 us, and the result is 7.89 us.
double TimeBaseSeconds(int count, int mode, uint32_t divider)
{
    return TimerPeriodSeconds(count, mode, divider) + 3.5e-6;
}

}  // namespace

// Builds the bytes that follow the 16 identity characters: the ROM version high byte first, six
// date digits as values 0 to 9 rather than characters, and two optional zeros. The length is
// therefore 8 or 10.
std::vector<uint8_t> Config::IdentityTail() const
{
    std::vector<uint8_t> out;
    out.push_back(uint8_t((romVersion >> 8) & 0xFF));
    out.push_back(uint8_t(romVersion & 0xFF));
    for (size_t k = 0; k < 6; ++k) {
        // A short date is filled up with zeros and a character that is no digit becomes 0, so the
        // field keeps its six bytes whatever the configuration holds.
        char c = k < romDate.size() ? romDate[k] : '0';
        out.push_back(uint8_t(c >= '0' && c <= '9' ? c - '0' : 0));
    }
    if (sendTail) {
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

// An attached analog model answers for every channel; the fixed voltages count only when there is
// none. Channels outside 1 to 5 then read 0 V.
double FrontEnd::ChannelVolts(int channel) const
{
    if (analog) return analog(channel);
    if (channel >= 1 && channel <= 4) return volts[channel];
    if (channel == 5) return volts[2];  // the potential through the potential amplifiers
    return 0;
}

// Memory starts erased, every byte 0xFF, before the calibration block is written into it.
Instrument::Instrument(Config config) : m_config(std::move(config)), m_memory(kMemorySize, 0xFF)
{
    m_lineSpeed = m_config.lineSpeed;
    // Copied first because FillCalibration overwrites m_config.truth unless the block is to stay
    // erased.
    const TrueConstants truth = m_config.truth;
    FillCalibration(m_config.cal);
    // Constants set before construction win over the block's (erased memory keeps them).
    const TrueConstants standard = TrueConstants::Default();
    // Constants equal to the default set count as not customised, so the ones belonging to the
    // chosen block stand. Any other set is put back, and the instrument's real errors then differ
    // from what its memory claims.
    bool customised = std::memcmp(&truth, &standard, sizeof truth) != 0;
    if (customised) m_config.truth = truth;
    // Runs last and fills the handler table; a later RegisterHandler for the same command replaces
    // the built-in one.
    RegisterBuiltins();
}

Instrument::~Instrument() = default;

namespace {
// A value the block stores exactly: trunc(x * 32768) / 32768 (offsets around 32768).
double Factor(double x) { return std::trunc(x * 32768) / 32768; }
// Adding 32768 before the cut rounds a negative offset down instead of towards zero: -0.0008 gives
// 32741.79, is stored as 32741 and so means -27/32768, where cutting -26.21 directly would give
// -26.
double Offset(double x) { return (std::trunc(x * 32768 + 32768) - 32768) / 32768; }
}  // namespace

// The converter and DAC constants are rounded to what the block can store, so a host that corrects
// with the stored words removes these errors exactly instead of leaving a rounding residue.
TrueConstants TrueConstants::Default()
{
    TrueConstants t{};
    const double off[4] = {0.0012, -0.0008, 0.0021, -0.0015};
    const double fs[4] = {1.0023, 0.9981, 1.0012, 0.9994};
    for (int i = 0; i < 4; ++i) {
        t.adcOff[i] = Offset(off[i]);
        t.adcFs[i] = Factor(fs[i]);
        t.dacScale[i] = Factor(1.001 + 0.001 * i);
    }
    t.sens1 = Factor(1.004);
    t.ccCap = Factor(0.997);
    // This gain is kept as 32 bits with 31 of them behind the binary point, so it must stay at or
    // above 0 and below 2 to fit.
    t.dacGain = double(uint32_t(1.0007 * 2147483648.0)) / 2147483648.0;
    // Deliberately off, so a calibration of the eight outputs has something to find.
    for (int i = 0; i < 8; ++i) {
        // The gain errors grow and alternate in sign: 1.001, 0.998, 1.003 and so on to 0.992. The
        // offsets repeat -0.003, -0.001, 0.001.
        t.dac8Gain[i] = 1 + 0.001 * (i + 1) * (i % 2 ? -1 : 1);
        t.dac8Off[i] = 0.002 * (i % 3) - 0.003;
    }
    for (double& r : t.range) r = 1;
    // The multi-sine path: errors up to 0.5 % and 0.5 degrees.
    for (int i = 0; i < 12; ++i) {
        t.ftGain[i] = 1 + 0.005 * std::sin(1.3 * i);
        t.ftPhase[i] = 0.5 * std::cos(0.7 * i);
    }
    return t;
}

TrueConstants TrueConstants::Ideal()
{
    // Value initialisation already makes the offsets and phases zero, so just the gains and
    // factors need setting to 1.
    TrueConstants t{};
    for (int i = 0; i < 4; ++i) t.adcFs[i] = t.dacScale[i] = 1;
    t.sens1 = t.ccCap = t.dacGain = 1;
    for (double& g : t.ftGain) g = 1;
    for (double& r : t.range) r = 1;
    for (double& g : t.dac8Gain) g = 1;
    return t;
}

// Takes "name=value", where an array name carries an index counted from 1: "adcoff3=0.002" sets
// adcOff[2]. On false nothing has been changed.
bool TrueConstants::Set(const std::string& assignment)
{
    size_t eq = assignment.find('=');
    if (eq == std::string::npos) return false;
    std::string name = assignment.substr(0, eq);
    char* end = nullptr;
    std::string text = assignment.substr(eq + 1);
    double v = std::strtod(text.c_str(), &end);
    // The whole text must be one finite number: an empty value, trailing characters, infinity and
    // NaN are refused.
    if (text.empty() || *end != 0 || !std::isfinite(v)) return false;
    struct Field { const char* name; double* values; int count; };
    const Field fields[] = {{"adcoff", adcOff, 4}, {"adcfs", adcFs, 4}, {"dacscale", dacScale, 4},
                            {"ftgain", ftGain, 12}, {"ftphase", ftPhase, 12}, {"sens1", &sens1, 1},
                            {"cccap", &ccCap, 1}, {"dacgain", &dacGain, 1},
                            {"range", range, 9}, {"dac8gain", dac8Gain, 8}, {"dac8off", dac8Off, 8}};
    // The first matching name decides. That works because no name in the table is the beginning of
    // another; a new entry has to keep it so.
    for (const Field& f : fields) {
        std::string base = f.name;
        if (f.count == 1) {
            if (name != base) continue;
            *f.values = v;
            return true;
        }
        if (name.compare(0, base.size(), base) != 0) continue;
        // A missing index makes atoi return 0, which the range test refuses, so "adcfs=1" does not
        // silently set the first element.
        int k = std::atoi(name.c_str() + base.size());
        if (k < 1 || k > f.count || name.size() > base.size() + 2) return false;
        f.values[k - 1] = v;
        return true;
    }
    return false;
}

// Writes the 88-byte calibration block and makes the true constants agree with it. By byte: 0
// converter offsets, 8 full scales, 16 sens1, 18 ccCap, 20 DAC scales, 28 and 52 the multi-sine
// gains and phases, 76 eight bytes of 128, 84 the DAC gain.
void Instrument::FillCalibration(Config::Cal cal)
{
    auto lock = Lock();
    std::fill(m_memory.begin(), m_memory.begin() + 88, 0xFF);
    // An erased block says nothing about the hardware, so the true constants stay as configured.
    if (cal == Config::Cal::Erased) return;
    const TrueConstants t = cal == Config::Cal::Ideal ? TrueConstants::Ideal() : TrueConstants::Default();
    m_config.truth = t;
    // The constants already lie on the 1/32768 grid, so this cut loses nothing and the stored word
    // means exactly the value in m_config.truth.
    auto factor = [](double x) { return int(std::trunc(x * 32768)); };
    for (int i = 0; i < 4; ++i) {
        PutWord(m_memory, size_t(2 * i), int(std::trunc(t.adcOff[i] * 32768 + 32768)));
        PutWord(m_memory, size_t(2 * (4 + i)), factor(t.adcFs[i]));
        PutWord(m_memory, size_t(20 + 2 * i), factor(t.dacScale[i]));
    }
    PutWord(m_memory, 16, factor(t.sens1));
    PutWord(m_memory, 18, factor(t.ccCap));
    // The stored multi-sine table is the neutral one: the host measures the real errors.
    for (int i = 0; i < 12; ++i) {
        PutWord(m_memory, size_t(28 + 2 * i), 30000);
        PutWord(m_memory, size_t(52 + 2 * i), 32768);
    }
    for (int i = 76; i < 84; ++i) m_memory[size_t(i)] = 128;
    uint32_t k = uint32_t(t.dacGain * 2147483648.0);
    // Low byte first, like the words before it.
    for (int i = 0; i < 4; ++i) m_memory[size_t(84 + i)] = uint8_t(k >> (8 * i));
}

double Instrument::DacGain() const
{
    return m_config.truth.dacGain;
}

// The constants of the 10 V range stand at indices 0 and 1 and those of the 3 V range at 2 and 3,
// so converter 1 on 3 V uses index 3. AdcFullScale has the same layout.
double Instrument::AdcOffset(int adc, bool tenVolt) const
{
    return m_config.truth.adcOff[adc + (tenVolt ? 0 : 2)];
}

double Instrument::AdcFullScale(int adc, bool tenVolt) const
{
    return m_config.truth.adcFs[adc + (tenVolt ? 0 : 2)];
}

// Gives the sum a noiseless converter would return, with its gain and offset errors applied. With
// a gain of 1 and no offset, -0.1 V on the 10 V range is code 32440.32, and 10000 conversions give
// 324403200. The code is not rounded first, so the mean keeps its fraction.
uint32_t Instrument::ConversionSum(int adc, double volts, int conversions) const
{
    bool ten = m_front.adcRangeFlag[adc] != 0;
    double range = ten ? 10.0 : 3.0;
    double code = (volts * AdcFullScale(adc, ten) + AdcOffset(adc, ten)) * 32768.0 / range + 32768.0;
    // Has to come before the clamp: a NaN would pass through it, and converting that to an integer
    // is undefined. Such a voltage reads as mid-scale.
    if (!std::isfinite(code)) code = 32768;
    code = std::clamp(code, 0.0, 65535.0);
    double sum = std::round(code * double(std::max(conversions, 0)));
    // 65535 conversions at the top code give 4294836225, which still fits in 32 bits; the cap
    // matters for larger counts.
    return uint32_t(std::min(sum, 4294967295.0));
}

void Instrument::Add(LogEntry e)
{
    e.timeUs = m_now;
    m_log.Add(std::move(e));
}

// TakeDue looks only at the front of the queue, so due times must not decrease. A byte asked for
// at 3000 behind one due at 5000 is therefore moved to 5000, which also keeps bytes in the order
// they were sent.
void Instrument::Emit(uint8_t b, uint64_t dueUs)
{
    if (!m_out.empty() && m_out.back().first > dueUs) dueUs = m_out.back().first;
    m_out.emplace_back(dueUs, b);
}

void Instrument::Reply(std::vector<uint8_t> bytes, uint64_t delayUs)
{
    auto lock = Lock();
    ReplyAt(std::move(bytes), m_now + delayUs);
}

// Every reply passes through here and meets the reply faults in turn: cut, garble, delay.
// Handshake and exchange echoes go straight to Emit, so they are neither counted nor changed by
// these faults.
void Instrument::ReplyAt(std::vector<uint8_t> bytes, uint64_t dueUs)
{
    auto lock = Lock();
    // Cutting comes before counting, so removed bytes do not advance the position that
    // garbleReplyByte refers to. That position counts from 1 over all replies, not within one.
    if (m_faults.truncateReplyAfter >= 0 && bytes.size() > size_t(m_faults.truncateReplyAfter))
        bytes.resize(size_t(m_faults.truncateReplyAfter));
    for (auto& b : bytes) {
        ++m_replyBytes;
        if (m_faults.garbleReplyByte > 0 && m_replyBytes == m_faults.garbleReplyByte) b = uint8_t(~b);
    }
    uint64_t due = dueUs + m_faults.replyDelayUs;
    for (uint8_t b : bytes) Emit(b, due);
    LogEntry e;
    e.kind = LogEntry::Kind::Reply;
    // The log receives the bytes as sent, after the faults, not as the handler made them.
    e.bytes = std::move(bytes);
    Add(std::move(e));
}

// Takes back bytes not yet sent, from the end of the queue. The match is on the queued time, which
// includes the delay fault and any shift made by Emit; bytes already due stay.
void Instrument::Withdraw(uint64_t dueUs)
{
    auto lock = Lock();
    while (!m_out.empty() && m_out.back().first == dueUs && dueUs > m_now) m_out.pop_back();
}

// Does not move the clock or tick the activity, so Advance has to run first for replies that a
// tick produces.
std::vector<uint8_t> Instrument::TakeDue(uint64_t nowUs)
{
    auto lock = Lock();
    std::vector<uint8_t> out;
    while (!m_out.empty() && m_out.front().first <= nowUs) {
        out.push_back(m_out.front().second);
        m_out.pop_front();
    }
    return out;
}

// Returns the earliest of the next byte due, the activity's wake-up and the parser's timeout, or
// UINT64_MAX when nothing is pending. The timeouts must match those in Advance, or the caller
// would sleep past one or wake for nothing.
uint64_t Instrument::NextEventUs() const
{
    auto lock = Lock();
    uint64_t next = UINT64_MAX;
    if (!m_out.empty()) next = m_out.front().first;
    if (m_activity) next = std::min(next, m_activity->NextWakeUs());
    switch (m_state) {
    case ParseState::Idle: break;
    case ParseState::Exchange:
    case ParseState::ProgramData:
    case ParseState::MemoryData: next = std::min(next, m_lastByteUs + kProgramSilenceUs); break;
    case ParseState::RawTable:
        next = std::min(next, m_lastByteUs + (m_raw.size() >= 2 * m_tableWords ? kRawTableGapUs : kFrameStallUs));
        break;
    default: next = std::min(next, m_lastByteUs + kFrameStallUs); break;
    }
    return next;
}

void Instrument::SetLineSpeed(int baud, uint64_t nowUs)
{
    auto lock = Lock();
    // The clock only moves forward; an older time is ignored here as in Advance.
    if (nowUs > m_now) m_now = nowUs;
    if (baud == m_lineSpeed) return;
    m_lineSpeed = baud;
    LogEntry e;
    e.kind = LogEntry::Kind::Speed;
    e.value = baud;
    Add(std::move(e));
}

int Instrument::LineSpeed() const
{
    auto lock = Lock();
    return m_lineSpeed;
}

bool Instrument::TakeHangupRequest()
{
    auto lock = Lock();
    // Read and cleared together, so one hang-up is acted on once.
    bool h = m_hangup;
    m_hangup = false;
    return h;
}

void Instrument::LineReturned()
{
    auto lock = Lock();
    // The frame count is already past the limit, so leaving this fault set would hang up again at
    // the very next frame.
    m_faults.hangupAfterFrames = -1;
    m_dropped = false;
    LogEntry e;
    e.kind = LogEntry::Kind::Event;
    e.text = "line back";
    Add(std::move(e));
}

int Instrument::LineReturnsAfterMs() const
{
    auto lock = Lock();
    return m_faults.lineReturnsAfterMs;
}

bool Instrument::InProgramMode() const
{
    auto lock = Lock();
    // The four-byte exchange counts here whichever command opened it, a memory write included.
    return m_state == ParseState::Exchange || m_state == ParseState::ProgramData;
}

void Instrument::Trigger()
{
    auto lock = Lock();
    LogEntry e;
    e.kind = LogEntry::Kind::Event;
    e.text = "trigger";
    Add(std::move(e));
    if (auto* t = dynamic_cast<TriggerWait*>(m_activity.get())) {
        t->Fire(*this);
        // Dropped at once, so the next byte from the host does not meet a wait that has ended.
        // Other activities are only told of the trigger and decide for themselves.
        m_activity.reset();
    } else if (m_activity) {
        m_activity->Triggered(*this, m_now);
    }
}

void Instrument::Reset()
{
    auto lock = Lock();
    // Logs the upload in progress before its state is lost.
    if (m_state == ParseState::ProgramData) EndProgramMode();
    m_state = ParseState::Idle;
    // The activity is destroyed without a Control call, and queued replies go with it. Memory,
    // handlers and faults survive; other state comes back through the OnReset callbacks.
    m_activity.reset();
    m_out.clear();
    m_front.steps.running = false;
    m_dropped = false;
    for (const auto& restore : m_onReset) restore();
    LogEntry e;
    e.kind = LogEntry::Kind::Event;
    e.text = "reset";
    Add(std::move(e));
}

void Instrument::OnReset(std::function<void()> restore)
{
    auto lock = Lock();
    m_onReset.push_back(std::move(restore));
}

int Instrument::ApplyFault(const std::string& fault, std::string* error)
{
    auto lock = Lock();
    return m_faults.Apply(fault, error);
}

void Instrument::ClearFaults()
{
    auto lock = Lock();
    m_faults.Clear();
    m_dropped = false;
}

void Instrument::RegisterHandler(int command, Handler handler)
{
    auto lock = Lock();
    m_handlers[command] = std::move(handler);
}

// Returns a copy, so a caller can keep the old handler and call it from the one it registers
// instead. An unknown command gives an empty function, which must be tested before use.
Instrument::Handler Instrument::HandlerFor(int command) const
{
    auto lock = Lock();
    auto it = m_handlers.find(command);
    return it == m_handlers.end() ? Handler() : it->second;
}

void Instrument::StartActivity(std::unique_ptr<Activity> activity)
{
    auto lock = Lock();
    // A running activity is replaced without notice. The new one is installed before Start runs,
    // with the current clock as its start time.
    m_activity = std::move(activity);
    if (m_activity) m_activity->Start(*this, m_now);
}

// Settles the parser's timeouts first and ticks the activity afterwards.
void Instrument::Advance(uint64_t nowUs)
{
    auto lock = Lock();
    if (nowUs > m_now) m_now = nowUs;
    switch (m_state) {
    case ParseState::Idle: break;
    case ParseState::Exchange:
    case ParseState::MemoryData:
        if (m_now - m_lastByteUs >= kProgramSilenceUs) Abandon("exchange went silent");
        break;
    case ParseState::ProgramData:
        // Silence is an accepted end of an upload, so it is logged as one rather than as
        // abandoned.
        if (m_now - m_lastByteUs >= kProgramSilenceUs) EndProgramMode();
        break;
    case ParseState::RawTable:
        // A table split by a busy line is still one table: it ends once its announced
        // samples are in and the line is quiet, or after a stall.
        if ((m_raw.size() >= 2 * m_tableWords && m_now - m_lastByteUs >= kRawTableGapUs) ||
            m_now - m_lastByteUs >= kFrameStallUs)
            EndRawTable();
        break;
    case ParseState::ExpectModel:
    case ParseState::ExpectCmdLo:
        // A bare handshake (link test, port scan) leaves nothing to give up.
        if (m_now - m_lastByteUs >= kFrameStallUs) m_state = ParseState::Idle;
        break;
    default:
        if (m_now - m_lastByteUs >= kFrameStallUs) Abandon("frame stalled");
        break;
    }
    if (m_activity) {
        m_activity->Tick(*this, m_now);
        // The pointer is tested again because a tick can lead to code that replaces or removes the
        // activity.
        if (m_activity && m_activity->Done()) m_activity.reset();
    }
}

void Instrument::Receive(const uint8_t* data, size_t n, uint64_t nowUs)
{
    auto lock = Lock();
    for (size_t i = 0; i < n; ++i) {
        // Runs before the byte is parsed, so a frame that has timed out is given up first and this
        // byte starts afresh instead of completing it.
        Advance(nowUs);
        uint8_t b = data[i];
        ++m_bytesIn;
        // The position counts from 1 over everything received, including bytes that are then
        // ignored because the instrument is silent.
        if (m_faults.garbleIncomingByte > 0 && m_bytesIn == m_faults.garbleIncomingByte) b = uint8_t(~b);
        // A mute instrument only logs the byte. m_lastByteUs stays put, so a frame begun before
        // the silence still times out.
        if (m_faults.silent || m_dropped) {
            LogEntry e;
            e.kind = LogEntry::Kind::Stray;
            e.byte = b;
            Add(std::move(e));
            continue;
        }
        m_lastByteUs = m_now;
        m_moreInWrite = i + 1 < n;
        Byte(b);
    }
    m_moreInWrite = false;
}

// Nothing is sent to the host, which has to notice through its own timeout.
void Instrument::Abandon(const std::string& why)
{
    LogEntry e;
    e.kind = LogEntry::Kind::Abandoned;
    e.command = m_frame.command;
    e.words = m_frame.words;
    e.text = why;
    Add(std::move(e));
    m_state = ParseState::Idle;
}

void Instrument::Byte(uint8_t b)
{
    switch (m_state) {
    case ParseState::Idle:
        // Between frames the activity chooses first: one that takes raw bytes gets everything,
        // even 0x55 and 27, and TakeByte may claim single bytes. What is left is a handshake, a
        // control byte or a stray.
        if (m_activity && m_activity->TakesRawBytes()) {
            m_activity->RawByte(*this, b, m_now);
            if (m_activity->Done()) m_activity.reset();
        } else if (m_activity && m_activity->TakeByte(*this, b, m_now)) {
            LogEntry e;
            e.kind = LogEntry::Kind::Event;
            e.byte = b;
            e.text = m_activity->Name();
            Add(std::move(e));
            if (m_activity->Done()) m_activity.reset();
        } else if (b == kSync) {
            // Queued ahead of the echo, so the host reads a leftover byte where it expects 0x55.
            if (m_faults.staleByte >= 0) Emit(uint8_t(m_faults.staleByte), m_now);
            Emit(kSync, m_now + m_faults.echoDelayUs);
            m_state = ParseState::ExpectModel;
        } else if (IsControlByte(b)) {
            LogEntry e;
            e.kind = LogEntry::Kind::Control;
            e.byte = b;
            // The activity the byte reached (a stop that left a trigger wait, a pause of a run).
            if (m_activity) e.text = m_activity->Name();
            Add(std::move(e));
            if (m_activity) {
                m_activity->Control(*this, b, m_now);
                if (m_activity->Done()) m_activity.reset();
            }
        } else {
            LogEntry e;
            e.kind = LogEntry::Kind::Stray;
            e.byte = b;
            Add(std::move(e));
        }
        break;
    case ParseState::ExpectModel: {
        bool ok = m_config.modelCodes.count(b) && !m_faults.refuseAllCodes && !m_faults.refusedCodes.count(b);
        // Only a code that would have been accepted uses up one of the injected refusals.
        if (ok && m_faults.refuseNextHandshakes > 0) {
            --m_faults.refuseNextHandshakes;
            ok = false;
        }
        LogEntry e;
        e.kind = LogEntry::Kind::Handshake;
        e.code = b;
        e.accepted = ok;
        Add(std::move(e));
        if (onHandshake) onHandshake(b, ok);
        if (ok) {
            // Kept because some commands carry a word count only after a particular model code;
            // m_countedAfter looks up the pair when the command is complete.
            m_lastModelCode = b;
            Emit(kAck, m_now + m_faults.ackDelayUs);
            m_state = ParseState::ExpectCmdLo;
        } else {
            m_state = ParseState::Idle;
        }
        break;
    }
    case ParseState::ExpectCmdLo:
        // The host sends bare handshakes; a fresh 0x55 starts another one. A handshake byte
        // comes alone, while a command word comes as one write of two bytes: so 0x55 followed
        // in the same write is command 85.
        if (b == kSync && !m_moreInWrite) {
            m_state = ParseState::Idle;
            Byte(b);
            break;
        }
        m_lo = b;
        m_state = ParseState::ExpectCmdHi;
        break;
    case ParseState::ExpectCmdHi:
        m_frame = Frame();
        m_frame.command = m_lo | (b << 8);
        m_frame.timeUs = m_now;
        m_frame.counted = CommandForms::IsCounted(m_frame.command) ||
                          m_countedAfter.count({m_frame.command, m_lastModelCode}) > 0;
        if (m_frame.counted) m_state = ParseState::ExpectCountLo;
        else Dispatch();
        break;
    case ParseState::ExpectCountLo:
        m_lo = b;
        m_state = ParseState::ExpectCountHi;
        break;
    case ParseState::ExpectCountHi:
        m_count = m_lo | (b << 8);
        if (m_count > CommandForms::kMaxCount) {
            Abandon("count " + std::to_string(m_count) + " too large");
            break;
        }
        m_pendingLo = -1;
        // With no words to come no further byte would trigger the dispatch, so it happens here.
        if (m_count == 0) Dispatch();
        else m_state = ParseState::ExpectWords;
        break;
    case ParseState::ExpectWords:
        // A value of -1 means no half word is waiting. Low byte first: 5 then 1 makes 261.
        if (m_pendingLo >= 0) {
            m_frame.words.push_back(uint16_t(m_pendingLo | (b << 8)));
            m_pendingLo = -1;
            if (int(m_frame.words.size()) == m_count) Dispatch();
        } else {
            m_pendingLo = b;
        }
        break;
    case ParseState::Exchange:
        ExchangeByte(b);
        break;
    case ParseState::ProgramData:
        ProgramByte(b);
        break;
    case ParseState::RawTable:
        m_raw.push_back(b);
        break;
    case ParseState::MemoryData:
        m_memData.push_back(b);
        // The block is stored only once it is complete, so a transfer that breaks off leaves
        // memory untouched. Addresses past the end are skipped, and the reply of 1 comes all the
        // same.
        if (int(m_memData.size()) >= m_memCount) {
            for (int i = 0; i < m_memCount; ++i) {
                size_t a = MemoryOffset(m_memAddr) + size_t(i);
                if (a < m_memory.size()) m_memory[a] = m_memData[size_t(i)];
            }
            LogEntry e;
            e.kind = LogEntry::Kind::MemoryWrite;
            e.value = m_memAddr;
            e.bytes = m_memData;
            Add(std::move(e));
            m_state = ParseState::Idle;
            Reply({1});
        }
        break;
    }
}

void Instrument::Dispatch()
{
    // Must precede the handler: commands 110 and 111 set the state to Exchange, and a later
    // assignment would undo that.
    m_state = ParseState::Idle;
    m_lo = 0;
    LogEntry e;
    e.kind = LogEntry::Kind::Frame;
    e.command = m_frame.command;
    e.counted = m_frame.counted;
    e.words = m_frame.words;
    Add(std::move(e));
    ++m_framesSeen;
    Frame f = m_frame;
    auto it = m_handlers.find(f.command);
    if (it != m_handlers.end()) it->second(*this, f);
    else if (f.counted) m_front.lastWords[f.command] = f.words;
    if (f.command == 23 || f.command == 43) {  // a sine table follows raw
        m_state = ParseState::RawTable;
        // 43 announces one period of n points and sends n + 2; its table has a slot of its own.
        m_tableSlot = f.command == 43 ? kProbeTableSlot : f.words.size() > 1 ? f.words[1] : 0;
        // Announced samples of two bytes each: 256 means 512 bytes after command 23 and 516 after
        // command 43.
        m_tableWords = f.words.empty() ? 0 : f.words[0] + (f.command == 43 ? 2 : 0);
        m_raw.clear();
        m_lastByteUs = m_now;
    }
    // Takes effect after the frame has been handled, so a reply already queued still goes out. The
    // limit counts from the instrument's first frame, not from the moment the fault was set.
    if (m_faults.dropAfterFrames >= 0 && m_framesSeen >= m_faults.dropAfterFrames) m_dropped = true;
    if (m_faults.hangupAfterFrames >= 0 && m_framesSeen >= m_faults.hangupAfterFrames) {
        m_hangup = true;
        m_dropped = true;
    }
}

// Checks and echoes one byte of the opening sequence. After the fourth it announces readiness with
// a 1 sent 1 ms later and switches to the data phase that the command asked for.
void Instrument::ExchangeByte(uint8_t b)
{
    if (m_exchangeIsProgram && m_lineSpeed != 115200) {
        // The boot loader only listens at 115200 baud.
        LogEntry e;
        e.kind = LogEntry::Kind::Stray;
        e.byte = b;
        Add(std::move(e));
        return;
    }
    int step = m_exchangeStep;  // 0..3
    if (b != kExchange[step]) {
        Abandon("boot-loader step " + std::to_string(step + 1) + " got " + std::to_string(b));
        return;
    }
    if (m_faults.wrongEchoAtStep == step + 1) {
        Emit(uint8_t(b ^ 0x5A), m_now);
        Abandon("wrong echo injected at step " + std::to_string(step + 1));
        return;
    }
    Emit(b, m_now);
    ++m_exchangeStep;
    if (m_exchangeStep < 4) return;
    if (!m_faults.noReadyByte) Emit(1, m_now + 1000);
    if (m_exchangeIsProgram) {
        m_state = ParseState::ProgramData;
        m_hexLine.clear();
        m_records = m_dataBytes = m_checksumErrors = 0;
    } else {
        m_state = ParseState::MemoryData;
        m_memData.clear();
        // With nothing to write no data byte would ever end this phase, so the acknowledgement
        // goes out now.
        if (m_memCount <= 0) {
            m_state = ParseState::Idle;
            Reply({1});
        }
    }
}

// Opens the same exchange as command 111, with address and count given by the caller. It has to be
// called from a handler, since Dispatch has by then set the state to idle.
void Instrument::BeginMemoryExchange(int address, int count)
{
    m_exchangeIsProgram = false;
    m_exchangeStep = 0;
    m_memAddr = address;
    m_memCount = count;
    m_state = ParseState::Exchange;
}

void Instrument::EndRawTable()
{
    std::vector<uint16_t>& table = m_sineTables[m_tableSlot];
    table.clear();
    // Low byte first; an odd last byte is dropped, so 5 bytes give 2 samples. After a stall the
    // table is stored as short as it arrived.
    for (size_t k = 0; k + 1 < m_raw.size(); k += 2) table.push_back(uint16_t(m_raw[k] | (m_raw[k + 1] << 8)));
    LogEntry e;
    e.kind = LogEntry::Kind::Event;
    e.text = "sine table " + std::to_string(table.size());
    Add(std::move(e));
    m_state = ParseState::Idle;
    // Only the table of command 43 can lose its acknowledgement to the fault.
    if (!(m_tableSlot == kProbeTableSlot && m_faults.noTableAck)) Reply({1});
}

void Instrument::ProgramByte(uint8_t b)
{
    // The speed rule is checked during the exchange only: on a pty the host may switch back
    // to its fast speed while the last block is still in flight.
    if (b == '\n' || b == '\r') {
        // CR LF gives an empty line between its two characters, which is skipped.
        if (!m_hexLine.empty()) {
            HexRecord rec;
            if (ParseHexLine(m_hexLine, &rec)) {
                ++m_records;
                if (!rec.checksumOk) ++m_checksumErrors;
                // Data is only counted for the log entry, even from a record with a bad checksum;
                // none of it reaches m_memory.
                if (rec.type == 0) m_dataBytes += int(rec.data.size());
                // Record type 1 is the end-of-file record of Intel HEX.
                if (rec.type == 1) {
                    m_hexLine.clear();
                    EndUpload(true);
                    return;
                }
            } else {
                // A line that is no record at all is counted with the checksum errors.
                ++m_checksumErrors;
            }
        }
        m_hexLine.clear();
        return;
    }
    // The limit keeps a stream without line ends from growing the buffer without bound.
    if (m_hexLine.size() < 1024) m_hexLine.push_back(char(b));
}

void Instrument::EndProgramMode() { EndUpload(false); }

// Logs the totals and returns to idle without a reply. endRecord tells an upload closed by its
// last record from one ended by silence or Reset.
void Instrument::EndUpload(bool endRecord)
{
    LogEntry e;
    e.kind = LogEntry::Kind::Upload;
    e.records = m_records;
    e.dataBytes = m_dataBytes;
    e.checksumErrors = m_checksumErrors;
    e.endRecord = endRecord;
    Add(std::move(e));
    m_state = ParseState::Idle;
}

void Instrument::RegisterBuiltins()
{
    // A missing word reads as 0, so the handlers accept short frames without testing their length.
    auto w = [](const Frame& f, size_t i) -> int { return i < f.words.size() ? f.words[i] : 0; };
    auto volts16 = [](Instrument& inst, int code) {
        // Code 32768 is 0 V and, with a gain of 1, code 65535 is about 10.26 V.
        return (code - 32768) * 10.0 * (float(inst.DacGain()) * 1.02564f) / 32767.0;
    };
    m_handlers[1] = [](Instrument& i, const Frame&) { i.m_front.cellOn = false; };
    m_handlers[2] = [](Instrument& i, const Frame&) { i.m_front.cellOn = true; };
    m_handlers[31] = [](Instrument& i, const Frame&) { i.m_front.purgeOn = true; };
    m_handlers[32] = [](Instrument& i, const Frame&) { i.m_front.purgeOn = false; };
    m_handlers[33] = [w](Instrument& i, const Frame& f) { i.m_front.stirOn = true; i.m_front.stirLevel = w(f, 0); };
    m_handlers[34] = [w](Instrument& i, const Frame& f) { i.m_front.stirOn = false; i.m_front.stirLevel = w(f, 0); };
    m_handlers[35] = [](Instrument& i, const Frame&) { ++i.m_front.knocks; };
    m_handlers[36] = [w, volts16](Instrument& i, const Frame& f) {
        i.m_front.cellOnAtPotential = true;
        // Also the code that commands 4 and 66 use, so holding the cell at a potential changes the
        // offset of later step functions.
        i.m_front.out2Code = w(f, 0);
        i.m_front.cellOnVolts = volts16(i, w(f, 0));
        i.m_front.lastWords[36] = f.words;
    };
    m_handlers[37] = [](Instrument& i, const Frame&) { i.m_front.cellOnAtPotential = false; };
    m_handlers[84] = [w](Instrument& i, const Frame& f) { i.m_front.rotatorCode = w(f, 0); };
    m_handlers[74] = [w](Instrument& i, const Frame& f) { i.m_front.outputRange = w(f, 0); };
    m_handlers[3] = [w](Instrument& i, const Frame& f) { i.m_front.out1Code = w(f, 0); };
    m_handlers[4] = [w](Instrument& i, const Frame& f) { i.m_front.out2Code = w(f, 0); };
    m_handlers[9] = [w](Instrument& i, const Frame& f) {
        i.m_front.adcRangeFlag[0] = w(f, 0) ? 1 : 0;
        i.m_front.adcRangeFlag[1] = w(f, 1) ? 1 : 0;
    };
    m_handlers[66] = [w, volts16](Instrument& i, const Frame& f) {
        i.m_front.lastWords[66] = f.words;
        StepFunctionState& s = i.m_front.steps;
        // Volts for each step of the code: 33768 is 0.1 V on range 1 and 0.2 V otherwise, before
        // the offset.
        double res = i.m_front.outputRange == 1 ? 0.0001 : 0.0002;
        // Taken from the second output as it stands now, so commands 4 or 36 must come before this
        // one to count.
        s.offset = volts16(i, i.m_front.out2Code);
        s.step1Used = w(f, 3) != 0;
        s.currentSteps = w(f, 4) != 0;
        s.cycles = uint32_t(w(f, 5)) | (uint32_t(w(f, 6)) << 16);
        s.currentRange = w(f, 7);
        // The first level is a potential even when the other two are currents.
        s.level[0] = (w(f, 0) - 32768) * res + s.offset;
        for (int k = 1; k < 3; ++k) {
            int code = w(f, size_t(k));
            if (s.currentSteps) {
                // Currents run against the code: 22768 gives 1.0, which becomes 2.0 on range 0 and
                // 0.001 on range 3.
                double c = (32768 - code) * 0.0001;
                s.level[k] = s.currentRange == 0 ? c * 2 : c / std::pow(10.0, s.currentRange);
            } else {
                s.level[k] = (code - 32768) * res + s.offset;
            }
        }
        for (int k = 0; k < 3; ++k) {
            // Each step has four words starting at 8, 12 and 16: count, mode, divider low, divider
            // high.
            size_t b = size_t(8 + 4 * k);
            uint32_t div = uint32_t(w(f, b + 2)) | (uint32_t(w(f, b + 3)) << 16);
            // An unused first step takes no time at all, not even the fixed 3.5 us.
            s.seconds[k] = (k == 0 && !s.step1Used) ? 0 : TimeBaseSeconds(w(f, b), w(f, b + 1), div);
        }
        s.running = true;
        i.StartActivity(std::make_unique<StepGenerator>());
    };
    m_handlers[7] = [w](Instrument& i, const Frame& f) {
        int ch = w(f, 0), n = w(f, 1);
        std::vector<uint8_t> out;
        auto put = [&](uint32_t v) {
            for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
        };
        // Channel 5 returns two sums, current then potential, so 8 bytes where other channels give
        // 4.
        if (ch == 5) {
            // The second converter reads the potential through the potential amplifiers.
            put(i.ConversionSum(0, i.m_front.ChannelVolts(1), n));
            put(i.ConversionSum(1, i.m_front.ChannelVolts(5), n));
        } else {
            put(i.ConversionSum(ch >= 3 ? 1 : 0, i.m_front.ChannelVolts(ch), n));
        }
        // Each conversion takes 2 us of instrument time: 10000 of them delay the reply by 20 ms at
        // a speed factor of 1. The lower bound avoids a division by zero.
        double delay = 2.0 * n / std::max(i.m_config.speedFactor, 1e-6);
        i.Reply(out, uint64_t(delay));
    };
    m_handlers[10] = [w](Instrument& i, const Frame& f) {
        i.m_front.lastWords[10] = f.words;
        if (f.words.size() < 12) return;  // channel select: no reply
        std::vector<uint8_t> out;
        if (w(f, 0) == 8320) {
            uint32_t x = 1u << 23;
            for (int k = 0; k < 3; ++k) out.push_back(uint8_t(x >> (8 * k)));
        } else {
            // Sent twice, each time as 4 bytes low byte first: 7581696 when the twelfth word is
            // 3702, otherwise 250000.
            uint32_t v = w(f, 11) == 3702 ? 2048u * 3702u : 250000u;
            for (int r = 0; r < 2; ++r)
                for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
        }
        i.Reply(out);
    };
    m_handlers[62] = [](Instrument& i, const Frame&) {
        // The identity is cut or padded with spaces to 16 characters, so the version and date that
        // follow stand at fixed places.
        std::vector<uint8_t> out(16, ' ');
        for (size_t k = 0; k < 16 && k < i.m_config.identity.size(); ++k) out[k] = uint8_t(i.m_config.identity[k]);
        const std::vector<uint8_t> tail = i.m_config.IdentityTail();
        out.insert(out.end(), tail.begin(), tail.end());
        i.Reply(out);
    };
    // DAC trims: sub-functions 1 (offset) and 3 (full scale) store the byte; 0 and 2 only
    // route the DAC to the trim reading. No reply.
    m_handlers[113] = [w](Instrument& i, const Frame& f) {
        i.m_front.lastWords[113] = f.words;
        int dac = w(f, 0), sub = w(f, 1);
        // Keeps the index inside the trim arrays; the words are already in lastWords by then.
        if (dac < 0 || dac > 3) return;
        if (sub == 1) i.m_front.trimOffset[dac] = w(f, 2) & 0xFF;
        if (sub == 3) i.m_front.trimFullScale[dac] = w(f, 2) & 0xFF;
    };
    // The positioner's closed-loop controller: sub-function 0 asks whether it is there.
    m_handlers[90] = [w](Instrument& i, const Frame& f) {
        i.m_front.lastWords[90] = f.words;
        // 2 means present and 0 absent; the other sub-functions get no answer.
        if (w(f, 0) == 0) i.Reply({uint8_t(i.m_config.positioner ? 2 : 0)});
    };
    // A negative option byte: an instrument that does not answer the option query.
    m_handlers[63] = [](Instrument& i, const Frame&) {
        if (i.m_config.optionByte >= 0) i.Reply({uint8_t(i.m_config.optionByte)});
    };
    m_handlers[101] = [](Instrument& i, const Frame&) { i.StartActivity(std::make_unique<TriggerWait>()); };
    // Evaluated at each command, so a fault set later takes effect at once. The handlers record
    // the requested setting even when they answer that no multiplexer is there.
    auto muxPresent = [](Instrument& i) { return i.m_config.muxPresent && !i.m_faults.noMux; };
    m_handlers[108] = [w, muxPresent](Instrument& i, const Frame& f) {
        i.m_front.muxOn = w(f, 0);
        i.Reply({uint8_t(muxPresent(i) ? 1 : 0)});
    };
    m_handlers[109] = [w, muxPresent](Instrument& i, const Frame& f) {
        i.m_front.muxChannel = w(f, 0);
        i.Reply({uint8_t(muxPresent(i) ? 1 : 0)});
    };
    m_handlers[114] = [w](Instrument& i, const Frame& f) {
        const int sub = w(f, 0), value = w(f, 1);
        i.m_front.digitalSelector = sub;
        i.m_front.digitalValue = value;
        FrontEnd::DigitalLine* line = nullptr;
        if (sub < 20)
            line = &i.m_front.outputLines[(sub % 10) / 2];
        else if (sub <= 25)
            line = &i.m_front.inputLines[(sub - 20) / 2];
        if (line) *line = {sub, value};
        i.Reply({1});
    };
    m_handlers[145] = [w](Instrument& i, const Frame& f) { i.m_front.fan = w(f, 0); };
    m_handlers[110] = [](Instrument& i, const Frame&) {
        i.m_exchangeIsProgram = true;
        i.m_exchangeStep = 0;
        // No reply is queued: the host goes on with the four exchange bytes, and their echoes are
        // the answer.
        i.m_state = ParseState::Exchange;
    };
    m_handlers[111] = [w](Instrument& i, const Frame& f) {
        i.m_exchangeIsProgram = false;
        i.m_exchangeStep = 0;
        i.m_memAddr = w(f, 0);
        i.m_memCount = w(f, 1);
        i.m_state = ParseState::Exchange;
    };
    m_handlers[112] = [w](Instrument& i, const Frame& f) {
        int addr = w(f, 0), count = w(f, 1);
        std::vector<uint8_t> out;
        for (int k = 0; k < count; ++k) {
            size_t a = i.MemoryOffset(addr) + size_t(k);
            // Addresses past the end read as erased memory, so the reply has exactly the number of
            // bytes asked for.
            out.push_back(a < i.m_memory.size() ? i.m_memory[a] : 0xFF);
        }
        i.Reply(out);
    };
}

}  // namespace emu
