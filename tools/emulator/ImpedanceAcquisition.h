#pragma once
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Instrument.h"
#include "Synthesiser.h"

namespace emu {

class AnalogFrontEnd;
class EmulatedCell;

// What an acquisition command asks for: N records, each the sums of C conversions of the
// current and the potential converter, one every `interval` seconds once the sine has run
// `settlePeriods` periods.
struct AcquisitionRequest {
    static constexpr int kMaxRecords = 2048;
    static constexpr int kMaxConversions = 255;
    int records = 0;
    int conversions = 0;
    double interval = 0;  // s
    int settlePeriods = 0;

    // 53 and 58: N, settle, C + 2, averaging, timer reload, mode, divider lo/hi, ...
    static AcquisitionRequest FromRunWords(const std::vector<uint16_t>& words);
    // 99, whose timer carries no divider: `divider` is the last one received.
    static AcquisitionRequest FromProbeWords(const std::vector<uint16_t>& words, uint32_t divider);
    bool Valid() const;
};

// One converter's code for a voltage: volts * perVolt + atZero, clipped to 0..65535.
struct ConverterScale {
    double perVolt = 3276.8;
    double atZero = 32768;
};

// The two converter inputs over an acquisition, channel 0 the current converter and 1 the
// potential converter: offset + Im(amplitude e^(j theta)) volts, theta the sine's phase; the
// current converter also sees the current noise of each conversion.
struct RecordDrive {
    int conversions = 1;
    double interval = 1e-3;         // s between records
    double conversionTime = 2e-6;   // s between the conversions of a record
    double omega = 0;               // rad/s
    double phase0 = 0;              // theta at record 0's first conversion
    double offset[2] = {0, 0};
    std::complex<double> amplitude[2] = {};
    double noiseVoltsPerAmp = 0;
    ConverterScale adc[2];

    // Channel k's mean over `seconds` from phase `from`, noise aside.
    double MeanVolts(int k, double from, double seconds) const;
};

// The bytes of the records: the current sum, then the potential sum, each 3 bytes
// little-endian, each conversion quantised and clipped on its own.
class RecordSynthesiser {
public:
    // `noise` gives amperes per draw; empty: a quiet cell.
    RecordSynthesiser(const RecordDrive& drive, std::function<double()> noise);
    void Record(int index, uint8_t out[6]);
    const RecordDrive& Drive() const { return m_drive; }

private:
    RecordDrive m_drive;
    std::function<double()> m_noise;
    std::complex<double> m_step;
};

// One acquisition in the instrument: after the settle, record j is sampled from
// t_j = t0 + j * interval and sent as its conversions end; 27 stops it. `runRecords` counts the
// records of every acquisition, so a stall fault stops an impedance run, which is many of them.
class ImpedanceAcquisition : public Activity {
public:
    ImpedanceAcquisition(const AcquisitionRequest& request, const RecordSynthesiser& records, double settleSeconds,
                         double speedFactor, std::shared_ptr<int> runRecords);
    const char* Name() const override { return "impedance-records"; }
    void Start(Instrument& inst, uint64_t nowUs) override;
    void Control(Instrument& inst, int byte, uint64_t nowUs) override;
    void Tick(Instrument& inst, uint64_t nowUs) override;
    uint64_t NextWakeUs() const override;
    int RecordsSent() const { return m_sent; }

private:
    uint64_t DueUs(int index) const;
    AcquisitionRequest m_request;
    RecordSynthesiser m_records;
    double m_settle = 0, m_speed = 1;
    uint64_t m_startUs = 0;
    int m_sent = 0;
    std::shared_ptr<int> m_runRecords;
    bool m_stalled = false;
};

// The instrument's AC side as the commands left it.
struct AcState {
    Synthesiser sine;
    uint32_t timerDivider = 0;  // the last divider an acquisition carried
    std::shared_ptr<int> recordsSent = std::make_shared<int>(0);  // by every acquisition so far
};

// Registers the synthesiser (128, 98), the acquisitions (53 potentiostatic, 58 with the
// galvanostat between 40 and 41, 99 for the probe) and the current converter's mean
// (command 7 on channels 1 and 5) for the emulated cell behind the front end.
std::shared_ptr<AcState> AttachImpedance(Instrument& inst, std::shared_ptr<AnalogFrontEnd> frontEnd,
                                         std::weak_ptr<EmulatedCell> cell);

}  // namespace emu
