#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "FaultPlan.h"
#include "FrameLog.h"

namespace emu {

class Instrument;

// Something the instrument does over time after a command: a trigger wait, the step
// generator, later the run streams. It emits timed bytes through Instrument::ReplyAt and
// receives the control bytes (27 stop, 19 pause, 17 resume, 18 reverse).
class Activity {
public:
    virtual ~Activity() = default;
    virtual const char* Name() const = 0;
    virtual void Start(Instrument&, uint64_t /*nowUs*/) {}
    virtual void Control(Instrument&, int /*byte*/, uint64_t /*nowUs*/) {}
    virtual void Tick(Instrument&, uint64_t /*nowUs*/) {}
    virtual uint64_t NextWakeUs() const { return UINT64_MAX; }
    // The external trigger input fired.
    virtual void Triggered(Instrument&, uint64_t /*nowUs*/) {}
    // A byte of a host exchange in the middle of a run (not a control byte): true when the
    // activity took it. Asked before anything else, so data bytes that look like a sync or a
    // control byte stay data.
    virtual bool TakeByte(Instrument&, uint8_t /*byte*/, uint64_t /*nowUs*/) { return false; }
    // An activity that reads messages of its own between frames (the probe streams) takes
    // every byte the host sends while it runs, control bytes included.
    virtual bool TakesRawBytes() const { return false; }
    virtual void RawByte(Instrument&, uint8_t /*byte*/, uint64_t /*nowUs*/) {}
    bool Done() const { return m_done; }

protected:
    void Finish() { m_done = true; }

private:
    bool m_done = false;
};

struct StepFunctionState {
    bool running = false;
    bool currentSteps = false;
    bool step1Used = false;
    double level[3] = {0, 0, 0};     // volts, or amperes for levels 2 and 3 with currentSteps
    double seconds[3] = {0, 0, 0};   // durations as the host asked for them
    double offset = 0;               // volts on the second output
    uint32_t cycles = 0;
    int currentRange = 0;
};

// The instrument's switches and outputs as the commands left them.
struct FrontEnd {
    bool cellOn = false, purgeOn = false, stirOn = false;
    int stirLevel = 0;
    int knocks = 0;
    bool cellOnAtPotential = false;
    double cellOnVolts = 0;
    int rotatorCode = 0x8000;
    int outputRange = 0;
    int out1Code = 0x8000, out2Code = 0x8000;
    int adcRangeFlag[2] = {1, 1};  // command 9: 1 = 10 V, 0 = 3 V
    int muxOn = 0, muxChannel = 0;
    int digitalSelector = 0, digitalValue = 0;
    // Command 114 per line: sub-commands 0..19 drive output lines 1..5 (level 0..9, pulse
    // 10..19, two per line), 20..25 wait on input lines 1..3; each keeps its last
    // sub-command (-1 before any) and value.
    struct DigitalLine {
        int subCommand = -1, value = 0;
    };
    DigitalLine outputLines[5], inputLines[3];
    int fan = 0;
    StepFunctionState steps;
    int trimOffset[4] = {0, 0, 0, 0}, trimFullScale[4] = {0, 0, 0, 0};  // command 113
    std::map<int, std::vector<uint16_t>> lastWords;  // every counted command's last words
    // Fixed input voltages of ADC channels 1..4 (i1, E, i2, EXT); a later cell model
    // replaces them with `analog`.
    double volts[5] = {0, 0, 0.25, 0, 0};
    std::function<double(int channel)> analog;
    double ChannelVolts(int channel) const;
};

// The instrument's real converter and DAC errors, which its calibration memory may or may
// not describe. Default: slightly non-ideal, each exactly a value the memory block can hold.
struct TrueConstants {
    double adcOff[4];   // ADC 1, ADC 2 on the 10 V range, then on the 3 V range (V)
    double adcFs[4];    // full-scale factors, same order
    double sens1;       // the 0.1 A/V range is 0.1 / sens1
    double ccCap;       // charge integrator
    double dacScale[4]; // potential output ranges 2..5
    double dacGain;
    double ftGain[12];  // the potential path's error at each multi-sine test harmonic
    double ftPhase[12]; // degrees
    double range[9];    // reading factor of the current range 10^-k A/V at index k - 1
    double dac8Gain[8]; // the eight-output DAC board of the other series: volts per ideal volt
    double dac8Off[8];  // and its offsets (V)
    static TrueConstants Default();
    static TrueConstants Ideal();
    // "name=value" (adcoff1..4, adcfs1..4, sens1, cccap, dacscale1..4, dacgain, ftgain1..12,
    // ftphase1..12, range1..9, dac8gain1..8, dac8off1..8); false for an unknown name or a bad number.
    bool Set(const std::string& assignment);
};

struct Config {
    // The identity reply after the 16 serial characters: version, date, check bytes.
    std::vector<uint8_t> IdentityTail() const;
    enum class Cal { Default, Ideal, Erased };
    std::string identity = "EMULATED-INST-01";  // 16 characters on the wire
    int romVersion = 0x0312;
    std::string romDate = "241108";  // revision date YYMMDD, one digit per identity byte
    bool sendTail = true;   // the two last identity bytes
    int optionByte = 0;  // the option query's answer; negative: no answer
    bool muxPresent = true;
    // Options the self test and the service panel look for.
    bool galvanostat = false, secondChannel = false, positioner = false;
    std::set<int> modelCodes = {0x23};
    Cal cal = Cal::Default;
    TrueConstants truth = TrueConstants::Default();
    double speedFactor = 1.0;  // > 1 compresses paced activities
    bool autoTrigger = false;
    int lineSpeed = 115200;
};

// The transport-free instrument: bytes in with their time, reply bytes out when due.
// Thread-safe: a transport thread drives it while a test reads the log or pulls triggers.
class Instrument {
public:
    struct Frame {
        int command = 0;
        bool counted = false;
        std::vector<uint16_t> words;
        uint64_t timeUs = 0;
    };
    using Handler = std::function<void(Instrument&, const Frame&)>;

    static constexpr size_t kMemorySize = 64 * 1024;
    static constexpr uint64_t kFrameStallUs = 1000000;
    static constexpr uint64_t kProgramSilenceUs = 60000000;

    explicit Instrument(Config config = Config());
    ~Instrument();
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    // Transport side.
    void Receive(const uint8_t* data, size_t n, uint64_t nowUs);
    void Advance(uint64_t nowUs);
    std::vector<uint8_t> TakeDue(uint64_t nowUs);
    uint64_t NextEventUs() const;  // UINT64_MAX: nothing pending
    void SetLineSpeed(int baud, uint64_t nowUs);
    int LineSpeed() const;
    // Opens the memory-write exchange (90, 170, 0, 255 with echoes, the ready byte, `count`
    // data bytes from `address`, the closing 1) for a command that carries no address.
    void BeginMemoryExchange(int address, int count);
    // A command the instrument otherwise takes bare carries a count after a handshake with
    // this model code (the positioner controllers' framing).
    void CountCommandAfter(int command, int modelCode) { m_countedAfter.insert({command, modelCode}); }
    bool TakeHangupRequest();
    // The line hung up is back (a cable plugged in again): the instrument hears it again, and
    // the hang-up, spent, does not come again. Its run and state are as the line left them.
    void LineReturned();
    // How long after a hang-up the line comes back (line-returns); negative: never.
    int LineReturnsAfterMs() const;
    // The model code of the last accepted handshake (-1 before any).
    int LastModelCode() const { return m_lastModelCode; }

    // Control side (API, console).
    void Trigger();
    // Ends the run in progress, drops the replies not yet sent and returns the parser to
    // idle; each part that registered with OnReset starts afresh (the emulated cell). The
    // front end's switches, outputs and the faults stay as they are.
    void Reset();
    void OnReset(std::function<void()> restore);
    int ApplyFault(const std::string& fault, std::string* error = nullptr);
    void ClearFaults();
    FaultPlan& Faults() { return m_faults; }
    const FaultPlan& Faults() const { return m_faults; }
    FrameLog& Log() { return m_log; }
    Config& Settings() { return m_config; }
    FrontEnd& State() { return m_front; }
    std::vector<uint8_t>& Memory() { return m_memory; }
    // Where the record of a store/read-back address begins in Memory(); the address itself
    // unless an attached unit keeps some records apart.
    size_t MemoryOffset(int address) const { return m_memoryMap ? m_memoryMap(address) : size_t(address); }
    std::function<size_t(int)> m_memoryMap;
    bool InProgramMode() const;
    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock<std::recursive_mutex>(m_mu); }

    // Extension points.
    void RegisterHandler(int command, Handler handler);
    // The handler in force for a command (empty when none), so a later one can hand on.
    Handler HandlerFor(int command) const;
    void StartActivity(std::unique_ptr<Activity> activity);
    Activity* CurrentActivity() { return m_activity.get(); }
    // Called when a handshake completes (code, accepted): tests observe host state here.
    std::function<void(int code, bool accepted)> onHandshake;

    // For handlers and activities.
    void Reply(std::vector<uint8_t> bytes, uint64_t delayUs = 0);
    void ReplyAt(std::vector<uint8_t> bytes, uint64_t dueUs);
    // Takes back the bytes last queued for `dueUs` while that time is still ahead: a reading
    // that a stop aborted is never sent.
    void Withdraw(uint64_t dueUs);
    uint64_t Now() const { return m_now; }
    double DacGain() const;                  // the true constants, whatever the memory holds
    double AdcOffset(int adc, bool tenVolt) const;
    double AdcFullScale(int adc, bool tenVolt) const;
    uint32_t ConversionSum(int adc, double volts, int conversions) const;
    // The last table written raw after command 23 (16-bit samples) into the slot its second
    // word names, acknowledged by one byte once the samples its first word announced are in
    // and the line has been quiet for kRawTableGapUs (or after kFrameStallUs of silence).
    const std::vector<uint16_t>& SineTable(int slot = 0) { return m_sineTables[slot]; }
    static constexpr uint64_t kRawTableGapUs = 2000;
    // The slot of the table written after command 43 (the probe impedance's sine period).
    static constexpr int kProbeTableSlot = 43;
    // Default and Ideal write the block of those constants and make them the true ones;
    // Erased erases the memory only.
    void FillCalibration(Config::Cal cal);

private:
    enum class ParseState {
        Idle, ExpectModel, ExpectCmdLo, ExpectCmdHi, ExpectCountLo, ExpectCountHi, ExpectWords,
        Exchange, ProgramData, MemoryData, RawTable,
    };
    void Byte(uint8_t b);
    void Abandon(const std::string& why);
    void Dispatch();
    void Emit(uint8_t b, uint64_t dueUs);
    void Add(LogEntry e);
    void RegisterBuiltins();
    void ExchangeByte(uint8_t b);
    void ProgramByte(uint8_t b);
    void EndProgramMode();
    // Logs the upload's counts (`endRecord`: it ended on an end record) and leaves program mode.
    void EndUpload(bool endRecord);

    mutable std::recursive_mutex m_mu;
    Config m_config;
    FaultPlan m_faults;
    FrameLog m_log;
    FrontEnd m_front;
    std::vector<uint8_t> m_memory;
    std::map<int, Handler> m_handlers;
    std::vector<std::function<void()>> m_onReset;
    std::unique_ptr<Activity> m_activity;

    ParseState m_state = ParseState::Idle;
    uint64_t m_now = 0;
    uint64_t m_lastByteUs = 0;
    int m_lineSpeed = 115200;
    std::set<std::pair<int, int>> m_countedAfter;  // command, model code
    int m_lastModelCode = -1;
    bool m_dropped = false;
    bool m_hangup = false;
    int m_framesSeen = 0;
    bool m_moreInWrite = false;  // the byte being parsed has more of its write behind it
    long m_bytesIn = 0;
    long m_replyBytes = 0;
    std::deque<std::pair<uint64_t, uint8_t>> m_out;

    Frame m_frame;
    int m_lo = 0;
    int m_pendingLo = -1;
    int m_count = 0;

    // Boot-loader and memory-write exchange.
    bool m_exchangeIsProgram = false;
    int m_exchangeStep = 0;
    int m_memAddr = 0, m_memCount = 0;
    std::vector<uint8_t> m_memData;
    std::vector<uint8_t> m_raw;
    std::map<int, std::vector<uint16_t>> m_sineTables;
    int m_tableSlot = 0;
    size_t m_tableWords = 0;  // the samples command 23 announced
    void EndRawTable();
    std::string m_hexLine;
    int m_records = 0, m_dataBytes = 0, m_checksumErrors = 0;
};

}  // namespace emu
