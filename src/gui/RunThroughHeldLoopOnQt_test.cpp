// A menu held open, or a modal box, in the middle of a run holds the run's loop (the box's own
// loop runs inside the run's pump) while the instrument goes on: a fast CV streams its points,
// an impedance scan waits for its next frequency. The CV's stop still goes out at its planned
// end, from the box's or the menu's own loop, so the cell is not swept on while the window is
// held; once the menu or the box closes, the run takes every point and ends without a word. On
// the program's clock, 30 s held each time, at points of the run from its first readings to its
// last.
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "RandlesCell.h"
#include "app/AppIds.h"
#include "gui/EventPump.h"
#include "gui/testing/ImpedanceScanSetup.h"
#include "gui/testing/InstrumentWindowBed.h"
#include "platform/Clock.h"

namespace {

enum class Hold { Menu, ModalBox };
const char* HoldName(Hold h) { return h == Hold::Menu ? "a menu" : "a modal box"; }

constexpr uint32_t kHeldMs = 30000;
// The program's clock moves on this much a real millisecond while the loop is held: the held
// duty's timer, every kHeldDutyIntervalMs of real time, sees the time pass in steps of about
// kHeldDutyIntervalMs x kTickMs.
constexpr uint32_t kTickMs = 50;
constexpr uint32_t kDutyLagMs = (kHeldDutyIntervalMs + 5) * kTickMs;

// Where the loop is held: at the run's first pumps, through its middle, and at its last; or,
// `few`, at its first, middle and last only (a scan whose frequencies each take a while of the
// held clock: every extra hold is a whole scan more of a slow test).
std::vector<int> HoldPoints(int pumps, bool few) {
    std::vector<int> at;
    const std::vector<int> points =
        few ? std::vector<int>{1, pumps / 2, pumps - 10}
            : std::vector<int>{1, 10, 100, 1000, 10000, pumps / 2, pumps - 10};
    for (int k : points)
        if (k >= 1 && k < pumps && (at.empty() || k > at.back())) at.push_back(k);
    return at;
}

// The instrument answers in process, on the program's clock.
class RunThroughHeldLoopOnQt : public InstrumentWindowBed {
protected:
    RunThroughHeldLoopOnQt() : InstrumentWindowBed(false) {}
    void SetUp() override {
        InstrumentWindowBed::SetUp();
        MakeInstrument();
        ServeInProcess();
    }

    // Holds the loop with `hold` while the clock moves on by kHeldMs, kTickMs at a time on a
    // real millisecond each, so that the held duty's timer fires inside the menu's or box's own
    // loop as the time passes; returns the time held.
    static uint32_t HoldLoop(Hold hold, VirtualClock& clock) {
        const uint32_t opened = GetTickCount();
        QMenu menu;
        QDialog box;
        auto close = [&] {
            if (hold == Hold::Menu)
                menu.close();
            else
                box.accept();
        };
        QTimer ticks;
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            if (GetTickCount() - opened >= kHeldMs) {
                ticks.stop();
                close();
                return;
            }
            clock.Advance(kTickMs);
        });
        ticks.start();
        if (hold == Hold::Menu) {
            menu.addAction(QStringLiteral("Graph Options..."));
            menu.exec(QPoint(20, 20));
        } else {
            box.setWindowTitle(QStringLiteral("Information"));
            box.exec();
        }
        return GetTickCount() - opened;
    }

    struct HeldRun {
        int pumps = 0;       // pumps of the run
        uint32_t heldMs = 0; // time the loop was held
    };
    // Run Experiment from the menu with the loop held at the run's `holdAt`-th pump (none when
    // 0); the events pumped until the run is over.
    HeldRun RunHeld(CEcDoc& doc, Hold hold, int holdAt) {
        VirtualClockOnQt virtualTime;
        VirtualClock& clock = virtualTime.clock;
        HeldRun r;
        SetPumpHook([&] {
            if (doc.m_bRunStarted && doc.m_bRunning && ++r.pumps == holdAt) r.heldMs = HoldLoop(hold, clock);
            PumpProgramEvents();
        });
        win->Dispatch(AppIds::ID_CONTROL_RUNEXPERIMENT);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 120000 && !(!doc.m_bRunning && doc.m_bAutoRange))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        Settle();
        EXPECT_FALSE(doc.m_bRunning);
        return r;
    }
    void ExpectEndedWithoutAWord(const CEcDoc& doc) {
        for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;
        ui->boxes.clear();
        EXPECT_EQ(doc.m_bRunFailed, 0);
        EXPECT_EQ(doc.m_bRunStopped, 0);
    }
    // A plain run, then the loop held by a menu and by a modal box at each of its hold points:
    // every run ends without a word and passes `check`, the plain one too.
    template <class Check>
    void RunHeldEverywhere(CEcDoc& doc, Check check, bool fewHolds = false) {
        const HeldRun plain = RunHeld(doc, Hold::Menu, 0);
        ExpectEndedWithoutAWord(doc);
        check();
        for (Hold hold : {Hold::Menu, Hold::ModalBox}) {
            for (int at : HoldPoints(plain.pumps, fewHolds)) {
                SCOPED_TRACE(std::string(HoldName(hold)) + " at pump " + std::to_string(at));
                const HeldRun r = RunHeld(doc, hold, at);
                EXPECT_GE(r.heldMs, kHeldMs);
                ExpectEndedWithoutAWord(doc);
                check();
            }
        }
    }
};


// A CV at 1 kHz (1200 points): every point, one sample interval after the other.
TEST_F(RunThroughHeldLoopOnQt, AFastCvKeepsEveryPoint) {
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    SetShortCv(doc->NextRunParams(SetupWriter::TestBed), 0.3f);
    // 1.2 s planned: at most 2 % and half a second more of readings, and what the duty's timer
    // may lag on the held clock, where a 30 s hold would have let the instrument send 30,000.
    size_t readingsBefore = cell->Samples().size();
    RunHeldEverywhere(*doc, [&] {
        ExpectWholeShortCv(*doc, 0.3f);
        const size_t sent = cell->Samples().size() - readingsBefore;
        EXPECT_LE(sent, size_t(1200 * 1.02 + 500 + kDutyLagMs + 10));
        readingsBefore = cell->Samples().size();
    });
}

// A.C. impedance, 100 kHz to 10 Hz at six a decade (25 points) on the Randles cell: every
// frequency, each impedance the circuit's.
TEST_F(RunThroughHeldLoopOnQt, AnImpedanceScanKeepsEveryPoint) {
    const emu::RandlesParams cellParams;
    cell->UseRandles(cellParams);
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    SetImpedanceScan(*doc, 100000, 10, 1);
    RunHeldEverywhere(*doc, [&] {
        const int n = 25;
        ASSERT_EQ(doc->m_data.PointCount, n);
        for (int i = 0; i < n; ++i) {
            const double f = doc->AcqX()[i];
            const std::complex<double> jwc(0, 2 * M_PI * f * cellParams.cdl);
            const std::complex<double> want = cellParams.rs + 1.0 / (jwc + 1.0 / cellParams.rct);
            const std::complex<double> got(doc->AcqY()[i], doc->AcqY()[n + i]);
            EXPECT_LE(std::abs(got - want), 0.01 * std::abs(want)) << "f " << f;
        }
    }, true);
}

}  // namespace
