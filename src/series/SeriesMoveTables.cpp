/*
 * Builds the tables that tie record fields to dialog members, and the dispatch rows that tie a
 * technique to its dialog classes. Short builders give the move lists of single techniques;
 * TwoChannelSeriesMoves combines them with common moves into a full set, varied by a
 * TwoChannelForm. NamedRows then turns NamedRow entries, whose spans refer to such move lists,
 * into dispatch rows and composes the class names. Moves marked with onlyClass = 1 belong to the
 * second dialog class, the one NamedRows puts in classes[1]. Field and member names are plain
 * strings here, so the compiler does not catch a misspelt one.
 */
#include "series/SeriesMoveTables.h"

#include <set>
#include <string>

#include "series/SeriesRecordMoves.h"
#include "catalogue/TechniqueId.h"

namespace {

// One field element each (from 0) into a list of members.
std::vector<RecordMove> Spread(const char* field, std::initializer_list<const char*> members) {
    // A member's place in the list is its element number, so inserting or reordering a name shifts
    // which element the later ones use.
    std::vector<RecordMove> v;
    int k = 0;
    for (const char* m : members) v.push_back(Mv(field, m, ParamConv::Plain, k++));
    return v;
}

// How the dialog classes name a technique.
const char* ClassWord(int id) {
    namespace Id = TechniqueId;
    struct Word {
        int id;
        const char* word;
    };
    // The words are parts of class names, so changing one changes the class a row asks for. Both
    // AC voltammetry techniques share "Acv"; their rows have to differ in something else, such as
    // the presets.
    static constexpr Word kWords[] = {
        {Id::Cv, "Cv"},     {Id::Lsv, "Lsv"},   {Id::Ca, "Ca"},
        {Id::Cc, "Cc"},     {Id::Dpv, "Dpv"},   {Id::Npv, "Npv"},
        {Id::Swv, "Swv"},   {Id::Acv, "Acv"},   {Id::SecondHarmonicAcv, "Acv"},
        {Id::FtAcv, "Ftacv"}, {Id::AmperometricIt, "It"}, {Id::Dpa, "Dpa"},
        {Id::Tpa, "Tpa"},   {Id::Ddpa, "Ddpa"}, {Id::Dnpv, "Dnpv"},
        {Id::Ocpt, "Ocpt"}, {Id::SweepStep, "Ssf"}, {Id::MultiStep, "Step"},
        {Id::Be, "Be"},     {Id::Psa, "Psa"},   {Id::Staircase, "Scv"},
        {Id::Tafel, "Tafel"}, {Id::Cp, "Cp"},   {Id::CpCurrentRamp, "Cpcr"},
        {Id::ProbeImage, "Secm"}, {Id::ProbeApproach, "Pac"}, {Id::ProbeScan, "Pxc"},
    };
    for (const Word& w : kWords) {
        if (w.id == id) return w.word;
    }
    // A technique without a word yields a bare "C" plus the series, so its row should bring its
    // own `cls`.
    return "";
}

// The rows keep pointers to the names: each is made once and lives as long as the program.
const char* Interned(std::string name) {
    // A std::set never moves its elements, so a c_str() handed out earlier stays valid when more
    // names are inserted. A name that is already there is not added again; the pointer to the
    // first copy is returned.
    static std::set<std::string> names;
    return names.insert(std::move(name)).first->c_str();
}

}  // namespace

std::vector<RecordMove> DpaTimes() {
    return Spread("m_fStepTime", {"m_fCleaningTime", "m_fPulseT1", "m_fPulseT2"});
}

// Potentials and times run in parallel: element 1 of `potentials` goes to m_fPulseE1 and element 1
// of m_fStepTime to m_fPulseT1.
std::vector<RecordMove> DpaTables(const char* potentials) {
    return Cat({Spread(potentials, {"m_fCleaningE", "m_fPulseE1", "m_fPulseE2"}), DpaTimes()});
}

std::vector<RecordMove> DdpaTables(const char* potentials) {
    // The second cleaning phase sits at element 3, between the pulse pairs, and the times below
    // follow the same order. An entry moved in one list must move in the other.
    return Cat({Spread(potentials, {"m_fCleaningE1", "m_fPulseE1", "m_fPulseE2", "m_fCleaningE2", "m_fPulseE3",
                                    "m_fPulseE4"}),
                Spread("m_fStepTime", {"m_fCleaningTime1", "m_fPulseT1", "m_fPulseT2", "m_fCleaningTime2",
                                       "m_fPulseT3", "m_fPulseT4"})});
}

std::vector<RecordMove> IpadTables(const char* potentials) {
    // Element k of both arrays describes the same phase: element 3 is the hold potential here and
    // the hold time below.
    return Cat({Spread(potentials, {"m_fStartE", "m_fPeakE", "m_fReturnE", "m_fHoldE", "m_fOxdE", "m_fRedE"}),
                Spread("m_fStepTime", {"m_fStartHoldTime", "m_fForwardScanTime", "m_fReverseScanTime",
                                       "m_fHoldTime", "m_fOxdTime", "m_fRedTime"})});
}

std::vector<RecordMove> ElectrodeDpa(const char* cleaning) {
    // The potentials come from single fields here, not from an array as in DpaTables; only the
    // times use the step table.
    return Cat({{Mv("m_fInitE", "m_fInitialE"), Mv(cleaning, "m_fCleaningE"), Mv("m_fHighE", "m_fPulseE1"),
                 Mv("m_fLowE", "m_fPulseE2")},
                DpaTimes(),
                {Mv("m_fRunTime", "m_fRunningTime"), Mv("m_fQuietTime", "m_fQuietTime"),
                 Mv("m_iScales", "m_iScalesDuringRun", ParamConv::ScalesIndex)}});
}

// The list stops after the three durations, so a caller adds the run time, quiet time and anything
// else itself.
std::vector<RecordMove> ElectrodeTpaTables(const char* first) {
    return Cat({{Mv(first, "m_fPotential1E"), Mv("m_fHighE", "m_fPotential2E"), Mv("m_fLowE", "m_fPotential3E")},
                Arr("m_fStepTime", "m_fDuration", 3)});
}

std::vector<RecordMove> SweepTable() {
    // Element k of all three arrays belongs to sweep k, for k from 0 to 5.
    return Cat({Arr("m_fSweepInitE", "m_fSweepInitE", 6), Arr("m_fSweepFinalE", "m_fSweepFinalE", 6),
                Arr("m_fSweepScanRate", "m_fSweepScanRate", 6)});
}

std::vector<RecordMove> SecondElectrode(const char* follow, const char* potential, int element,
                                        const E2Fields& f) {
    std::vector<RecordMove> v = {Mv(f.on, "m_bE2On")};
    // A null `follow` leaves the move out altogether, for layouts that have no such box.
    if (follow) v.push_back(Mv(f.scan, follow));
    v.push_back(Mv(potential, "m_fE2Potential", ParamConv::Plain, element));
    v.push_back(Mv("m_iSensitivity2", "m_iE2Sensitivity"));
    // Marks every move of the set, so that it applies to the second dialog class alone. The loop
    // variable must be a reference; a copy would leave the list unmarked.
    for (RecordMove& m : v) m.onlyClass = 1;
    return v;
}

std::vector<RecordMove> SecondCurrent(const char* on) {
    std::vector<RecordMove> v = {Mv(on, "m_bE2On"), Mv("m_bI2On", "m_bI2On"),
                                 Mv("m_fStepE", "m_fE2Potential", ParamConv::Plain, 1),
                                 Mv("m_iSensitivity2", "m_iE2Sensitivity")};
    for (RecordMove& m : v) m.onlyClass = 1;
    return v;
}

TwoChannelMoves TwoChannelSeriesMoves(const TwoChannelForm& f) {
    // Deriving from SeriesMoveNames lets the lists below use its ready-made moves, such as init,
    // quiet and sens, without qualification.
    struct Make : SeriesMoveNames {
        TwoChannelMoves operator()(const TwoChannelForm& f) const {
            TwoChannelMoves x;
            const RecordMove period = Mv("m_fStepPeriod", "m_fPulsePeriod");
            const RecordMove running = Mv("m_fRunTime", "m_fRunningTime");
            // One float record field feeds two integer members: the scan polarity in CV and the
            // step polarity in CA.
            const RecordMove scanPolarity = Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", ParamConv::Truncate);
            const RecordMove stepPolarity = Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", ParamConv::Truncate);
            const std::vector<RecordMove> e2 = SecondElectrode("m_bE2Scan");
            const std::vector<RecordMove> pulse = f.samplingWidth ? std::vector{width, sampling} : std::vector{width};
            // The common tail of the i-t, DPA, TPA and DDPA lists; the form's own closing moves
            // come last.
            const std::vector<RecordMove> timed = Cat({{running, quiet, sens, scales}, f.amperometricEnd});
            // clang-format off
            x.cv = Cat({{init, high, low, rate, segs("m_iSweepSegments"), si, quiet, sens, scanPolarity, Mv("m_bScanCompleteCycles", "m_bScanCompleteCycles")}, e2});
            x.lsv = Cat({{init, fin, rate, si, quiet, sens}, e2});
            // CA does not use the shared `e2`, because its follow box is named by the form and may
            // be missing.
            x.ca = Cat({{init, high, low, segs("m_iNumberOfSteps"), si, width, quiet, sens, stepPolarity}, SecondElectrode(f.caFollow)});
            x.cc = {init, fin, segs("m_iNumberOfSteps"), si, width, quiet, sens};
            x.dpv = Cat({{init, fin, incr, amp}, pulse, {period, quiet, sens}, e2});
            x.npv = Cat({{init, fin, incr}, pulse, {period, quiet, sens}, e2});
            x.swv = Cat({{init, fin, incr, amp, freq, quiet, sens}, e2});
            x.it = Cat({{init, si}, timed, SecondCurrent()});
            x.dpa = Cat({{Mv("m_fInitE", "m_fInitialE")}, DpaTables("m_fStepE"), timed});
            x.tpa = Cat({Arr("m_fStepE", "m_fPotentialE", 3), Arr("m_fStepTime", "m_fDuration", 3), {incr, init, fin}, timed});
            x.ddpa = Cat({DdpaTables("m_fStepE"), {init}, timed});
            // Both branches of the conditional must have the same type, hence the spelled-out
            // empty vector. The high and low potential fields serve as the limits, and the run
            // time goes to m_fRunTime, not to m_fRunningTime as in the timed lists.
            x.ocpt = Cat({{Mv("m_fRunTime", "m_fRunTime")}, f.ocptInterval ? std::vector{si} : std::vector<RecordMove>{}, {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
            // clang-format on
            return x;
        }
    };
    // The vectors are returned by value; a NamedRow only refers to its moves through a span, so
    // the caller must keep the result alive while rows use it.
    return Make()(f);
}

NamedRow Variants(NamedRow r) {
    r.variants = true;
    return r;
}

std::vector<RecordDispatchRow> NamedRows(const char* series, std::initializer_list<NamedRow> rows,
                                         const char* first, const char* second) {
    // For example, Cv with the suffix "27A" gives "CCv27A".
    const auto named = [](int id, const char* suffix) {
        return Interned(std::string("C") + ClassWord(id) + suffix);
    };
    std::vector<RecordDispatchRow> out;
    for (const NamedRow& r : rows) {
        RecordDispatchRow row{.ids = {r.id}, .presets = r.presets, .moves = r.moves, .before = r.before,
                              .after = r.after, .beforeName = r.beforeName, .afterName = r.afterName};
        // An explicit `cls` wins over the composed name, and `first` counts only for rows with
        // variants.
        row.classes[0] = r.cls ? r.cls : named(r.id, r.variants && first ? first : series);
        if (r.variants) {
            // Needs a non-null `second`, although the parameter defaults to null: it is appended
            // to a std::string.
            row.classes[1] = named(r.id, second);
            row.by = ClassBy::Variant;
        }
        out.push_back(row);
    }
    return out;
}
