/*
 * Emulates the probe positioner by installing command handlers that share one ProbeStage. Stepper
 * moves and approaches become a StepperMove activity, which writes the final position when its
 * time is up or an interpolated one when byte 27 aborts it. Piezo commands act at once and set the
 * extension in µm from a sensor code or a drive voltage. Several handlers wrap an earlier one and
 * pass on the frames that keep their older meaning, so those must be registered before Attach. The
 * caller has to hold the returned pointer, because the handlers keep only weak ones.
 */
#include "ProbeStage.h"

#include <algorithm>
#include <cmath>

namespace emu {

namespace {

int W(const Instrument::Frame& f, size_t i) { return i < f.words.size() ? f.words[i] : 0; }

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
}

// One stepper move in progress: ends by itself at its time or at the stop byte.
class StepperMove : public Activity {
public:
    // The stage keeps its starting position until the move ends or is aborted, so a position query
    // in between reads the start.
    StepperMove(std::shared_ptr<ProbeStage> stage, int axis, int64_t targetNm, bool report,
                int status, uint64_t durationUs)
        : m_stage(std::move(stage)), m_axis(axis), m_target(targetNm), m_report(report),
          m_status(status), m_duration(durationUs) {}
    const char* Name() const override { return "stepper-move"; }
    void Start(Instrument&, uint64_t nowUs) override
    {
        m_start = nowUs;
        m_from = m_stage->stepperNm[m_axis];
        // An endless move is kept apart because adding the current time to UINT64_MAX would wrap
        // round to a time already past.
        m_end = m_duration == UINT64_MAX ? UINT64_MAX : nowUs + m_duration;
    }
    void Control(Instrument& inst, int byte, uint64_t nowUs) override
    {
        if (byte != 27 || Done()) return;
        // Linear in time: aborted half way from 25000000 to 25100000 nm, the stage stays at
        // 25050000. A move without an end has made no progress and stays at its start.
        const double f = m_end == UINT64_MAX || m_end <= m_start
            ? 0.0 : std::min(1.0, double(nowUs - m_start) / double(m_end - m_start));
        m_stage->stepperNm[m_axis] = m_from + int64_t(double(m_target - m_from) * f);
        if (m_report) inst.Reply(m_stage->PositionReply(m_axis));
        Finish();
    }
    void Tick(Instrument& inst, uint64_t nowUs) override
    {
        if (Done() || nowUs < m_end) return;
        m_stage->stepperNm[m_axis] = m_target;
        std::vector<uint8_t> out = {uint8_t(m_status)};
        // Status 33, the stepper failure, is sent alone even when the mask asked for the position.
        if (m_status != 33 && m_report) {
            const std::vector<uint8_t> pos = m_stage->PositionReply(m_axis);
            out.insert(out.end(), pos.begin(), pos.end());
        }
        inst.Reply(out);
        Finish();
    }
    uint64_t NextWakeUs() const override { return m_end; }

private:
    std::shared_ptr<ProbeStage> m_stage;
    int m_axis;
    int64_t m_target, m_from = 0;
    bool m_report;
    int m_status;
    uint64_t m_duration, m_start = 0, m_end = UINT64_MAX;
};

// Shared by 133 and 131, which differ only in whether the position may be reported. An axis word
// outside 1 to 3 is ignored without an answer, and the move is logged before limits and faults
// alter it.
void StartStepperMove(const std::shared_ptr<ProbeStage>& self, Instrument& i, const Instrument::Frame& f,
                      bool mayReport)
{
    const int axis = W(f, 0) - 1;
    if (axis < 0 || axis > 2) return;
    ProbeStage::Move m;
    m.axis = axis + 1;
    m.steps = uint32_t(W(f, 1)) | (uint32_t(W(f, 2)) << 16);
    m.speed = uint32_t(W(f, 3)) | (uint32_t(W(f, 4)) << 16);
    m.mask = W(f, 5);
    self->moves.push_back(m);
    const double k = self->driveType == 2 ? 2.0 : 1.0;
    // Counts are nm and nm/s, or half that in drive type 2. Words 34464 and 1 make 100000, so 100
    // µm at 100 µm/s takes one second plus the fixed 1 ms added below.
    const double nm = double(m.steps) / k, speed = double(m.speed) / k / 1000.0;  // µm/s
    const int64_t from = self->stepperNm[axis];
    int64_t target = from + int64_t((m.mask & 1) ? nm : -nm);
    const int64_t top = int64_t(self->travelUm * 1000.0);
    int status = 0;
    // The target is cut to the limit before the time is worked out, so a move into a switch lasts
    // only as long as the distance really covered.
    if (target > top) target = top, status = 1;
    if (target < 0) target = 0, status = 2;
    auto& faults = i.Faults();
    self->noData = faults.stepperNoData;
    if (faults.stepperLimitByte) status = faults.stepperLimitByte;
    // Comes last so that a failure outranks both a real limit and the forced limit byte. The
    // forced byte changes the status alone; a failure also keeps the stage where it was.
    if (faults.stepperFailure) status = 33, target = from;
    // A zero speed gives zero seconds: the move then reaches its target after the 1 ms.
    double seconds = speed > 0 ? std::fabs(double(target - from)) / 1000.0 / speed : 0.0;
    seconds /= std::max(i.Settings().speedFactor, 1e-6);
    const uint64_t us = faults.stepperSilent ? UINT64_MAX : uint64_t(seconds * 1e6) + 1000;
    const bool report = mayReport && (m.mask & 4) != 0;
    i.StartActivity(std::make_unique<StepperMove>(self, axis, target, report, status, us));
}

}  // namespace

uint32_t ProbeStage::Piezo::Code() const
{
    // The inverse of the closed-loop move in command 90, held to the 24 bits that a sensor code
    // has in the calibration records.
    const double c = double(low) + (double(high) - double(low)) / rangeUm * um;
    return uint32_t(std::clamp(std::round(c), 0.0, 16777215.0));
}

std::vector<uint8_t> ProbeStage::PositionReply(int axis) const
{
    if (noData) return {0xFF, 0xFF, 0, 0};
    const double k = driveType == 2 ? 2.0 : 1.0;
    const double nm = double(stepperNm[axis]) * k;
    // The high word is rounded to the nearest, so the remainder is at most half a scale either
    // way. At scale 16000, 25100000 nm gives high 1569 and remainder -4000, hence low 24768. The
    // low word stays within 32768 ± scale, clear of the 65535 and 65534 used for no data and busy.
    const double hi = std::round(nm / scale);
    const int lo = int(std::lround(32768.0 + 2.0 * (nm - hi * scale)));
    const int hiWord = int(hi) & 0xFFFF;
    return {uint8_t(lo & 0xFF), uint8_t(lo >> 8), uint8_t(hiWord & 0xFF), uint8_t(hiWord >> 8)};
}

void ProbeStage::StoreCalibration(Instrument& inst) const
{
    auto& mem = inst.Memory();
    // Each axis has an eight-byte record: low code in three bytes, high code in three, lowest byte
    // first, then two zeros. Attach writes the defaults, so a later change of low or high needs
    // another call to reach the memory.
    const int address[3] = {88, 96, 104};
    for (int a = 0; a < 3; ++a) {
        size_t at = size_t(address[a]);
        for (int k = 0; k < 3; ++k) mem[at + size_t(k)] = uint8_t(piezo[a].low >> (8 * k));
        for (int k = 0; k < 3; ++k) mem[at + 3 + size_t(k)] = uint8_t(piezo[a].high >> (8 * k));
        mem[at + 6] = 0;
        mem[at + 7] = 0;
    }
}

std::shared_ptr<ProbeStage> ProbeStage::Attach(Instrument& inst)
{
    auto stage = std::make_shared<ProbeStage>();
    std::weak_ptr<ProbeStage> weak = stage;
    auto lock = inst.Lock();
    inst.Settings().positioner = true;
    stage->StoreCalibration(inst);

    inst.RegisterHandler(134, [weak](Instrument& i, const Instrument::Frame& f) {
        auto self = weak.lock();
        if (!self) return;
        const int axis = W(f, 0) - 1;
        if (axis < 0 || axis > 2) return;
        auto& faults = i.Faults();
        // Counts down one per query, so the host sees busy that many times and then the real
        // position.
        if (faults.stepperBusyReplies > 0) {
            --faults.stepperBusyReplies;
            i.Reply({0xFE, 0xFF, 0, 0});
            return;
        }
        self->noData = faults.stepperNoData;
        i.Reply(self->PositionReply(axis));
    });
    inst.RegisterHandler(133, [weak](Instrument& i, const Instrument::Frame& f) {
        if (auto self = weak.lock()) StartStepperMove(self, i, f, true);
    });
    // An approach: forward until the probe meets the surface (end byte 3) or the distance is
    // used up (1); the stepper's counts without a divisor.
    inst.RegisterHandler(79, [weak](Instrument& i, const Instrument::Frame& f) {
        auto self = weak.lock();
        const int axis = W(f, 0) - 1;
        if (!self || axis < 0 || axis > 2) return;
        ++self->approaches;
        const double k = self->driveType == 2 ? 2.0 : 1.0;
        const double nm = double(uint32_t(W(f, 1)) | (uint32_t(W(f, 2)) << 16)) / k;
        const double speed = double(uint32_t(W(f, 3)) | (uint32_t(W(f, 4)) << 16)) / 1000.0;
        const int64_t from = self->stepperNm[axis];
        // The piezo's extension uses up part of the way: with the surface at 25200 µm and the
        // piezo out by 50, the stepper stops at 25150 µm.
        const double stopNm = (self->surfaceUm[axis] - self->piezo[axis].um) * 1000.0;
        int64_t target = from + int64_t(nm);
        int status = 1;
        // A stepper already past the stopping point stays where it is instead of being pulled
        // back, and still reports the surface.
        if (double(target) >= stopNm) target = std::max(from, int64_t(stopNm)), status = 3;
        const double seconds = speed > 0 ? double(target - from) / 1000.0 / speed : 0.0;
        i.StartActivity(std::make_unique<StepperMove>(self, axis, target, false, status, uint64_t(seconds * 1e6) + 1000));
    });
    // The panels' drive toward the reverse limit: the same move, answered by its end byte only.
    inst.RegisterHandler(131, [weak](Instrument& i, const Instrument::Frame& f) {
        if (auto self = weak.lock()) StartStepperMove(self, i, f, false);
    });
    // End of a reset: nothing answers it. It stays bare (the runs send it so); the word the
    // stage panels add after it is idle-line noise to the parser.
    inst.RegisterHandler(137, [weak](Instrument&, const Instrument::Frame&) {
        if (auto self = weak.lock()) ++self->resetEnds;
    });

    const Instrument::Handler before90 = inst.HandlerFor(90);
    inst.RegisterHandler(90, [weak, before90](Instrument& i, const Instrument::Frame& f) {
        auto self = weak.lock();
        const int sub = W(f, 0);
        auto& faults = i.Faults();
        // Sub-command 0 is the controller's handshake and belongs to the earlier handler unless a
        // fault hides or delays the controller. The same path serves when the stage no longer
        // exists.
        if (sub == 0 || !self) {
            if (faults.controllerAbsent) {
                i.State().lastWords[90] = f.words;
                return;
            }
            if (faults.controllerDelayUs) {
                i.State().lastWords[90] = f.words;
                i.Reply({2}, faults.controllerDelayUs);
                return;
            }
            if (before90) before90(i, f);
            return;
        }
        i.State().lastWords[90] = f.words;
        if (sub >= 1 && sub <= 3) {
            Piezo& p = self->piezo[sub - 1];
            const uint32_t code = uint32_t(W(f, 2)) | (uint32_t(W(f, 3)) << 16);
            p.lastTarget = code;
            ++p.closedMoves;
            // Linear between the two calibration codes: with the defaults 1000000 and 9000000 over
            // 10000 µm, code 5000000 is 5000 µm. Nothing is answered; the host reads the position
            // back with 7 to 9 or 15 to 17.
            p.um = (double(code) - double(p.low)) / (double(p.high) - double(p.low)) * p.rangeUm;
        } else if ((sub >= 7 && sub <= 9) || (sub >= 15 && sub <= 17)) {
            const Piezo& p = self->piezo[sub >= 15 ? sub - 15 : sub - 7];
            // The fault shifts the reading by a fraction of the code span, not the stage itself:
            // 0.06 of 8000000 adds 480000 counts.
            double code = double(p.Code()) + faults.piezoOffFraction * (double(p.high) - double(p.low));
            std::vector<uint8_t> out;
            Put32(out, uint32_t(std::clamp(code, 0.0, 16777215.0)));
            i.Reply(out);
        } else if (sub >= 4 && sub <= 6) {
            // Open-loop drive through the controller: the same 0 .. 10 V word as 63 .. 65.
            Piezo& p = self->piezo[sub - 4];
            p.dac = W(f, 2);
            ++p.openMoves;
            p.um = (double(p.dac) * 10.0 / 65535.0 - 0.5) / 9.0 * p.rangeUm;
        } else if (sub == 10) {
            ++self->centred;
        } else if (sub == 11) {
            for (int a = 0; a < 3; ++a) self->gainWords[a] = W(f, size_t(2 + a));
        }
    });

    // The open-loop drive code arrives as the last word of 63, 64 and 65. Without it the
    // numbers keep their older meanings (options query; gain relays; its twin).
    for (int axis = 0; axis < 3; ++axis) {
        const int command = 63 + axis;
        const Instrument::Handler before = inst.HandlerFor(command);
        inst.RegisterHandler(command, [weak, before, axis](Instrument& i, const Instrument::Frame& f) {
            auto self = weak.lock();
            const size_t n = f.words.size();
            // For 64, two words or none are the gain relays alone, while one word or three and
            // more end in a drive code. For 63 and 65 any word makes it a drive. A drive therefore
            // has at least one word, which back() below relies on.
            const bool drive = self && (axis == 1 ? (n == 1 || n >= 3) : n >= 1);
            // 64 reaches the earlier handler even with a drive code, since the same frame can
            // carry the relay words in front; 63 and 65 go there only without one.
            if (!drive || axis == 1) {
                if (before) before(i, f);
            }
            if (!drive) return;
            Piezo& p = self->piezo[axis];
            p.dac = f.words.back();
            ++p.openMoves;
            p.um = (double(p.dac) * 10.0 / 65535.0 - 0.5) / 9.0 * p.rangeUm;
        });
    }

    // A closed-loop line set-up: stored for the line stream, acknowledged by one byte.
    inst.RegisterHandler(78, [weak](Instrument& i, const Instrument::Frame& f) {
        auto self = weak.lock();
        if (!self) return;
        i.State().lastWords[78] = f.words;
        self->lineSetups.push_back(f.words);
        i.Reply({1});
    });

    // The piezo records 244, 246 and 248 are eight bytes each: the addresses select records,
    // so each gets a slot of its own rather than overlapping its neighbour.
    inst.m_memoryMap = [](int address) {
        if (address == 244 || address == 246 || address == 248) return size_t(0x8000 + (address - 244) * 32);
        return size_t(address);
    };

    const Instrument::Handler before112 = inst.HandlerFor(112);
    inst.RegisterHandler(112, [before112](Instrument& i, const Instrument::Frame& f) {
        const int address = W(f, 0);
        // An erased memory reads as 0xFF over the three piezo records, 88 to 111. The start
        // address alone decides, and other reads go to the earlier handler.
        if (i.Faults().calibrationErased && address >= 88 && address < 112) {
            i.Reply(std::vector<uint8_t>(size_t(std::max(W(f, 1), 0)), 0xFF));
            return;
        }
        if (before112) before112(i, f);
    });
    return stage;
}

}  // namespace emu
