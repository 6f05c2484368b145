/*
 * Builds the dispatch rows that the 29A and 29C records share, then defines the 29A record's own
 * policy, ladder and checks. AllMoves() lists which record field goes with which dialog member,
 * and MovesOf() picks the list for a technique. ClassesNamed() turns the stems into dialog class
 * names, and Rows() joins names and moves into one row per technique. CParam29A::Policy() runs
 * that chain once and keeps the result. In kPipeline the pulse timing rules are listed after the
 * grids, so they work on values already on the grid and may move them off it again.
 */
#include "series/Param29A.h"

#include <deque>
#include <string>

#include "catalogue/TechniqueId.h"
#include "series/SharedFieldChecks.h"
#include "series/SeriesRecordTexts.h"
#include "series/SeriesRecordMoves.h"
#include "series/SeriesMoveTables.h"
#include "catalogue/TechniqueSets.h"

namespace {

using P = CParam29A;
using T = ParamConv;

namespace Id = TechniqueId;

// Restricts moves to the class at index 1, which is the second-variant dialog. The list is taken
// by value, so the caller's own moves keep their setting.
std::vector<RecordMove> OnlySecond(std::vector<RecordMove> moves) {
    for (RecordMove& m : moves) m.onlyClass = 1;
    return moves;
}

struct Moves {
    std::vector<RecordMove> cv, lsv, scv, ca, cc, dpv, npv, swv, acv, it, dpa, tpa, ddpa, dnpv,
        ocpt, ssf, step;
};

const Moves& AllMoves() {
    struct Make : SeriesMoveNames {
        Moves operator()() const {
            Moves x;
            const RecordMove period = Mv("m_fStepPeriod", "m_fPulsePeriod");
            const RecordMove run = Mv("m_fRunTime", "m_fRunningTime");
            // Shared by the techniques whose Electrode 2 flag is called m_bE2Scan in the dialog.
            // CA builds its own list because its dialog names the flag m_bE2Step.
            const std::vector<RecordMove> e2 = SecondElectrode("m_bE2Scan");
            // In the i-t dialogs the run time is m_fRunningTime in the first variant and
            // m_fSamplingTime in the second. Both moves use the record's m_fRunTime, so each must
            // be tied to its own class.
            RecordMove runFirst = run;
            runFirst.onlyClass = 0;
            // clang-format off
            const std::vector<RecordMove> cvRadio = OnlySecond({Mv("m_bElectrode2On", "m_bE2ConstantE"), Mv("m_bElectrode2Scan", "m_bE2Scan"), Mv("m_bElectrode2DiffScan", "m_bE2DiffScan"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_fDifferentialE", "m_fDifferentialE"), Mv("m_iSensitivity2", "m_iE2Sensitivity")});
            // The Electrode 2 radio moves apply to the second form only. The polarity is a float
            // in the record and an integer in the dialog, hence the truncation.
            x.cv = Cat({{init, high, low, rate, segs("m_iSweepSegments"), si, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate), Mv("m_bScanCompleteCycles", "m_bScanCompleteCycles")}, cvRadio});
            x.lsv = Cat({{init, fin, rate, si, quiet, sens}, e2});
            x.scv = Cat({{init, fin, incr, segs("m_iSweepSegments"), sampling, Mv("m_fStepPeriod", "m_fStepPeriod"), quiet, sens}, e2});
            x.ca = Cat({{init, high, low, segs("m_iNumberOfSteps"), si, width, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", T::Truncate)}, SecondElectrode("m_bE2Step")});
            x.cc = {init, fin, segs("m_iNumberOfSteps"), si, width, quiet, sens};
            x.dpv = Cat({{init, fin, incr, amp, width, sampling, period, quiet, sens}, e2});
            x.npv = Cat({{init, fin, incr, width, sampling, period, quiet, sens}, e2});
            x.swv = Cat({{init, fin, incr, amp, freq, quiet, sens}, e2});
            // This list serves both AC voltammetries. The record's m_fStepPeriod appears as the
            // sample period here, unlike in the pulse techniques.
            x.acv = {init, fin, incr, amp, freq, Mv("m_fStepPeriod", "m_fSamplePeriod"), quiet, sens, Mv("m_bAutoSensitivityScale", "m_bAutoSensitivityScale")};
            x.it = Cat({{init, si, runFirst, quiet, sens, scales}, OnlySecond({Mv("m_fRunTime", "m_fSamplingTime")}), SecondCurrent()});
            x.dpa = Cat({{Mv("m_fInitE", "m_fInitialE")}, DpaTables("m_fStepE"), {run, quiet, sens, scales}});
            x.tpa = Cat({Arr("m_fStepE", "m_fPotentialE", 3), Arr("m_fStepTime", "m_fDuration", 3), {incr, init, fin, run, quiet, sens, scales}});
            x.ddpa = Cat({DdpaTables("m_fStepE"), {init, run, quiet, sens, scales}});
            x.dnpv = Cat({{init, fin, incr, amp, width, Mv("m_f2ndPulseWidth", "m_f2ndPulseWidth"), sampling, period, quiet, sens}, e2});
            // The record has no separate limit fields for this technique: the two potential limits
            // travel in m_fHighE and m_fLowE.
            x.ocpt = {Mv("m_fRunTime", "m_fRunTime"), si, Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")};
            // Two intervals are needed here, so the sweep interval uses m_fSampleInterval and the
            // step interval borrows m_fRunTime.
            x.ssf = Cat({SweepTable(), Arr("m_fStepE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {init, Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI"), quiet, sens}});
            // The record holds twelve steps in four arrays of six: potentials in m_fStepE and
            // m_fSweepInitE, times in m_fStepTime and m_fSweepFinalE. The order of these four
            // blocks matters to the loop below, which finds moves by position.
            x.step = Cat({Arr("m_fStepE", "m_fStepE", 6), Arr("m_fSweepInitE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), Arr("m_fSweepFinalE", "m_fStepTime", 6), {init, Mv("m_fNumberOfCycles", "m_iNumberOfCycles", T::Truncate), si, quiet, sens}});
            // clang-format on
            // Steps 7..12 sit in the second halves of the dialog's twelve-entry arrays.
            for (int k = 0; k < 6; ++k) {
                // Moves 6 to 11 are the m_fSweepInitE block and 18 to 23 the m_fSweepFinalE block.
                // For k = 0, record element 0 of m_fSweepInitE is paired with dialog element 6 of
                // m_fStepE. Without this shift, steps 7 to 12 would share dialog entries with
                // steps 1 to 6.
                x.step[size_t(6 + k)].memberElement = 6 + k;
                x.step[size_t(18 + k)].memberElement = 6 + k;
            }
            return x;
        }
    };
    static const Moves m = Make()();
    return m;
}

// The classes that do not follow the family's naming.
const Series29A::RowClasses kNamed[] = {
    {Id::Dnpv, "CDnpv29A", "CDnpv292A"},
    {Id::Ocpt, "COcpt29", nullptr},
    {Id::SweepStep, "CSsf", nullptr},
};

// Returns a reference into the static tables, so it stays valid after the call.
const std::vector<RecordMove>& MovesOf(int id) {
    const Moves& m = AllMoves();
    switch (id) {
        case Id::Cv:
            return m.cv;
        case Id::Lsv:
            return m.lsv;
        case Id::Staircase:
            return m.scv;
        case Id::Ca:
            return m.ca;
        case Id::Cc:
            return m.cc;
        case Id::Dpv:
            return m.dpv;
        case Id::Npv:
            return m.npv;
        case Id::Swv:
            return m.swv;
        case Id::Acv:
        case Id::SecondHarmonicAcv:
            return m.acv;
        case Id::AmperometricIt:
            return m.it;
        case Id::Dpa:
            return m.dpa;
        case Id::Tpa:
            return m.tpa;
        case Id::Ddpa:
            return m.ddpa;
        case Id::Dnpv:
            return m.dnpv;
        case Id::Ocpt:
            return m.ocpt;
        case Id::SweepStep:
            return m.ssf;
        // Multi-step has no case of its own and arrives here, as would an id not listed above. A
        // technique added to kStems therefore needs a case unless it uses the multi-step moves.
        default:
            return m.step;
    }
}

}  // namespace

namespace Series29A {

// The rows' dialog stems, and whether a row has a second-variant dialog.
struct Stem {
    int id;
    const char* stem;
    // When false, the second class name is left null and the row is not chosen by variant.
    bool second;
};
// clang-format off
const Stem kStems[] = {
    {Id::Cv, "CCv", true},     {Id::Lsv, "CLsv", true},   {Id::Staircase, "CScv", true},
    {Id::Ca, "CCa", true},     {Id::Cc, "CCc", false},    {Id::Dpv, "CDpv", true},
    {Id::Npv, "CNpv", true},   {Id::Swv, "CSwv", true},   {Id::Acv, "CAcv", false},
    {Id::SecondHarmonicAcv, "CShacv", false},             {Id::AmperometricIt, "CIt", true},
    {Id::Dpa, "CDpa", false},  {Id::Tpa, "CTpa", false},  {Id::Ddpa, "CDdpa", false},
    {Id::Dnpv, "CDnpv", true}, {Id::Ocpt, "COcpt", false}, {Id::SweepStep, "CSsf", false},
    {Id::MultiStep, "CStep", false},
};
// clang-format on

std::vector<RowClasses> ClassesNamed(const char* first, const char* second,
                                     std::span<const RowClasses> named) {
    // A deque leaves existing strings in place when it grows at the end, so the c_str() pointers
    // handed out earlier remain valid. A vector could move its strings and break them. Each call
    // adds more names, so callers keep the finished rows in a static.
    static std::deque<std::string> names;  // the built names live as long as the tables
    std::vector<RowClasses> out;
    for (const Stem& s : kStems) {
        // With the endings "29A" and "2902A", the stem CCv gives CCv29A and CCv2902A, while CAcv
        // gives CAcv29A and a null second class.
        RowClasses c{s.id, names.emplace_back(std::string(s.stem) + first).c_str(),
                     s.second ? names.emplace_back(std::string(s.stem) + second).c_str() : nullptr};
        // A named entry replaces both built names, including a null second one. DNPV thus gets
        // CDnpv292A where the rule would have built CDnpv2902A. An entry whose id has no stem has
        // no effect.
        for (const RowClasses& n : named) {
            if (n.id == s.id) c = n;
        }
        out.push_back(c);
    }
    return out;
}

// Produces rows in the order of the given classes. The hook is a parameter because it is
// instantiated for a record type, while the moves refer to fields by name and suit both records.
std::vector<RecordDispatchRow> Rows(std::span<const RowClasses> classes, RecordHook itAfter) {
    std::vector<RecordDispatchRow> rows;
    for (const RowClasses& c : classes) {
        RecordDispatchRow row{
            .ids = {c.id}, .classes = {c.first, c.second}, .moves = MovesOf(c.id)};
        // Only rows with two dialogs are switched by variant; the others keep the default
        // selection.
        if (c.second) row.by = ClassBy::Variant;
        if (c.id == Id::AmperometricIt) {
            row.after = itAfter;
            row.afterName = "ItSecondInterval";
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace Series29A

namespace {

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace Series29A;

// clang-format off
const CheckStep kPipeline[] = {
    QEL_SERIES_WINDOW_STEPS,
    {.techs = Techs({Id::Cv, Id::Lsv}),                        .rule = CvLsvPulseWidth<P>},
    {.techs = TechniqueSets::kStaircaseIncrement,                            .rule = Series29A::ScvIncrement<P>},
    {.techs = Techs({Id::Ca, Id::Cc}),                         .rule = RecordSteps::PulseWidthChain},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv, Id::Dnpv}),            .rule = Series29A::PulseGrids<P>},
    {.techs = Techs({Id::Acv, Id::SecondHarmonicAcv}),                     .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
    {.techs = Techs({Id::AmperometricIt}),                             .rule = SharedFieldChecks::ItRunTime<P>},
    {.techs = Techs({Id::Tpa}),                            .rule = Series29A::TpaPolarity<P>},
    {.techs = TechniqueSets::kSamplingWithinPeriod,                            .rule = ScvSampling},
    {.techs = Techs({Id::Dpv, Id::Npv}),                       .rule = Series29A::PulseTiming<P>},
    {.techs = Techs({Id::Dnpv}),                           .rule = Series29A::DnpvTiming<P>},
    {.techs = Techs({Id::MultiStep}),                           .rule = StepPoints<P>},
};
// clang-format on

}  // namespace

const RecordScale& Series29AScale() {
    // Nine decades from exponent 2. With the half rule, 5.002e-6 still reaches the 1e-5 entry
    // because it lies above 5e-6.
    static const RecordScale s = DecadeScale(2, 9, SnapRule::Half);
    return s;
}

const RecordPolicy& CParam29A::Policy() {
    // Must come before policy, which is initialized from it. Both are built on the first call and
    // then reused.
    static const std::vector<RecordDispatchRow> rows =
        Series29A::Rows(Series29A::ClassesNamed("29A", "2902A", kNamed), Series29A::ItSecondInterval<P>);
    static const RecordPolicy policy = {.rows = rows,
                                        .scale = &Series29AScale(),
                                        .scale2 = &Series29AScale(),
                                        .check = CheckOf<CParam29A>};
    return policy;
}

// Both channels snap on the same ladder, each into its own sensitivity value.
QEL_SERIES_TWO_SNAPS(CParam29A, Series29AScale(), false, m_fSensitivityValue, Series29AScale(), m_fSensitivityValue2)
QEL_SERIES_WARNINGS(CParam29A, SeriesText::kWarnings29A)

QEL_SERIES_RECORD_DEFINE(CParam29A, kPipeline, WarnOf<P>)
