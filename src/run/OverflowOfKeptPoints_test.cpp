// The overflow mark of a run says that a reading it kept reached the converter's limit. A
// stream that loses bytes on the line glues its later readings from pieces of two, often far
// beyond the range; the run leaves those out, and their mark must go with them. Through
// Control/Run Experiment on the software instrument (in process, on virtual time).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/Globals.h"
#include "app/NoteMarks.h"
#include "testing/link/LinkOnInstrument.h"
#include "testing/run/RunTestFixture.h"

namespace {

enum class Fault { None, Truncate, Garble };

struct Case {
    const char* name;
    float scanRate;      // 1 mV steps: 1 V/s is a reading every 1 ms
    float sensitivity;   // A/V
    int sensitivityIndex;
    Fault fault;         // set at the middle reading of the clean run
    bool endsEarly;
};

// The CV's currents stay below 1e-4 A/V's full scale; at 1e-8 A/V they pass it.
const Case kCases[] = {
    {"1 ms, a byte lost", 1.0f, 1e-4f, 3, Fault::Truncate, true},
    {"10 ms, a byte lost", 0.1f, 1e-4f, 3, Fault::Truncate, true},
    {"1 ms, a byte changed", 1.0f, 1e-4f, 3, Fault::Garble, false},
    {"10 ms, a byte changed", 0.1f, 1e-4f, 3, Fault::Garble, false},
    {"1 ms, beyond the range", 1.0f, 1e-8f, 7, Fault::None, false},
    {"1 ms, beyond the range, a byte lost", 1.0f, 1e-8f, 7, Fault::Truncate, true},
};

class OverflowOfKeptPoints : public LinkOnInstrument {
protected:
    OverflowOfKeptPoints() : LinkOnInstrument(false) {}
    void SetUp() override {
        LinkOnInstrument::SetUp();
        g_bAutoSave = 0;
    }
    void Fill(const Case& c) {
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        const float span = c.scanRate >= 0.5f ? 0.3f : 0.05f;
        SetCvFromOxidised(s, 0.25f - span, 2, c.scanRate);
        s.Sensitivity = c.sensitivity;
        s.SensitivityIndex = c.sensitivityIndex;
    }
    // The run, `fault` set once the instrument's clock reaches `atUs`: the points kept.
    std::vector<float> Run(const Case& c, const std::string& fault = {}, uint64_t atUs = 0) {
        ForgetTakenBackLines();
        SetPendingRestFrames({});
        Connect();
        ui->boxes.clear();
        doc->m_strNote.clear();
        Fill(c);
        bool applied = fault.empty();
        SetPumpHook([&] {
            if (!applied && doc->m_bRunning && inst->Now() >= atUs) {
                applied = true;
                EXPECT_EQ(inst->ApplyFault(fault), 1) << fault;
            }
        });
        doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        SetPumpHook({});
        EXPECT_TRUE(applied) << fault;
        const int n = doc->m_bRunFailed ? 0 : doc->m_setup.PointCount;
        return std::vector<float>(doc->AcqY(), doc->AcqY() + n);
    }
    // Its reply bytes sent before a time.
    size_t ReplyBytesBefore(uint64_t us) const {
        size_t bytes = 0;
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Reply && e.timeUs < us) bytes += e.bytes.size();
        return bytes;
    }
};

TEST_F(OverflowOfKeptPoints, TheMarkComesOnlyFromReadingsKept) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> clean = Run(c);
        ASSERT_GT(clean.size(), 60u);
        const std::vector<uint64_t> readings = ReadingTimes(inst->Log().Entries());
        ASSERT_GE(readings.size(), clean.size());
        const size_t k = readings.size() / 2;
        std::string fault;
        uint64_t atUs = 0;
        if (c.fault == Fault::Truncate) {
            fault = "truncate=1";
            atUs = readings[k] - std::min<uint64_t>(readings[k], 500);
        } else if (c.fault == Fault::Garble) {
            fault = "garble-reply=" + std::to_string(ReplyBytesBefore(readings[k]) + 1);
        }
        const std::vector<float> kept = fault.empty() ? clean : Run(c, fault, atUs);
        const bool early = doc->m_strNote.find(NoteMarks::kEarlyLead) != std::string::npos;
        ASSERT_EQ(early, c.endsEarly) << kept.size() << " of " << clean.size() << ": " << doc->m_strNote;
        if (c.endsEarly) {
            ASSERT_LT(kept.size(), clean.size());
        }
        // A reading at the limit of the converter (9.8 V of its 10 V) is a current beyond
        // 9.8 times the sensitivity.
        const float limit = 9.8f * c.sensitivity;
        const bool atLimit = std::any_of(kept.begin(), kept.end(), [&](float y) { return std::fabs(y) > limit; });
        if (c.sensitivity < 1e-4f) {
            EXPECT_TRUE(atLimit);
        }
        EXPECT_EQ(doc->DataOverflowed(), atLimit) << kept.size() << " of " << clean.size() << " points kept";
        EXPECT_EQ(doc->m_strNote.find(NoteMarks::kOverflowLead) != std::string::npos, atLimit) << doc->m_strNote;
        CloseLinkPort();
    }
}

// The engine's record of the marks: readings at the limit at some points on either channel,
// then the points from `kept` on left out.
TEST_F(RunFixture, OverflowMarksGoWithThePointsLeftOut) {
    struct Reading {
        int point;
        bool second;
    };
    struct MarkCase {
        std::vector<Reading> atLimit;
        int kept;
        bool first, second;
    };
    const MarkCase cases[] = {
        {{}, 10, false, false},
        {{{12, false}}, 10, false, false},                           // only a point left out
        {{{9, false}}, 10, true, false},                             // the last point kept
        {{{10, false}}, 10, false, false},                           // the first point left out
        {{{3, false}, {12, false}}, 10, true, false},                // a kept one among them
        {{{12, true}}, 10, false, false},                            // the second channel's
        {{{4, true}, {11, false}}, 10, false, true},                 // each channel on its own
        {{{11, true}, {2, false}}, 10, true, false},
        {{{0, false}, {0, true}}, 0, false, false},                  // nothing kept
    };
    for (const MarkCase& c : cases) {
        auto r = NewEngine();
        for (const Reading& at : c.atLimit) {
            r->PointCount = at.point;
            r->SetOverflow(at.second);
        }
        r->PointCount = c.kept;
        r->KeepOverflowOfKeptPoints();
        EXPECT_EQ(r->Overflow != 0, c.first) << c.atLimit.size() << " readings, " << c.kept << " kept";
        EXPECT_EQ(r->Overflow2 != 0, c.second) << c.atLimit.size() << " readings, " << c.kept << " kept";
    }
    // A mark set without a point to go with stays.
    auto r = NewEngine();
    r->Overflow = 1;
    r->KeepOverflowOfKeptPoints();
    EXPECT_EQ(r->Overflow, 1);
}

}  // namespace
