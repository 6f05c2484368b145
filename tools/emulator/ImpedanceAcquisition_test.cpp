// The instrument's impedance side on virtual time: the synthesiser, the acquisitions and the
// converters, read back as a host would and transformed here with a plain DFT.
#include "ImpedanceAcquisition.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <thread>

#include "AnalogFrontEnd.h"
#include "DcStreams.h"
#include "EngineLayouts.h"
#include "PtyTransport.h"
#include "platform/TermiosSerialPort.h"

using namespace emu;
using Bytes = std::vector<uint8_t>;
using Complex = std::complex<double>;

namespace {

constexpr int kN = 2048;
constexpr double kPi = 3.14159265358979323846;

// The words of 128/98 in wire order for a phase step on one of the synthesiser's clocks, with
// a 5 mV rms amplitude (code 289 on the 0.1 V range).
struct Sine {
    int divider2, slow, divider, step;
    double hz;  // what the accumulator produces
    std::vector<int> Words(int amplitude = 289, int range = 0) const
    {
        return {divider2, slow, divider, step % 16384, step / 16384, amplitude, range};
    }
};
const Sine k1kHz{0, 0, 1, 5368, 5e7 / 268435456.0 * 5368};
const Sine k100Hz{0, 0, 10, 5368, 5e6 / 268435456.0 * 5368};
const Sine k10kHz{0, 0, 1, 3 * 16384 + 4535, 5e7 / 268435456.0 * (3 * 16384 + 4535)};
const Sine k100kHz{0, 0, 1, 32 * 16384 + 12582, 5e7 / 268435456.0 * (32 * 16384 + 12582)};
const Sine kTenthHz{216, 1, 250, 5368, 5e7 / 250 / 40 / 268435456.0 * 5368};

// The acquisition words of 53/58: N, settle, C + 2, averaging 1/0, timer, no DC current.
std::vector<int> Acquisition(int records, int conversions, int reload, int mode, int divider = 0, int current = 0)
{
    return {records, 1, conversions + 2, 1, 0, reload, mode, divider & 0xFFFF, divider >> 16, current, 0, 0, 23};
}

struct Bench {
    std::shared_ptr<Instrument> inst = std::make_shared<Instrument>();
    std::shared_ptr<AnalogFrontEnd> fe = AnalogFrontEnd::Attach(*inst);
    std::shared_ptr<EmulatedCell> cell;
    uint64_t now = 1000;
    Bytes replies;

    explicit Bench(const RandlesParams* randles, const CellParams& params = CellParams())
        : cell(EmulatedCell::Attach(*inst, fe, params))
    {
        if (randles) cell->UseRandles(*randles);
    }
    void Send(int command, const std::vector<int>& words)
    {
        Bytes b = {0x55, 0x23, uint8_t(command & 0xFF), uint8_t(command >> 8), uint8_t(words.size()), 0};
        for (int w : words) {
            b.push_back(uint8_t(w & 0xFF));
            b.push_back(uint8_t((w >> 8) & 0xFF));
        }
        inst->Receive(b.data(), b.size(), now);
        Bytes echo = inst->TakeDue(now);
        ASSERT_GE(echo.size(), 2u);
        EXPECT_EQ(echo[0], 0x55);
        EXPECT_EQ(echo[1], 0xAA);
        replies.insert(replies.end(), echo.begin() + 2, echo.end());
    }
    void Control(uint8_t byte) { inst->Receive(&byte, 1, now); }
    // Advances the instrument in 1 ms steps, keeping what it sends.
    void RunFor(double seconds)
    {
        const uint64_t end = now + uint64_t(seconds * 1e6);
        while (now < end) {
            now = std::min(end, now + 1000);
            inst->Advance(now);
            Bytes b = inst->TakeDue(now);
            replies.insert(replies.end(), b.begin(), b.end());
        }
    }
    // Cell on at 0 V, range r and gain stages, input gain 10^(a + b).
    void Potentiostat(int range, int stageBits, int a, int b)
    {
        Send(2, {});
        Send(0, {range});
        Send(120, {range + 16 * stageBits});
        Send(123, {a, b, 0});
    }
    double Volts(int adc, double sum, int conversions) const
    {
        const bool ten = inst->State().adcRangeFlag[adc] != 0;
        const double range = ten ? 10.0 : 3.0;
        return ((sum / conversions - 32768) * range / 32768 - inst->AdcOffset(adc, ten)) / inst->AdcFullScale(adc, ten);
    }
    // Current and potential converter volts of `n` records of C conversions.
    void Records(int n, int conversions, std::vector<double>* v1, std::vector<double>* v2) const
    {
        ASSERT_EQ(replies.size(), size_t(6 * n));
        for (int j = 0; j < n; ++j) {
            const uint8_t* r = &replies[size_t(6 * j)];
            v1->push_back(Volts(0, r[0] | r[1] << 8 | r[2] << 16, conversions));
            v2->push_back(Volts(1, r[3] | r[4] << 8 | r[5] << 16, conversions));
        }
    }
};

Complex Bin(const std::vector<double>& x, int k)
{
    Complex s = 0;
    const double n = double(x.size());
    for (size_t j = 0; j < x.size(); ++j) s += x[j] * std::polar(1.0, -2 * kPi * double(k) * double(j) / n);
    return s;
}

// Z = E / I with anodic current positive from converter volts: I = -v1 S / 10^stages,
// E = v2 / G.
Complex ImpedanceOf(const std::vector<double>& v1, const std::vector<double>& v2, int k, double sensitivity,
                    int stages, double inputGain)
{
    const Complex i = -Bin(v1, k) * sensitivity / std::pow(10.0, stages);
    const Complex e = Bin(v2, k) / inputGain;
    return e / i;
}

}  // namespace

TEST(ImpedanceAcquisition, TimerWordsReadBackTheIntervalTheHostEncoded)
{
    // (65536 - reload) ticks of 10 ns; x12 in mode 1; x divider in mode 2; x12 x divider in 3.
    struct Case {
        int reload, mode;
        uint32_t divider;
        double seconds;
    };
    const Case cases[] = {
        {65097, 0, 0, 4.39e-6},                   // 1 kHz record, 439 ticks
        {65136, 0, 7, 4.00e-6},                   // the divider means nothing in mode 0
        {0, 0, 0, 65536e-8},                      // a reload of 0 is the longest count
        {24841, 1, 0, 40695 * 12e-8},             // 0.1 Hz record, 4.88 ms
        {177, 2, 153, 65359 * 153e-8},            // 0.1 s
        {2, 3, 12716, 65534 * 12 * 12716e-8},     // 100 s
        {65535, 2, 0, 1e-8},                      // divider 0 read as 1
    };
    for (const Case& c : cases) EXPECT_NEAR(TimerPeriodSeconds(c.reload, c.mode, c.divider), c.seconds, 1e-12 * c.seconds) << c.reload;
    const AcquisitionRequest r = AcquisitionRequest::FromRunWords({2048, 1, 4, 1, 0, 65097, 0, 0, 0, 0, 0, 0, 23});
    EXPECT_EQ(r.records, 2048);
    EXPECT_EQ(r.conversions, 2);
    EXPECT_EQ(r.settlePeriods, 1);
    EXPECT_NEAR(r.interval, 4.39e-6, 1e-15);
    EXPECT_TRUE(r.Valid());
}

TEST(ImpedanceAcquisition, SynthesiserDecodesFrequencyAndAmplitude)
{
    struct Case {
        Sine sine;
        int amplitude, range;
        double hz, peak;
    };
    const Case cases[] = {
        {k1kHz, 289, 0, 999.8679, 0.0070574},
        {kTenthHz, 289, 0, 0.0999868, 0.0070574},
        {k100kHz, 4095, 1, 99999.83, 1.0},
        {k1kHz, 0, 1, 999.8679, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> wire;
        for (int w : c.sine.Words(c.amplitude, c.range)) wire.push_back(uint16_t(w));
        const Synthesiser::Setting s = Synthesiser::Decode(wire);
        EXPECT_NEAR(s.hz, c.hz, 1e-6 * c.hz) << c.hz;
        EXPECT_NEAR(s.peak, c.peak, 1e-7) << c.hz;
    }
    // 128 starts at phase 0; 98 changes the frequency without a jump in phase.
    Synthesiser sine;
    std::vector<uint16_t> wire;
    for (int w : k1kHz.Words()) wire.push_back(uint16_t(w));
    sine.Start(wire, 10.0);
    EXPECT_NEAR(sine.PhaseAt(10.0), 0, 1e-12);
    EXPECT_NEAR(sine.PhaseAt(10.0 + 0.25 / k1kHz.hz), kPi / 2, 1e-9);
    const double before = sine.PhaseAt(10.0001);
    wire.clear();
    for (int w : k100Hz.Words()) wire.push_back(uint16_t(w));
    sine.Load(wire, 10.0001);
    EXPECT_NEAR(sine.PhaseAt(10.0001), before, 1e-12);
    EXPECT_NEAR(sine.Hz(), k100Hz.hz, 1e-9);
}

TEST(ImpedanceAcquisition, PotentiostaticRecordsGiveTheRandlesImpedance)
{
    // Coherent and undersampled records as the host plans them; R_s 100, R_ct 1 k, C_dl 1 uF.
    struct Case {
        Sine sine;
        int reload, mode, conversions, bin;
    };
    const Case cases[] = {
        {k1kHz, 65097, 0, 2, 9},       // 9 periods, 4.39 us
        {k100Hz, 65048, 0, 2, 1},      // one period
        {k10kHz, 65136, 0, 2, 82},     // 82 periods at the shortest interval
        {k100kHz, 65136, 0, 2, 819},
        {kTenthHz, 24841, 1, 255, 1},  // ten seconds of records, on virtual time
    };
    const RandlesParams p;  // Rs 100 ohm, Rct 1 kohm, Cdl 1 uF
    for (const Case& c : cases) {
        Bench b(&p);
        b.Potentiostat(4, 0, 1, 1);  // 1e-4 A/V, G = 100
        b.Send(128, c.sine.Words());
        b.Send(53, Acquisition(kN, c.conversions, c.reload, c.mode));
        b.RunFor(1.2 / c.sine.hz + kN * TimerPeriodSeconds(c.reload, c.mode, 0) + 0.01);
        std::vector<double> v1, v2;
        b.Records(kN, c.conversions, &v1, &v2);
        const Complex z = ImpedanceOf(v1, v2, c.bin, 1e-4, 0, 100);
        const Complex expected = RandlesCell(p).Impedance(c.sine.hz, 0);
        EXPECT_LT(std::abs(z - expected), 0.002 * std::abs(expected)) << c.sine.hz << " Hz: " << z << " vs " << expected;
    }
}

TEST(ImpedanceAcquisition, GalvanostatDrivesTheCurrentAndGainStagesComeFromCommand8)
{
    const RandlesParams p;  // Rs 100 ohm, Rct 1 kohm, Cdl 1 uF
    Bench b(&p);
    b.Send(2, {});
    b.Send(40, {3});          // 1 mA per volt of sine
    b.Send(8, {1, 1, 0});     // two stages on the current reading
    b.Send(123, {1, 1, 0});
    b.Send(128, k1kHz.Words());
    b.Send(58, Acquisition(kN, 2, 65097, 0, 0, 32768));
    b.RunFor(0.05);
    std::vector<double> v1, v2;
    b.Records(kN, 2, &v1, &v2);
    // The current follows the sine: its amplitude is the synthesiser's peak over the range.
    const double currentPeak = 2 * std::abs(Bin(v1, 9)) / kN * 1e-3 / 100;
    EXPECT_NEAR(currentPeak, 289.0 / 4095 * 0.1 * 1e-3, 0.002 * currentPeak);
    const Complex z = ImpedanceOf(v1, v2, 9, 1e-3, 2, 100);
    const Complex expected = RandlesCell(p).Impedance(k1kHz.hz, 0);
    EXPECT_LT(std::abs(z - expected), 0.002 * std::abs(expected)) << z << " vs " << expected;
    // After 41 the same acquisition is potentiostatic again.
    b.Send(41, {});
    b.Send(0, {3});
    b.replies.clear();
    b.Send(53, Acquisition(kN, 2, 65097, 0));
    b.RunFor(0.05);
    v1.clear();
    v2.clear();
    b.Records(kN, 2, &v1, &v2);
    EXPECT_NEAR(2 * std::abs(Bin(v2, 9)) / kN / 100, 289.0 / 4095 * 0.1, 1e-5);
}

TEST(ImpedanceAcquisition, DiffusionCellShowsTheWarburgImpedanceOfItsCouple)
{
    // Both halves of the couple at 0.5 mM, held at the formal potential: no DC current, and
    // sigma = RT / (F^2 A sqrt(2 D)) (1 / C_O + 1 / C_R); Rs and Cdl A around it.
    CellParams c;
    c.oxidised = c.reduced = 0.5e-6;
    const double rt = 8.314462618 * 298.15, f = 96485.33212;
    const double sigma = rt / (f * f * c.area * std::sqrt(2 * c.diffusion)) * (2 / c.oxidised);
    Bench b(nullptr, c);
    b.Potentiostat(5, 0, 1, 1);
    b.Send(128, k100Hz.Words());
    b.Send(53, Acquisition(kN, 2, 65048, 0));
    b.RunFor(0.05);
    std::vector<double> v1, v2;
    b.Records(kN, 2, &v1, &v2);
    const Complex z = ImpedanceOf(v1, v2, 1, 1e-5, 0, 100);
    const double w = 2 * kPi * k100Hz.hz;
    const Complex warburg = sigma * Complex(1, -1) / std::sqrt(w);
    const Complex expected = c.resistance + 1.0 / (Complex(0, w * c.capacitance * c.area) + 1.0 / warburg);
    EXPECT_LT(std::abs(z - expected), 0.005 * std::abs(expected)) << z << " vs " << expected;
    // Along the Warburg line the phase is near -45 degrees.
    EXPECT_NEAR(std::arg(expected) * 180 / kPi, -45, 5);
}

TEST(ImpedanceAcquisition, RecordsLeaveNoEarlierThanTheirSampleTimesAndStopAt27OrSilence)
{
    const RandlesParams p;  // Rs 100 ohm, Rct 1 kohm, Cdl 1 uF
    Bench b(&p);
    b.Potentiostat(4, 0, 1, 1);
    b.Send(128, kTenthHz.Words());
    b.Send(53, Acquisition(kN, 255, 24841, 1));
    const double settle = 1 / kTenthHz.hz, si = TimerPeriodSeconds(24841, 1, 0);
    b.RunFor(settle - 0.001);
    EXPECT_TRUE(b.replies.empty());
    // 100 records' worth of time later: only the records whose conversions have ended.
    b.RunFor(100 * si);
    const double elapsed = settle - 0.001 + 100 * si;
    const size_t ready = size_t(std::floor((elapsed - settle - 255 * 2e-6) / si)) + 1;
    EXPECT_EQ(b.replies.size(), 6 * ready);
    b.Control(27);
    b.RunFor(1.0);
    EXPECT_EQ(b.replies.size(), 6 * ready);
    EXPECT_EQ(b.inst->CurrentActivity(), nullptr);
    // Silenced in the middle of a record: what was sent stays, nothing more comes.
    b.replies.clear();
    b.Send(53, Acquisition(kN, 255, 24841, 1));
    b.RunFor(settle + 10 * si);
    const size_t before = b.replies.size();
    EXPECT_GT(before, 0u);
    b.inst->Faults().silent = true;
    b.RunFor(3000 * si);
    EXPECT_EQ(b.replies.size(), before);
}

// An impedance run is many acquisitions: the stall counts the records of all of them, stops
// the one it falls in and leaves later ones mute until 27.
TEST(ImpedanceAcquisition, StallAfterCountsRecordsAcrossAcquisitions)
{
    const RandlesParams p;
    Bench b(&p);
    b.Potentiostat(4, 0, 1, 1);
    ASSERT_EQ(b.inst->ApplyFault("stall-after=" + std::to_string(kN + 3)), 1);
    b.Send(128, kTenthHz.Words());
    const double settle = 1 / kTenthHz.hz, si = TimerPeriodSeconds(24841, 1, 0);
    b.Send(53, Acquisition(kN, 255, 24841, 1));
    b.RunFor(settle + (kN + 5) * si);
    EXPECT_EQ(b.replies.size(), size_t(6 * kN));
    b.replies.clear();
    b.Send(53, Acquisition(kN, 255, 24841, 1));
    b.RunFor(settle + (kN + 5) * si);
    EXPECT_EQ(b.replies.size(), size_t(6 * 3));
    ASSERT_NE(b.inst->CurrentActivity(), nullptr);
    b.Control(27);
    b.RunFor(0.1);
    EXPECT_EQ(b.inst->CurrentActivity(), nullptr);
}

TEST(ImpedanceAcquisition, CountsOutsideTheirRangeAreRefusedWithoutReply)
{
    struct Case {
        int records, wordE;
    };
    const Case cases[] = {{0, 4}, {2049, 4}, {2048, 2}, {2048, 0}, {2048, 258}, {65535, 4}};
    const RandlesParams p;  // Rs 100 ohm, Rct 1 kohm, Cdl 1 uF
    for (const Case& c : cases) {
        Bench b(&p);
        b.Potentiostat(4, 0, 1, 1);
        b.Send(128, k1kHz.Words());
        std::vector<int> words = Acquisition(c.records, 0, 65097, 0);
        words[2] = c.wordE;
        b.Send(53, words);
        b.RunFor(0.1);
        EXPECT_TRUE(b.replies.empty()) << c.records << " " << c.wordE;
        int refusals = 0;
        for (const LogEntry& e : b.inst->Log().Entries())
            refusals += e.kind == LogEntry::Kind::Event && e.text.find("refused") != std::string::npos;
        EXPECT_EQ(refusals, 1) << c.records << " " << c.wordE;
    }
}

TEST(ImpedanceAcquisition, ProbeAcquisitionTakesItsOwnSineAndTheLastDivider)
{
    const RandlesParams p;  // Rs 100 ohm, Rct 1 kohm, Cdl 1 uF
    Bench b(&p);
    b.Potentiostat(4, 0, 1, 1);
    // 99: the sine words, N, the second timer word, two sampling words, the transfer mode,
    // word D, C + 2, three tail words, the timer reload and mode, a tail word, the settle.
    std::vector<int> words = k1kHz.Words();
    const std::vector<int> rest = {kN, 0, 0, 0, 13, 0, 2 + 2, 0, 0, 0, 65097, 0, 0, 1};
    words.insert(words.end(), rest.begin(), rest.end());
    ASSERT_EQ(words.size(), 21u);
    b.Send(99, words);
    b.RunFor(0.05);
    std::vector<double> v1, v2;
    b.Records(kN, 2, &v1, &v2);
    const Complex z = ImpedanceOf(v1, v2, 9, 1e-4, 0, 100);
    const Complex expected = RandlesCell(p).Impedance(k1kHz.hz, 0);
    EXPECT_LT(std::abs(z - expected), 0.002 * std::abs(expected));
    EXPECT_NEAR(b.cell->ac->sine.Hz(), k1kHz.hz, 1e-9);
}

TEST(ImpedanceAcquisition, Command7ReadsTheCurrentConverterMeanWithStagesAndBias)
{
    // Randles at 0.11 V from equilibrium: 100 uA anodic through the 1 mA/V range is -0.1 V.
    const RandlesParams p;  // Rs 100 ohm, Rct 1 kohm, Cdl 1 uF
    struct Case {
        int stageBits;
        double biasVolts;
        bool sine;
        int conversions;
        double expected;
    };
    const double peak = 289.0 / 4095 * 0.1;
    const Complex y = 1.0 / RandlesCell(p).Impedance(k1kHz.hz, 0.11);
    const double w = 2 * kPi * k1kHz.hz;
    // Half a period from phase 0: the mean of sin(theta + arg Y) is 2 cos(arg Y) / pi.
    const double halfPeriodMean = -1e3 * peak * std::abs(y) * 2 * std::cos(std::arg(y)) / kPi;
    const int halfPeriod = int(std::lround(kPi / w / 2e-6));
    const Case cases[] = {
        {0, 0, false, 10000, -0.1},
        {1, 0, false, 10000, -1.0},
        {1, 0.5, false, 8333, 10 * (-0.1 + 0.5)},
        {0, 0, true, halfPeriod, -0.1 + halfPeriodMean},
    };
    for (const Case& c : cases) {
        Bench b(&p);
        b.Send(2, {});
        b.Send(3, {32768 + 550});  // 0.2 mV a step on the default range
        b.Send(0, {3});
        b.Send(120, {3 + 16 * c.stageBits});
        b.Send(11, {int(std::lround(c.biasVolts * 32767 / 10 / (b.inst->DacGain() * 1.02564) + 32768))});
        if (c.sine) b.Send(128, k1kHz.Words());
        b.Send(7, {1, c.conversions});
        b.RunFor(0.1);
        ASSERT_EQ(b.replies.size(), 4u);
        const uint32_t sum = b.replies[0] | b.replies[1] << 8 | b.replies[2] << 16 | uint32_t(b.replies[3]) << 24;
        EXPECT_NEAR(b.Volts(0, sum, c.conversions), c.expected, 2e-3) << c.stageBits << " " << c.biasVolts;
    }
}

namespace {

Bytes ReadN(SerialPort& port, size_t n, int timeoutMs)
{
    Bytes out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < n && std::chrono::steady_clock::now() < end) {
        const int b = port.ReadByte();
        if (b >= 0) out.push_back(uint8_t(b));
        else std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return out;
}

bool SendFrame(SerialPort& port, int command, const std::vector<int>& words)
{
    const uint8_t sync[2] = {0x55, 0x23};
    if (!port.Write(sync, 1) || ReadN(port, 1, 30000) != Bytes{0x55}) return false;
    if (!port.Write(sync + 1, 1) || ReadN(port, 1, 30000) != Bytes{0xAA}) return false;
    Bytes f = {uint8_t(command & 0xFF), uint8_t(command >> 8), uint8_t(words.size()), 0};
    for (int w : words) {
        f.push_back(uint8_t(w & 0xFF));
        f.push_back(uint8_t((w >> 8) & 0xFF));
    }
    return port.Write(f.data(), f.size()) != 0;
}

}  // namespace

TEST(ImpedanceAcquisition, OverAPseudoTerminalARecordAndTheZeroTableReadBack)
{
    if (!PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
    auto inst = std::make_shared<Instrument>();
    auto fe = AnalogFrontEnd::Attach(*inst);
    auto cell = EmulatedCell::Attach(*inst, fe, CellParams());
    const RandlesParams p;  // Rs 100 ohm, Rct 1 kohm, Cdl 1 uF
    cell->UseRandles(p);
    PtyTransport pty(inst);
    ASSERT_EQ(pty.Start(), 1);
    TermiosSerialPort port;
    ASSERT_TRUE(port.OpenPath(pty.SlavePath(), 250000));

    // The zero-correction table at 128: erased, then as stored (four floats).
    ASSERT_TRUE(SendFrame(port, 112, {128, 16}));
    EXPECT_EQ(ReadN(port, 16, 30000), Bytes(16, 0xFF));
    const float table[4] = {100000.0f, 0.005f, 1.25f, -0.75f};
    {
        auto lock = inst->Lock();
        std::memcpy(&inst->Memory()[128], table, sizeof table);
    }
    ASSERT_TRUE(SendFrame(port, 112, {128, 16}));
    const Bytes stored = ReadN(port, 16, 30000);
    ASSERT_EQ(stored.size(), 16u);
    float back[4];
    std::memcpy(back, stored.data(), sizeof back);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(back[k], table[k]);

    // One 1 kHz record as the host plans it.
    ASSERT_TRUE(SendFrame(port, 2, {}));
    ASSERT_TRUE(SendFrame(port, 0, {4}));
    ASSERT_TRUE(SendFrame(port, 120, {4}));
    ASSERT_TRUE(SendFrame(port, 123, {1, 1, 0}));
    ASSERT_TRUE(SendFrame(port, 128, k1kHz.Words()));
    ASSERT_TRUE(SendFrame(port, 53, Acquisition(kN, 2, 65097, 0)));
    const Bytes records = ReadN(port, 6 * kN, 30000);
    ASSERT_EQ(records.size(), size_t(6 * kN));
    std::vector<double> v1, v2;
    for (int j = 0; j < kN; ++j) {
        const uint8_t* r = &records[size_t(6 * j)];
        auto volts = [&](int adc, uint32_t sum) {
            const double range = 10.0;
            return ((sum / 2.0 - 32768) * range / 32768 - inst->AdcOffset(adc, true)) / inst->AdcFullScale(adc, true);
        };
        v1.push_back(volts(0, r[0] | r[1] << 8 | r[2] << 16));
        v2.push_back(volts(1, r[3] | r[4] << 8 | r[5] << 16));
    }
    const Complex z = ImpedanceOf(v1, v2, 9, 1e-4, 0, 100);
    const Complex expected = RandlesCell(p).Impedance(k1kHz.hz, 0);
    EXPECT_LT(std::abs(z - expected), 0.002 * std::abs(expected)) << z << " vs " << expected;
    port.Close();
    pty.Stop();
}
