// A line that loses, holds back or changes bytes in the middle of a run, through Control/Run
// Experiment on the software instrument (in process, on virtual time): every technique family
// (sweeps, steps, the time base, impedance) under each of the instrument's faults, set at the
// first reading, in the middle of the run and at its last reading. No reading is ever glued
// together from bytes of different readings: a run ends with the points measured before the
// fault, each the same as in a run without it, and says why in the window, the status bar and
// the data's note.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "app/NoteMarks.h"
#include "platform/TextFormat.h"
#include "run/DocRunTexts.h"
#include "run/RunTexts.h"
#include "testing/link/LinkOnInstrument.h"

namespace {

struct Family {
    const char* name;
    void (*fill)(EcParamBlock&);
};

// Slow enough that a reading's bytes and the next reading's are told apart by their time: 20 to
// 30 readings 100 ms apart (the steps 200 readings of five bytes 10 ms apart), an impedance scan
// of 7 frequencies.
void Cv(EcParamBlock& s) { SetCvFromOxidised(s, 0.24f, 2, 0.01f); }
void Lsv(EcParamBlock& s) {
    s.TechniqueId = 1, s.InitE = 0, s.FinalE = 0.02f, s.ScanRate = 0.01f, s.SampleInterval = 0.001f;
}
void Tafel(EcParamBlock& s) {
    s.TechniqueId = 3, s.InitE = 0, s.FinalE = 0.02f, s.ScanRate = 0.01f, s.SampleInterval = 0.001f;
    Disp::Segments(s) = 1;
}
void Step(EcParamBlock& s) {
    s.InitE = s.HighE = 0.3f, s.LowE = -0.3f, s.InitPN = 0;
    Disp::Segments(s) = s.SweepSegments2 = 2;
    s.PulseWidth = 1, s.SampleInterval = s.SampleInterval2 = 0.1f;
}
void Ca(EcParamBlock& s) { s.TechniqueId = 4, Step(s); }
void Cc(EcParamBlock& s) { s.TechniqueId = 5, Step(s); }
void Be(EcParamBlock& s) {
    s.TechniqueId = 12, s.InitE = 0.2f, Disp::RunDuration(s) = 3, s.SampleInterval = s.SampleInterval2 = 0.1f;
}
void Ocpt(EcParamBlock& s) { s.TechniqueId = 26, Disp::RunDuration(s) = 3, s.SampleInterval = s.SampleInterval2 = 0.1f; }
void Impedance(EcParamBlock& s) { SetImpedanceScan(s, 1e5f, 1e3f, 3); }

const Family kFamilies[] = {
    {"CV", Cv}, {"LSV", Lsv}, {"Tafel", Tafel}, {"CA", Ca}, {"CC", Cc},
    {"BE", Be}, {"OCPT", Ocpt}, {"impedance", Impedance},
};

enum class At { First, Middle, Last };
const char* AtName(At a) { return a == At::First ? "first reading" : a == At::Middle ? "middle" : "last reading"; }

class LostBytes : public LinkOnInstrument {
protected:
    LostBytes() : LinkOnInstrument(false) {}
    void SetUp() override {
        LinkOnInstrument::SetUp();
        doc->NextRunParams(SetupWriter::TestBed).Sensitivity = 1e-4f;
        doc->NextRunParams(SetupWriter::TestBed).SensitivityIndex = 3;
        doc->NextRunParams(SetupWriter::TestBed).QuietTime = 0;
        g_bAutoSave = 0;
    }

    struct Run {
        std::vector<float> x, y;
    };
    // A fresh instrument and the family's run; `fault` (a fault description built from the
    // clean run) is set once the instrument's clock reaches `atUs`.
    // kAtRunCommand: with the run command's frame (one of runCommands).
    static constexpr uint64_t kAtRunCommand = UINT64_MAX;
    std::vector<int> runCommands = {13};
    // A window that keeps the reader from the line once, for `holdMs` of the clock, when the
    // instrument's clock reaches `holdAtUs`: its readings wait queued meanwhile.
    uint64_t holdAtUs = UINT64_MAX;
    uint32_t holdMs = 0;
    Run RunFamily(const Family& f, const std::string& fault = {}, uint64_t atUs = 0) {
        ForgetTakenBackLines();
        SetPendingRestFrames({});
        Connect();
        ui->boxes.clear();
        frame.statusPanes.clear();
        doc->m_strNote.clear();
        f.fill(doc->NextRunParams(SetupWriter::TestBed));
        bool applied = fault.empty();
        bool held = false;
        SetPumpHook([&] {
            if (!held && doc->m_bRunning && inst->Now() >= holdAtUs) {
                held = true;
                m_clock.Advance(holdMs);
            }
            bool due = atUs != kAtRunCommand && inst->Now() >= atUs;
            for (int command : runCommands)
                due = due || (atUs == kAtRunCommand && Count(inst->Log().Entries(), emu::LogEntry::Kind::Frame, command) > 0);
            if (!applied && doc->m_bRunning && due) {
                applied = true;
                EXPECT_EQ(inst->ApplyFault(fault), 1) << fault;
            }
        });
        doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        SetPumpHook({});
        EXPECT_TRUE(applied) << fault;
        // (A stream cut short may end before the moment comes.)
        EXPECT_TRUE(held || holdAtUs == UINT64_MAX || !fault.empty());
        Run r;
        const int n = doc->m_bRunFailed ? 0 : doc->m_setup.PointCount;
        const int stored = f.fill == Impedance ? 2 * n : n;
        r.x.assign(doc->AcqX(), doc->AcqX() + n);
        r.y.assign(doc->AcqY(), doc->AcqY() + stored);
        return r;
    }
    std::string EarlyReason() const {
        if (frame.statusPanes.empty()) return {};
        for (const char* why : {DocRunText::kEndBrokenReading, DocRunText::kEndStalled,
                                DocRunText::kEndLinkLost, DocRunText::kEndStopped})
            if (frame.statusPanes[0].find(std::string("(") + why + ")") != std::string::npos) return why;
        return {};
    }
    int LinkFailedBoxes() const {
        int n = 0;
        for (const std::string& t : ui->Texts()) n += t.rfind("Link failed.", 0) == 0;
        return n;
    }
};

TEST_F(LostBytes, EveryFamilyUnderEveryFaultKeepsOnlyWholeReadings) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        const Run clean = RunFamily(f);
        ASSERT_GT(clean.x.size(), 4u);
        for (const std::string& t : ui->Texts()) ADD_FAILURE() << "clean run: " << t;
        const std::vector<uint64_t> readings = ReadingTimes(inst->Log().Entries());
        ASSERT_GE(readings.size(), clean.x.size());
        // A point a reading (and one the instrument adds at the end), but an impedance point
        // of several.
        const size_t n = clean.x.size();
        const bool pointPerReading = readings.size() <= n + 1;
        for (const char* fault : {"truncate=1", "drop-after=0", "stall-after", "delay-reply=300", "garble-reply=1"}) {
            for (At at : {At::First, At::Middle, At::Last}) {
                SCOPED_TRACE(std::string(fault) + " at the " + AtName(at));
                const std::string name = fault;
                const size_t last = readings.size() - 1;
                const size_t k = at == At::First ? 0 : at == At::Middle ? last / 2 : last;
                // Set while the reading before is awaited (readings are at least 20 ms apart).
                const uint64_t atUs = readings[k] - std::min<uint64_t>(readings[k], 15000);
                const std::string description = name == "stall-after" ? name + "=" + std::to_string(k) : name;
                // garble-reply counts the instrument's reply bytes from its start: the first byte
                // of reading k.
                std::string garble;
                if (name == "garble-reply=1") {
                    size_t bytes = 0;
                    for (const emu::LogEntry& e : inst->Log().Entries())
                        if (e.kind == emu::LogEntry::Kind::Reply && e.timeUs < readings[k]) bytes += e.bytes.size();
                    garble = "garble-reply=" + std::to_string(bytes + 1);
                }
                const Run faulty = RunFamily(f, garble.empty() ? description : garble, garble.empty() ? atUs : 0);
                const size_t kept = faulty.x.size();
                const std::string why = EarlyReason();
                const std::vector<std::string> boxes = ui->Texts();
                std::printf("%-9s %-15s %-13s kept %3zu of %3zu, %s\n", f.name, fault, AtName(at), kept,
                            clean.x.size(), why.empty() ? "whole" : why.c_str());

                // The points kept are the clean run's, in order: none made of lost bytes. (A
                // garbled byte changes its reading as read, and the charge summed from it on.)
                ASSERT_LE(kept, clean.x.size());
                const size_t same = name == "garble-reply=1" ? std::min(kept, k > 0 ? k - 1 : 0) : kept;
                int differ = 0;
                for (size_t i = 0; i < same; ++i)
                    differ += faulty.x[i] != clean.x[i] ||
                              std::fabs(faulty.y[i] - clean.y[i]) > 1e-3f * std::fabs(clean.y[i]) + 1e-12f;
                EXPECT_EQ(differ, 0);

                if (name == "truncate=1" || name == "stall-after") {
                    // Ended at the reading met, with the readings before it, said in the window
                    // and on the status bar. (A sweep's instrument sends one reading more than
                    // its points: met there, the run is whole and nothing is said.)
                    if (at == At::Last && kept == n) {
                        EXPECT_TRUE(boxes.empty());
                    } else {
                        EXPECT_LT(kept, n);
                        if (pointPerReading) {
                            EXPECT_LE(kept, k + 1);
                            EXPECT_GE(kept + 1, k);
                            EXPECT_EQ(why, name == "stall-after" ? DocRunText::kEndStalled : DocRunText::kEndBrokenReading);
                        } else {
                            EXPECT_FALSE(why.empty());
                        }
                        EXPECT_EQ(LinkFailedBoxes(), 1);
                        EXPECT_EQ(boxes.size(), 1u);
                    }
                } else if (name == "drop-after=0") {
                    // The instrument hears nothing after the next frame: a stream already going
                    // is read whole, and the end that never reached it leaves the cell on, said.
                    // A sweep or step whose one stream came whole is whole, not ended early;
                    // a loop that exchanges frames as it goes (BE, OCPT, impedance) loses the
                    // line in the loop and ends early. Either way the status bar says it.
                    if (pointPerReading) {
                        EXPECT_EQ(kept, clean.x.size());
                    }
                    const std::string family = f.name;
                    const bool oneStream = family == "CV" || family == "LSV" || family == "Tafel" ||
                                           family == "CA" || family == "CC";
                    if (oneStream) {
                        EXPECT_TRUE(why.empty()) << why;
                    }
                    ASSERT_FALSE(frame.statusPanes.empty());
                    EXPECT_NE(frame.statusPanes[0].find(RunText::kCellMayBeOn), std::string::npos)
                        << frame.statusPanes[0];
                    ASSERT_EQ(boxes.size(), 1u);
                    EXPECT_EQ(boxes[0], std::string("Link failed.\n") + RunText::kCellMayBeOn);
                } else {
                    // Readings late as a whole, or one byte changed: every point, nothing said.
                    EXPECT_EQ(kept, clean.x.size());
                    EXPECT_TRUE(why.empty()) << why;
                    EXPECT_TRUE(boxes.empty());
                }
                // An early end is marked in the data's note; a whole run carries no mark.
                EXPECT_EQ(doc->m_strNote.find(NoteMarks::kEarlyLead) != std::string::npos, kept > 0 && !why.empty())
                    << doc->m_strNote;
                CloseLinkPort();
            }
        }
        CloseLinkPort();
    }
}

// A stream whose readings come faster than a line may hold bytes back (under 40 ms apart): a
// reading cut short is not told from the next one by its time, but the stream then falls behind
// the count its time gives, and the run ends with the points read while it was on time, none
// glued from two readings. Every family that streams a point a period: a sweep from the fastest
// stream the instrument sends (5.7 V/s in 1 mV steps, a reading every 0.17 ms) to a reading a
// second; steps (CA, CC), the open-circuit record, pulses (DPV) and square waves from the
// fastest period they stream to a second. Each fault set at the download (before the run
// command), in the middle and at the last reading. A glue within the last readings of a fast
// stream (as many as the line may hold back) is not found: those points are left out of the
// comparison. The suite runs a slice; QEL_WIDE_TABLES=1 runs the whole table.
double g_periodS = 0.001;
// Enough points that a stream cut from the start falls behind before its end.
double PlannedPoints() {
    const double periodMs = g_periodS * 1000;
    return periodMs < 40 ? std::max(60.0, 3 * (2 + 20 / periodMs) + 30) : 40;
}
void SweepAtPeriod(EcParamBlock& s) {
    // 1 mV steps: the rate gives the period.
    const float rate = float(0.001 / g_periodS);
    const float span = rate >= 0.5f ? 0.3f : rate >= 0.01f ? 0.05f : 0.02f;
    SetCvFromOxidised(s, 0.25f - span, 2, rate);
}
void StepsAtPeriod(EcParamBlock& s) {
    s.InitE = s.HighE = 0.3f, s.LowE = -0.3f, s.InitPN = 0;
    Disp::Segments(s) = s.SweepSegments2 = 2;
    s.SampleInterval = s.SampleInterval2 = float(g_periodS);
    s.PulseWidth = float(g_periodS * PlannedPoints() / 2);
}
void CaAtPeriod(EcParamBlock& s) { StepsAtPeriod(s), s.TechniqueId = 4; }
void CcAtPeriod(EcParamBlock& s) { StepsAtPeriod(s), s.TechniqueId = 5; }
void OcptAtPeriod(EcParamBlock& s) {
    s.TechniqueId = 26, s.SampleInterval = s.SampleInterval2 = float(g_periodS);
    Disp::RunDuration(s) = float(g_periodS * PlannedPoints());
}
void PulsesAtPeriod(EcParamBlock& s) {
    s.TechniqueId = 6, s.InitE = 0.1f, s.Amplitude = 0.05f, s.IncrE = 0.002f;
    s.FinalE = s.InitE - float(PlannedPoints()) * s.IncrE;
    s.Period = float(g_periodS), s.PulseWidth = float(g_periodS / 4), s.SampleWidth = float(g_periodS / 8);
}
void SquareWaveAtPeriod(EcParamBlock& s) {
    s.TechniqueId = 8, s.InitE = 0.1f, s.Amplitude = 0.025f, s.IncrE = 0.002f;
    s.FinalE = s.InitE - float(PlannedPoints()) * s.IncrE;
    s.Frequency = float(1 / g_periodS);
}

// Amperometric i-t: a record that thins its points as it grows.
void TimeBaseAtPeriod(EcParamBlock& s) {
    s.TechniqueId = 11, s.InitE = 0.1f, s.SampleInterval = s.SampleInterval2 = float(g_periodS);
    Disp::RunDuration(s) = float(g_periodS * PlannedPoints());
}

struct Streaming {
    const char* name;
    void (*fill)(EcParamBlock&);
    std::vector<int> runCommands;  // the frames that start its stream
    std::vector<double> periods;  // the whole table's, fastest first
    std::vector<double> slice;    // the suite's
};

TEST_F(LostBytes, FastStreamsKeepNoReadingGluedFromLostBytes) {
    const bool wide = std::getenv("QEL_WIDE_TABLES") != nullptr;
    const Streaming kStreams[] = {
        {"CV", SweepAtPeriod, {13}, {0.001 / 5.7, 0.0005, 0.001, 0.01, 0.1, 1}, {0.001, 0.0005}},
        {"CA", CaAtPeriod, {16}, {0.0002, 0.001, 0.005, 0.02, 0.1, 1}, {0.001}},
        {"CC", CcAtPeriod, {16, 17}, {0.0002, 0.001, 0.02, 1}, {}},
        {"OCPT", OcptAtPeriod, {26}, {0.0002, 0.001, 0.005, 0.02, 0.1, 1}, {0.001}},
        {"DPV", PulsesAtPeriod, {19}, {0.002, 0.005, 0.02, 0.1, 1}, {0.005}},
        {"SWV", SquareWaveAtPeriod, {22}, {0.001, 0.005, 0.02, 0.1}, {0.005}},
    };
    // A first run reads the instrument's identity and calibration: the faults' moments are
    // taken from later runs.
    g_periodS = 0.01;
    RunFamily(Family{"CV", SweepAtPeriod});
    CloseLinkPort();
    for (const Streaming& family : kStreams) {
      for (double period : wide ? family.periods : family.slice) {
        g_periodS = period;
        const double periodMs = period * 1000;
        const Family stream{family.name, family.fill};
        runCommands = family.runCommands;
        SCOPED_TRACE(testing::Message() << family.name << ", a reading every " << periodMs << " ms");
        const Run clean = RunFamily(stream);
        ASSERT_GT(clean.x.size(), 30u);
        for (const std::string& t : ui->Texts()) ADD_FAILURE() << "clean run: " << t;
        const std::vector<uint64_t> readings = ReadingTimes(inst->Log().Entries());
        ASSERT_GE(readings.size(), clean.x.size());
        const size_t n = clean.x.size();
        // Readings the line may hold back, and so glue unseen at the end.
        const size_t unseen = periodMs < 40 ? size_t(std::ceil(2 + 20 / periodMs)) + 1 : 0;
        std::vector<std::string> faults = {"truncate=1"};
        if (wide) faults = {"truncate=1", "drop-after=0", "stall-after", "garble-reply=1"};
        for (const std::string& name : faults) {
            for (At at : {At::First, At::Middle, At::Last}) {
                if (!wide && at == At::Last) continue;
                SCOPED_TRACE(name + " at the " + AtName(at));
                const size_t k = at == At::First ? 0 : at == At::Middle ? (readings.size() - 1) / 2 : n - 1;
                // At the first reading the fault is set with the run command's download.
                const uint64_t atUs = at == At::First ? kAtRunCommand
                                                      : readings[k] - std::min<uint64_t>(readings[k], uint64_t(periodMs * 500));
                std::string description = name == "stall-after" ? name + "=" + std::to_string(k) : name;
                if (name == "garble-reply=1") {
                    size_t bytes = 0;
                    for (const emu::LogEntry& e : inst->Log().Entries())
                        if (e.kind == emu::LogEntry::Kind::Reply && e.timeUs < readings[k]) bytes += e.bytes.size();
                    description = "garble-reply=" + std::to_string(bytes + 1);
                }
                const Run faulty = RunFamily(stream, description, name == "garble-reply=1" ? 0 : atUs);
                const size_t kept = faulty.x.size();
                const std::string why = EarlyReason();
                std::printf("%-5s %8.2f ms %-15s %-13s kept %4zu of %4zu, %s\n", family.name, periodMs, name.c_str(),
                            AtName(at), kept, n, why.empty() ? "whole" : why.c_str());
                ASSERT_LE(kept, n);
                // Every point kept is the clean run's (a garbled byte changes its own reading,
                // and a charge summed from it on).
                size_t same = kept;
                if (name == "garble-reply=1") same = std::min(kept, k > 0 ? k - 1 : 0);
                if (at == At::Last && kept == n) same = std::min(same, n > unseen ? n - unseen : 0);
                int differ = 0;
                for (size_t i = 0; i < same; ++i)
                    if (faulty.x[i] != clean.x[i] ||
                        std::fabs(faulty.y[i] - clean.y[i]) > 1e-3f * std::fabs(clean.y[i]) + 1e-12f) {
                        if (!differ) ADD_FAILURE() << "point " << i << " is " << faulty.y[i] << " for " << clean.y[i];
                        ++differ;
                    }
                if (name == "truncate=1" || name == "stall-after") {
                    // Ended early (where exactly the fault met the stream's readings the
                    // instrument's clock decides).
                    if (at != At::Last) {
                        EXPECT_LT(kept, n);
                        EXPECT_FALSE(why.empty());
                        EXPECT_EQ(LinkFailedBoxes(), 1);
                    }
                }
                // An early end is marked in the data's note; a whole run carries no mark.
                EXPECT_EQ(doc->m_strNote.find(NoteMarks::kEarlyLead) != std::string::npos, kept > 0 && !why.empty())
                    << doc->m_strNote;
                CloseLinkPort();
            }
        }
        CloseLinkPort();
      }
    }
}

// A reader kept from a fast stream by its window (a slow paint on a loaded machine): the
// readings wait queued, and the reader finds them late, not lost. Held at the first reading, in
// the middle and at the last, for a tenth of the run and past the stream's end, every fast
// stream held to its schedule keeps every point and says nothing; a stream whose replies are
// cut to a byte from the download still ends early with the points read before the loss.
TEST_F(LostBytes, AReaderHeldBackFindsTheReadingsLateNotLost) {
    struct Case {
        const char* name;
        void (*fill)(EcParamBlock&);
        std::vector<int> runCommands;
        double period;
    };
    const Case kCases[] = {
        {"CA", CaAtPeriod, {16}, 0.001},      {"CV", SweepAtPeriod, {13}, 0.001},
        {"CV", SweepAtPeriod, {13}, 0.0005},  {"CC", CcAtPeriod, {16, 17}, 0.001},
        {"OCPT", OcptAtPeriod, {26}, 0.001},  {"DPV", PulsesAtPeriod, {19}, 0.005},
        {"SWV", SquareWaveAtPeriod, {22}, 0.005},
    };
    // The suite runs the first two streams held in the middle; QEL_WIDE_TABLES=1 the whole table.
    const bool wide = std::getenv("QEL_WIDE_TABLES") != nullptr;
    const size_t streams = wide ? std::size(kCases) : 2;
    for (const Case& c : std::vector<Case>(kCases, kCases + streams)) {
        g_periodS = c.period;
        runCommands = c.runCommands;
        const Family stream{c.name, c.fill};
        SCOPED_TRACE(testing::Message() << c.name << ", a reading every " << c.period * 1000 << " ms");
        holdAtUs = UINT64_MAX;
        // A first run reads the instrument's identity and calibration: the times are taken
        // from the second.
        RunFamily(stream);
        CloseLinkPort();
        const Run clean = RunFamily(stream);
        ASSERT_GT(clean.x.size(), 30u);
        const std::vector<uint64_t> readings = ReadingTimes(inst->Log().Entries());
        ASSERT_GE(readings.size(), clean.x.size());
        CloseLinkPort();
        const uint32_t runMs = uint32_t((readings.back() - readings.front()) / 1000) + 1;
        for (At at : {At::First, At::Middle, At::Last}) {
            if (!wide && at != At::Middle) continue;
            const size_t k = at == At::First ? 0 : at == At::Middle ? readings.size() / 2 : readings.size() - 2;
            for (uint32_t ms : {runMs / 10 + 1, runMs + 1000}) {
                for (const char* fault : {"", "truncate=1"}) {
                    const bool cut = *fault != 0;
                    // Cut from the download, the stream has fallen behind before the reader is
                    // held at its middle or end.
                    if (cut && at != At::Middle) continue;
                    SCOPED_TRACE(testing::Message() << "held " << ms << " ms at the " << AtName(at)
                                                    << (cut ? ", replies cut to a byte" : ""));
                    holdAtUs = readings[k];
                    holdMs = ms;
                    const Run run = RunFamily(stream, fault, kAtRunCommand);
                    holdAtUs = UINT64_MAX;
                    const std::string why = EarlyReason();
                    const size_t kept = run.x.size();
                    ASSERT_LE(kept, clean.x.size());
                    int differ = 0;
                    for (size_t i = 0; i < kept; ++i)
                        differ += run.x[i] != clean.x[i] ||
                                  std::fabs(run.y[i] - clean.y[i]) > 1e-3f * std::fabs(clean.y[i]) + 1e-12f;
                    EXPECT_EQ(differ, 0);
                    if (cut) {
                        EXPECT_LT(kept, clean.x.size());
                        EXPECT_EQ(why, DocRunText::kEndBrokenReading);
                        EXPECT_EQ(LinkFailedBoxes(), 1);
                    } else {
                        EXPECT_EQ(kept, clean.x.size());
                        EXPECT_TRUE(why.empty()) << why;
                        for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;
                        EXPECT_EQ(doc->m_strNote.find(NoteMarks::kEarlyLead), std::string::npos) << doc->m_strNote;
                    }
                    CloseLinkPort();
                }
            }
        }
    }
}

// A stream the run cannot hold to a schedule (a buffered sweep's transfer after the scan, the
// time base's records that thin their points) at a period too short to time its readings says
// so in its data's note; a stream held to its schedule, or slow enough to be timed, does not.
TEST_F(LostBytes, ReadingsThatCannotBeToldApartAreSaidInTheNote) {
    struct Case {
        const char* name;
        void (*fill)(EcParamBlock&);
        double period;
        const char* said;
    };
    const Case kCases[] = {
        {"CV at 10 V/s, buffered", SweepAtPeriod, 0.0001, RunText::kBufferedReadingsUntold},
        {"CV at 1 V/s", SweepAtPeriod, 0.001, nullptr},
        {"CA every 1 ms", CaAtPeriod, 0.001, nullptr},
        {"OCPT every 1 ms", OcptAtPeriod, 0.001, nullptr},
        {"CA every 50 ms", CaAtPeriod, 0.05, nullptr},
        {"i-t every 1 ms", TimeBaseAtPeriod, 0.001, RunText::kFastReadingsUntold},
        {"i-t every 50 ms", TimeBaseAtPeriod, 0.05, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        g_periodS = c.period;
        RunFamily(Family{c.name, c.fill});
        for (const char* text : {RunText::kBufferedReadingsUntold, RunText::kFastReadingsUntold})
            EXPECT_EQ(doc->m_strNote.find(text) != std::string::npos, c.said == text) << doc->m_strNote;
        CloseLinkPort();
    }
}

}  // namespace
