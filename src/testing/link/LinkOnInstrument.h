#pragma once
// A document's runs on the software instrument (testing/run/DocOnInstrument), with what the
// link's tests read of the instrument afterwards: its cell, the frames and replies its log
// holds, and the notice a start gives of a run it stopped.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "link/LinkTexts.h"
#include "testing/run/DocOnInstrument.h"

class LinkOnInstrument : public DocOnInstrument {
protected:
    explicit LinkOnInstrument(bool onPty = true) : DocOnInstrument(onPty) {}

    bool CellOn() {
        auto lock = inst->Lock();
        return inst->State().cellOn;
    }
    // The entries of `kind` in `log`; of frames, those of `command` when one is given.
    static int Count(const std::vector<emu::LogEntry>& log, emu::LogEntry::Kind kind,
                     int command = -1) {
        return int(std::count_if(log.begin(), log.end(), [&](const emu::LogEntry& e) {
            return e.kind == kind && (command < 0 || e.command == command);
        }));
    }
    static int Replies(const std::vector<emu::LogEntry>& log) {
        return Count(log, emu::LogEntry::Kind::Reply);
    }
    // The times the instrument sent a run's readings: the replies between two frames or
    // handshakes that hold more than two (an exchange's answers hold fewer).
    static std::vector<uint64_t> ReadingTimes(const std::vector<emu::LogEntry>& log) {
        std::vector<std::vector<uint64_t>> groups(1);
        for (const emu::LogEntry& e : log) {
            if (e.kind == emu::LogEntry::Kind::Frame || e.kind == emu::LogEntry::Kind::Handshake)
                groups.emplace_back();
            else if (e.kind == emu::LogEntry::Kind::Reply)
                groups.back().push_back(e.timeUs);
        }
        std::vector<uint64_t> times;
        for (const auto& g : groups)
            if (g.size() > 2) times.insert(times.end(), g.begin(), g.end());
        return times;
    }
    // The frames of `command` the instrument took since its log was last cleared.
    int Frames(int command) const {
        return Count(inst->Log().Entries(), emu::LogEntry::Kind::Frame, command);
    }
    // Stop bytes the instrument took before the first command frame (a run's own end sends
    // its pair after its frames).
    int StopBytesFirst() const {
        int n = 0;
        for (const emu::LogEntry& e : inst->Log().Entries()) {
            if (e.kind == emu::LogEntry::Kind::Frame) break;
            n += e.kind == emu::LogEntry::Kind::Control && e.byte == 27;
        }
        return n;
    }
    // How many times the program said that it stopped a run left on the instrument.
    int SaidRunStopped() const {
        const std::vector<std::string> texts = ui->Texts();
        return int(std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
            return LinkText::IsStrayNotice(t, LinkText::kStrayRunStopped);
        }));
    }
};

// An impedance scan from `highFreq` down to `lowFreq` at `perDecade` points a decade, 5 mV at
// 0 V, no quiet time.
inline void SetImpedanceScan(EcParamBlock& s, float highFreq, float lowFreq, int perDecade) {
    s.TechniqueId = 14, s.ImpMode = 1, s.QuietTime = 0;
    s.HighFreq = highFreq, s.LowFreq = lowFreq, s.Amplitude = 0.005f, s.InitE = 0;
    for (int32_t* p : {&s.PointsPerDecade10M, &s.PointsPerDecade1M, &s.PointsPerDecade100k,
                       &s.PointsPerDecade10k, &s.PointsPerDecade1k, &s.PointsPerDecade100,
                       &s.PointsPerDecade10, &s.PointsPerDecade1, &s.PointsPerDecade0_1,
                       &s.PointsPerDecade0_01, &s.PointsPerDecade0_001, &s.PointsPerDecade0_0001})
        *p = perDecade;
}
