// The boxes a user can open while a run is on, each held open for a while during a run of each
// technique family: the box's own event loop holds the run's loop, so the instrument's stop at
// the planned end must go out from the box's loop. Checked on the instrument's own record (its
// frame log and the readings it took) and on the points kept: the stop within the plan's margin,
// and exactly the points of the same run made with no box at all. On the program's clock.
#include <QEventLoop>
#include <QMdiArea>
#include <QTimer>
#include <algorithm>
#include <complex>
#include <functional>
#include <optional>
#include <cstdlib>
#include <string>
#include <vector>

#include "RandlesCell.h"
#include "app/AppIds.h"
#include "catalogue/TechniqueId.h"
#include "gui/EventPump.h"
#include "gui/QtChildWindow.h"
#include "gui/QtMainWindow.h"
#include "gui/testing/ImpedanceScanSetup.h"
#include "gui/testing/InstrumentWindowBed.h"
#include "platform/Clock.h"
#include "platform/Commands.h"

namespace {

using namespace AppIds;

// The program's clock moves on this much a real millisecond while a box is held; the held
// duty's timer, every kHeldDutyIntervalMs of real time, sees it pass in steps of about
// kHeldDutyIntervalMs x kTickMs.
constexpr uint32_t kTickMs = 10;
constexpr double kDutyLagS = (kHeldDutyIntervalMs + 5) * kTickMs / 1000.0;
// The margin the program gives the planned end: 2 % and half a second.
constexpr double kMarginShare = 0.02, kMarginS = 0.5;

// A Ui whose first box, once armed, is held open: its own event loop runs (the front end's
// timers fire in it) while the program's clock moves on `holdMs` (real time when there is no
// virtual clock), then it is cancelled; `beforeClose` is called just before.
class HoldingUi : public ScriptedUi {
public:
    VirtualClock* clock = nullptr;
    std::function<void()> beforeClose;
    uint32_t holdMs = 0;  // armed while non-zero
    int held = 0;
    std::string what;  // the box held

    int DoModal(Dialog& d) override {
        if (Hold("dialog " + d.Caption())) QueueDialogResult(d.Caption(), IDCANCEL);
        return ScriptedUi::DoModal(d);
    }
    int MessageBox(const std::string& text, const std::string& caption, int type) override {
        if (Hold("box " + text) && (type & 0xF) != MB_OK) QueueAnswer((type & 0xF) == MB_YESNO ? IDNO : IDCANCEL);
        return ScriptedUi::MessageBox(text, caption, type);
    }
    bool ChooseFont(LogFont& font, uint32_t& color, int& pointTenths) override {
        if (Hold("font chooser")) QueueFont({});
        return ScriptedUi::ChooseFont(font, color, pointTenths);
    }
    bool ChooseColor(uint32_t& color, uint32_t custom[16]) override {
        if (Hold("colour chooser")) QueueColor({});
        return ScriptedUi::ChooseColor(color, custom);
    }
    FileAnswer ChooseFileToSave(const FileChoice& choice) override {
        if (Hold("file chooser " + choice.title)) QueueFileSave({});
        return ScriptedUi::ChooseFileToSave(choice);
    }
    FileAnswer ChooseFileToOpen(const FileChoice& choice) override {
        if (Hold("file chooser " + choice.title)) QueueFileOpen({});
        return ScriptedUi::ChooseFileToOpen(choice);
    }
    // A notice waits for nobody: the loop goes on beside it.
    void ShowNotice(const std::string& text, const std::string& caption, int type) override {
        const uint32_t armed = holdMs;
        holdMs = 0;
        ScriptedUi::ShowNotice(text, caption, type);
        holdMs = armed;
    }

private:
    bool Hold(const std::string& box) {
        if (!holdMs) return false;
        const uint32_t ms = holdMs, opened = GetTickCount();
        holdMs = 0;
        ++held;
        what = box;
        QEventLoop loop;
        QTimer ticks;
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const uint32_t gone = GetTickCount() - opened;
            if (gone >= ms) {
                ticks.stop();
                if (beforeClose) beforeClose();
                loop.quit();
                return;
            }
            if (clock) clock->Advance(std::min(kTickMs, ms - gone));
        });
        ticks.start();
        loop.exec();
        return true;
    }
};

// Where the box is opened from: the running window, or the other one, brought to the front.
enum class From { Running, Other };

struct BoxRow {
    const char* name;
    From from;
    int command;
};

// What stays offered while a run is on and opens a box: in the running window, Help; in the
// other window, which holds data, its graph settings, its setup and its data commands (only
// the instrument's commands are greyed there). The run's own messages are notices, which wait
// for nobody.
const BoxRow kBoxes[] = {
    {"Help > About", From::Running, ID_APP_ABOUT},
    {"Graph Options", From::Other, ID_GRAPHICS_GRAPHOPTIONS},
    {"Color and Legend", From::Other, ID_GRAPHICS_COLORANDLEGEND},
    {"Font", From::Other, ID_GRAPHICS_FONT},
    {"Peak Definition", From::Other, ID_GRAPHICS_PEAKDEFINITION},
    {"Setup > Technique", From::Other, ID_SETUP_TECHNIQUE},
    {"Setup > Parameters", From::Other, ID_SETUP_PARAMETERS},
    {"Smooth", From::Other, ID_DATAPROC_SMOOTH},
    {"Save As", From::Other, ID_FILE_SAVE_AS},
    {"Data Listing", From::Other, ID_VIEW_DATALISTING},
    {"Data Information", From::Other, ID_VIEW_DATAINFORMATION},
    {"Math Operation", From::Other, ID_DATAPROC_MATHOPERATION},
    {"Text File Format", From::Other, ID_FILE_TEXTFILEFORMAT},
    {"Print Multiple Files", From::Other, ID_FILE_PRINTMULTIPLEFILES},
    {"Convert to Text", From::Other, ID_FILE_CONVERTTOTEXT},
    {"Derivatives", From::Other, ID_DATAPROC_DERIVATIVES},
    {"Background Subtraction", From::Other, ID_DATAPROC_BACKGROUNDSUBTRACTION},
    {"Calibration Curve", From::Other, ID_ANALYSIS_CALIBRATIONCURVE},
    {"Data File Report", From::Other, ID_ANALYSIS_DATAFILEREPORT},
    {"Semilog Plot", From::Other, ID_GRAPHICS_SEMILOGPLOT},
    {"Time Dependence", From::Other, ID_ANALYSIS_TIMEDEPENDENCE},
};

// A run of a second or two of each family: a live sweep and an open-circuit record, whose stop
// the host sends at the planned end; steps, which the instrument ends itself; and an impedance
// scan, which the host drives frequency by frequency.
enum class Family { Cv, Ca, Ocpt, Impedance };
const Family kFamilies[] = {Family::Cv, Family::Ca, Family::Ocpt, Family::Impedance};
const char* FamilyName(Family f) {
    switch (f) {
    case Family::Cv: return "CV";
    case Family::Ca: return "CA";
    case Family::Ocpt: return "OCPT";
    case Family::Impedance: return "impedance";
    }
    return "";
}
// The run's command frame and its planned length (s); 0 where the host sends no stop.
int RunCommandOf(Family f) { return f == Family::Cv ? 13 : f == Family::Ocpt ? 26 : 0; }
double PlannedSeconds(Family f) {
    switch (f) {
    case Family::Cv: return 1.2;  // 0.3 V down to -0.3 V and back at 1 V/s
    case Family::Ca: return 1.0;  // two steps of 0.5 s
    case Family::Ocpt: return 2.0;
    case Family::Impedance: return 0;
    }
    return 0;
}

const uint32_t kHeldSeconds[] = {30, 1, 12, 2, 5, 3};

class RunBoxHeldOnQt : public InstrumentWindowBed {
protected:
    // onPty: the instrument behind a pseudo-terminal on real time; else in process on the
    // program's clock.
    explicit RunBoxHeldOnQt(bool onPty = false) : InstrumentWindowBed(onPty), onPty_(onPty) {}
    void SetUp() override {
        InstrumentWindowBed::SetUp();
        if (IsSkipped()) return;
        ui.reset();
        ui = std::make_unique<HoldingUi>();
        MakeInstrument();
        if (onPty_)
            ASSERT_EQ(ServeOnPty(), 1);
        else
            ServeInProcess();
    }
    HoldingUi& Holding() { return static_cast<HoldingUi&>(*ui); }

    void Activate(CEcDoc* doc) {
        for (QtChildWindow* c : win->Children())
            if (&c->Document() == doc) c->mdiArea()->setActiveSubWindow(c);
        ASSERT_EQ(win->ActiveDocument(), doc);
    }
    bool OfferedNow(int id) {
        CommandState s;
        win->Route().QueryState(id, s);
        return s.enabled;
    }

    void SetUpRun(CEcDoc& doc, Family f) {
        EcParamBlock& s = doc.NextRunParams(SetupWriter::TestBed);
        switch (f) {
        case Family::Cv:
            SelectTechnique(doc, TechniqueId::Cv);
            doc.SetDefaultParameters();
            SetShortCv(s, 0.3f);
            break;
        case Family::Ca:
            SelectTechnique(doc, TechniqueId::Ca);
            doc.SetDefaultParameters();
            s.InitE = 0, s.HighE = 0.2f, s.LowE = -0.2f, s.InitPN = 1;
            Disp::Segments(s) = 2, s.PulseWidth = 0.5f, s.SampleInterval = 0.002f, s.QuietTime = 0;
            s.Sensitivity = 1e-4f, s.SensitivityIndex = 3;
            break;
        case Family::Ocpt:
            SelectTechnique(doc, TechniqueId::Ocpt);
            doc.SetDefaultParameters();
            Disp::RunDuration(s) = float(PlannedSeconds(f)), s.SampleInterval2 = 0.01f, s.QuietTime = 0;
            break;
        case Family::Impedance: SetImpedanceScan(doc, 100000, 10, 0); break;
        }
    }

    // What the instrument and the document show of one run.
    struct Seen {
        int points = 0;
        size_t readings = 0;       // taken by the instrument during the run
        double stopAfterS = -1;    // its first stop after the run's command, or -1
        bool cellOn = false;
        std::vector<std::string> boxes;  // boxes shown other than the one held
        size_t logged = 0;               // entries of the instrument's log
    };
    // Run Experiment in `running`; once the instrument's log holds `holdAt` entries (a third of
    // the plain run's: the readings are coming) the row's box is opened and held `heldS`
    // seconds (none when `box` is null).
    Seen Run(CEcDoc& running, CEcDoc& other, Family f, const BoxRow* box, uint32_t heldS, size_t holdAt = 0) {
        std::optional<VirtualClockOnQt> virtualTime;
        if (!onPty_) virtualTime.emplace();
        Holding().clock = virtualTime ? &virtualTime->clock : nullptr;
        inst->Log().Clear();
        const size_t before = cell->Samples().size();
        const size_t boxesBefore = ui->boxes.size();
        bool opened = false;
        SetPumpHook([&] {
            PumpProgramEvents();
            if (!box || opened || !running.m_bRunning || inst->Log().Size() < holdAt) return;
            opened = true;
            if (box->from == From::Other) Activate(&other);
            if (!OfferedNow(box->command)) ADD_FAILURE() << box->name << " is not offered during the run";
            Holding().holdMs = heldS * 1000;
            win->Dispatch(box->command);
            Holding().holdMs = 0;
            if (box->from == From::Other) Activate(&running);
        });
        win->Dispatch(ID_CONTROL_RUNEXPERIMENT);
        ProcessEventsWhile([&] { return running.m_bRunning != 0; }, 120000);
        InstallQtPump();
        EXPECT_FALSE(running.m_bRunning);
        Seen seen;
        seen.points = running.m_data.PointCount;
        seen.readings = cell->Samples().size() - before;
        seen.cellOn = fe->Decode().cellOn;
        seen.logged = inst->Log().Size();
        const int command = RunCommandOf(f);
        int64_t startUs = -1;
        for (const emu::LogEntry& e : inst->Log().Entries()) {
            if (e.kind == emu::LogEntry::Kind::Frame && e.command == command && startUs < 0) startUs = int64_t(e.timeUs);
            if (e.kind == emu::LogEntry::Kind::Control && e.byte == 27 && startUs >= 0 && seen.stopAfterS < 0)
                seen.stopAfterS = double(int64_t(e.timeUs) - startUs) / 1e6;
        }
        for (size_t k = boxesBefore; k < ui->boxes.size(); ++k)
            if (!(Holding().held && Holding().what == "box " + ui->boxes[k].text)) seen.boxes.push_back(ui->boxes[k].text);
        return seen;
    }

    // The run of `f` with the box of `row` held `heldS` seconds, against the same run with none.
    void Case(CEcDoc& running, CEcDoc& other, Family f, const BoxRow& row, uint32_t heldS, const Seen& plain) {
        SCOPED_TRACE(std::string(row.name) + " held " + std::to_string(heldS) + " s during a " + FamilyName(f) + " run");
        Holding().held = 0;
        const Seen seen = Run(running, other, f, &row, heldS, plain.logged / 3);
        EXPECT_EQ(Holding().held, 1) << "no box was opened";
        for (const std::string& t : seen.boxes) ADD_FAILURE() << "box: " << t;
        EXPECT_EQ(running.m_bRunFailed, 0);
        EXPECT_EQ(running.m_bRunStopped, 0);
        EXPECT_FALSE(seen.cellOn) << "the cell is left on";
        // Neither the hold nor the box's closing adds or loses a point.
        EXPECT_EQ(seen.points, plain.points);
        const double planned = PlannedSeconds(f);
        if (RunCommandOf(f)) {
            // The stop at the planned end, within its margin and the duty timer's step.
            const double due = planned * (1 + kMarginShare) + kMarginS + kDutyLagS;
            EXPECT_GE(seen.stopAfterS, 0) << "no stop reached the instrument";
            EXPECT_LE(seen.stopAfterS, due) << "the stop came " << seen.stopAfterS << " s after the run began";
            // And no reading more than that margin lets through.
            const double perSecond = double(plain.points) / planned;
            EXPECT_LE(double(seen.readings), plain.points + perSecond * (planned * kMarginShare + kMarginS + kDutyLagS) + 2);
        } else if (f == Family::Ca) {
            // The instrument ends the steps itself: as many readings as without the box.
            EXPECT_EQ(seen.readings, plain.readings);
        } else {
            // The scan waited at its next frequency: every one measured as without the box.
            ExpectRandlesScan(running);
        }
    }
    // The 25 frequencies of the scan, each impedance the circuit's.
    static void ExpectRandlesScan(CEcDoc& doc) {
        const emu::RandlesParams p;
        ASSERT_EQ(doc.m_data.PointCount, 25);
        for (int i = 0; i < 25; ++i) {
            const double hz = doc.AcqX()[i];
            const std::complex<double> want = p.rs + 1.0 / (std::complex<double>(0, 2 * M_PI * hz * p.cdl) + 1.0 / p.rct);
            const std::complex<double> got(doc.AcqY()[i], doc.AcqY()[25 + i]);
            EXPECT_LE(std::abs(got - want), 0.01 * std::abs(want)) << hz << " Hz";
        }
    }

private:
    bool onPty_;
};

TEST_F(RunBoxHeldOnQt, TheStopGoesOutAtThePlannedEndWhateverBoxIsHeld) {
    cell->UseRandles(emu::RandlesParams());
    Start();
    win->show();
    Settle();
    CEcDoc* other = win->ActiveDocument();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(TriggerMenuCommand(ID_FILE_NEW));
    Settle();
    CEcDoc* running = win->ActiveDocument();
    ASSERT_NE(running, other);
    // The other window holds a run's data, so that its data commands are offered.
    SetUpRun(*other, Family::Cv);
    Activate(other);
    Run(*other, *running, Family::Cv, nullptr, 0);
    ASSERT_GT(other->m_data.PointCount, 0);
    Activate(running);

    // The suite walks each box once, the families in turn beside them; QEL_WIDE_TABLES=1 every
    // box with every family at four holds from 1 to 30 s.
    const bool wide = std::getenv("QEL_WIDE_TABLES") != nullptr;
    const size_t nBoxes = std::size(kBoxes), nFamilies = std::size(kFamilies);
    static_assert(std::size(kBoxes) >= std::size(kFamilies));
    for (size_t fi = 0; fi < nFamilies; ++fi) {
        const Family f = kFamilies[fi];
        SetUpRun(*running, f);
        const Seen plain = Run(*running, *other, f, nullptr, 0);
        SCOPED_TRACE(std::string("a ") + FamilyName(f) + " run");
        for (const std::string& t : plain.boxes) ADD_FAILURE() << "box: " << t;
        EXPECT_FALSE(plain.cellOn);
        if (f == Family::Cv) ExpectWholeShortCv(*running, 0.3f);
        if (f == Family::Impedance) {
            ExpectRandlesScan(*running);
        } else {
            // Every point of the plan: the steps' and the record's at the plan's interval, to
            // its end; the sweep's a millivolt apart.
            EXPECT_NEAR(plain.points, PlannedSeconds(f) * (f == Family::Ocpt ? 100 : 1000), 10);
            if (f != Family::Cv) {
                EXPECT_NEAR(running->AcqX()[plain.points - 1], PlannedSeconds(f), 0.02);
            }
        }
        for (size_t bi = 0; bi < nBoxes; ++bi) {
            if (wide) {
                for (uint32_t s : {1u, 5u, 12u, 30u}) Case(*running, *other, f, kBoxes[bi], s, plain);
            } else if (bi % nFamilies == fi) {
                Case(*running, *other, f, kBoxes[bi], kHeldSeconds[bi % std::size(kHeldSeconds)], plain);
            }
        }
    }
}

// The same over a pseudo-terminal on real time, once: Help > About held 3 s from the first
// third of a 1.2 s CV. The instrument has had its stop before the box closes (it is given a
// while to arrive), and the run keeps every point.
class RunBoxHeldOnPty : public RunBoxHeldOnQt {
protected:
    RunBoxHeldOnPty() : RunBoxHeldOnQt(true) {}
};

TEST_F(RunBoxHeldOnPty, AboutHeldThroughAFastCvsPlannedEnd) {
    Start();
    win->show();
    Settle();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    SetUpRun(*doc, Family::Cv);
    const Seen plain = Run(*doc, *doc, Family::Cv, nullptr, 0);
    ExpectWholeShortCv(*doc, 0.3f);
    EXPECT_FALSE(plain.cellOn);
    bool stoppedWhileOpen = false;
    Holding().beforeClose = [&] {
        stoppedWhileOpen = inst->Log().WaitFor(
            [](const std::vector<emu::LogEntry>& entries) {
                bool started = false;
                for (const emu::LogEntry& e : entries) {
                    started = started || (e.kind == emu::LogEntry::Kind::Frame && e.command == RunCommandOf(Family::Cv));
                    if (started && e.kind == emu::LogEntry::Kind::Control && e.byte == 27) return true;
                }
                return false;
            },
            2000);
    };
    const Seen seen = Run(*doc, *doc, Family::Cv, &kBoxes[0], 3, plain.logged / 3);
    Holding().beforeClose = {};
    EXPECT_EQ(Holding().held, 1) << "no box was opened";
    EXPECT_TRUE(stoppedWhileOpen) << "the stop waited for the box to close";
    for (const std::string& t : seen.boxes) ADD_FAILURE() << "box: " << t;
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_EQ(doc->m_bRunStopped, 0);
    EXPECT_FALSE(seen.cellOn);
    EXPECT_EQ(seen.points, plain.points);
    ExpectWholeShortCv(*doc, 0.3f);
}

}  // namespace
