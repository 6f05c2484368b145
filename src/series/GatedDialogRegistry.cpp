/*
 * Ties table-driven parameter dialogs to the fields of a CParam23F record. RegisterGatedDialogs
 * walks the dialog families and registers, for each table, a factory and the bindings that
 * Bindings works out by looking row aliases up in the constant tables at the top. A float field is
 * tried first, then an integer field, then the entries that need a special conversion. The
 * factories keep a pointer to their table, so the tables have to live as long as the
 * registrations.
 */
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "techniques/ParamDispatch.h"
#include "techniques/RecordScales.h"
#include "series/GatedDialogs.h"

namespace {

using P = CParam23F;

// The record's step table in entry order: six step potentials (or currents), their six
// times, then the six sweep initial, final potentials and scan rates.
constexpr float P::*kStepTable[30] = {
    &P::StepE1,       &P::StepE2,       &P::StepE3,       &P::StepE4,       &P::StepE5,       &P::StepE6,
    &P::StepTime1,    &P::StepTime2,    &P::StepTime3,    &P::StepTime4,    &P::StepTime5,    &P::StepTime6,
    &P::SweepInitE1,  &P::SweepInitE2,  &P::SweepInitE3,  &P::SweepInitE4,  &P::SweepInitE5,  &P::SweepInitE6,
    &P::SweepFinalE1, &P::SweepFinalE2, &P::SweepFinalE3, &P::SweepFinalE4, &P::SweepFinalE5, &P::SweepFinalE6,
    &P::SweepRate1,   &P::SweepRate2,   &P::SweepRate3,   &P::SweepRate4,   &P::SweepRate5,   &P::SweepRate6,
};

// Where an array member starts in the step table; the step grids' second six elements carry
// the entries twelve further on.
struct TableArray {
    const char* alias;
    int first;
    // Without a second half the elements simply run on from first, so m_stepTable element 6 is
    // entry 6, while m_stepValue element 6 jumps to entry 12.
    int secondHalf;  // entry of element 6, or -1
};
constexpr TableArray kTableArrays[] = {
    {"m_stepTable", 0, -1},    {"m_stepValue", 0, 12},   {"m_stepTime", 6, 18},
    {"m_seqStepE", 0, -1},     {"m_seqStepTime", 6, -1}, {"m_sweepInitE", 12, -1},
    {"m_sweepFinalE", 18, -1}, {"m_sweepRate", 24, -1},  {"m_e2Potential", 1, -1},
};

struct FloatField {
    const char* alias;
    float P::*field;
};
// clang-format off
constexpr FloatField kFloatFields[] = {
    {"m_initE", &P::InitE},               {"m_finalE", &P::FinalE},             {"m_highE", &P::HighE},
    {"m_lowE", &P::LowE},                 {"m_diffE", &P::E2d},                 {"m_scanRate", &P::ScanRate},
    {"m_incrE", &P::IncrE},               {"m_initPolarity", &P::InitPN},       {"m_cycles", &P::SweepSegments},
    {"m_segments", &P::SweepSegments2},   {"m_sampleInterval", &P::SampleInterval}, {"m_dataInterval", &P::SampleInterval2},
    {"m_quietTime", &P::QuietTime},       {"m_pulseWidth", &P::PulseWidth},     {"m_pulseWidth2", &P::PulseWidth2},
    {"m_samplingWidth", &P::SampleWidth}, {"m_runTime", &P::RunTime},           {"m_pulsePeriod", &P::Period},
    {"m_amplitude", &P::Amplitude},       {"m_frequency", &P::Frequency},       {"m_phase", &P::Phase},
    {"m_depositionE", &P::DepositionE},   {"m_depositionTime", &P::DepositionTime}, {"m_current1", &P::Current},
    {"m_current2", &P::AnodicCurrent},    {"m_rotationRate", &P::RdeRate},      {"m_e2PulsePotential", &P::PulseE},
};
// clang-format on

struct IntField {
    const char* alias;
    // Null for m_auxSignal, which has a conversion but no single field. Param23FIntField then
    // returns null just as for an unknown alias, and Bindings picks the entry up in its last
    // branch.
    int P::*field;
    ParamConv conv;
};
// clang-format off
constexpr IntField kIntFields[] = {
    {"m_e2On", &P::SecondElectrodeOn, ParamConv::Plain},       {"m_i2On", &P::SecondCurrentOn, ParamConv::Plain},
    {"m_e2Scan", &P::Electrode2Scan, ParamConv::Plain},        {"m_e2DiffScan", &P::Electrode2DiffScan, ParamConv::Plain},
    {"m_autoSens", &P::AutoSensitivity, ParamConv::Plain},     {"m_ocpCenter", &P::InitEAtCenter, ParamConv::Plain},
    {"m_swapElectrodes", &P::ChannelSwap, ParamConv::Plain},   {"m_enableFinalE", &P::FinalEOn, ParamConv::Plain},
    {"m_auxRecording", &P::AuxInputOn, ParamConv::Plain},      {"m_internalDummyCell", &P::IntDummyCell, ParamConv::Plain},
    {"m_simulation", &P::SimulationOn, ParamConv::Plain},      {"m_scalesDuringRun", &P::ScalesDuringRun, ParamConv::ScalesIndex},
    {"m_ecnMode", &P::NoiseMode, ParamConv::Plain},            {"m_biasDcCurrent", &P::BiasMode, ParamConv::Plain},
    {"m_sensitivityIndex", &P::SensitivityIndex, ParamConv::Plain}, {"m_sensitivityIndex2", &P::SensitivityIndex2, ParamConv::Plain},
    {"m_switchByTime", &P::CurrentSwitchingPolarity, ParamConv::Plain}, {"m_auxSignal", nullptr, ParamConv::CpChannelOption},
};
// clang-format on

// Dialog-only list indexes translated onto float fields through the values the list shows.
struct ConvField {
    const char* alias;
    float P::*field;
    std::span<const float> list;
};
// The dialog member is a position in a list, and the binding carries the list so that the position
// can be exchanged for the value shown there. Points per sine share the RunTime field, so a dialog
// cannot bind this member and m_runTime without the two overwriting each other.
constexpr ConvField kConvFields[] = {
    {"m_totalPointsIndex", &P::TotalPoints, kFtacvTotalPoints},
    {"m_pointsPerSineIndex", &P::RunTime, kFtacvPointsPerSine},
};

bool Same(const char* a, const std::string& b) { return b == a; }

// A binding holds its member's name as a pointer: the names live as long as the program.
const char* Interned(const std::string& name) {
    static std::set<std::string> names;
    // A set does not move its nodes, so pointers handed out earlier stay valid while more names
    // are added, and equal names share one pointer.
    return names.insert(name).first->c_str();
}

ParamBinding Lookup(const SeriesMemberRow& r) {
    ParamBinding b;
    b.member = Interned(r.member);
    b.memberElement = r.element;
    return b;
}

// The bindings of one class: every member the record carries, in exchange order.
std::vector<ParamBinding> Bindings(const SeriesDialogSpec& table) {
    std::vector<ParamBinding> out;
    for (const SeriesMemberRow& r : SeriesRows(table)) {
        // Buttons and rows without an alias have nothing to exchange with the record. A row whose
        // alias is in none of the tables is dropped further down in the same way, and its member
        // then lives in the dialog only.
        if (r.kind == SRowKind::Button || r.alias.empty()) continue;
        ParamBinding b = Lookup(r);
        bool bound = false;
        if (float P::*f = Param23FFloatField(r.alias, r.element)) {
            b.field = ParamFieldName(f);
            // An integer edit of a real count shows it truncated.
            if (r.member.rfind("m_f", 0) != 0) b.conv = ParamConv::Truncate;
            bound = true;
        } else if (int P::*i = Param23FIntField(r.alias)) {
            b.field = ParamFieldName(i);
            for (const IntField& k : kIntFields)
                if (Same(k.alias, r.alias)) b.conv = k.conv;
            bound = true;
        } else {
            // Reached when neither lookup gave a field. An alias found here is bound by its
            // conversion alone, with no field name set.
            for (const IntField& k : kIntFields)
                if (Same(k.alias, r.alias)) b.conv = k.conv, bound = true;
            for (const ConvField& k : kConvFields)
                if (Same(k.alias, r.alias))
                    b.field = ParamFieldName(k.field), b.conv = ParamConv::ValueList, b.list = k.list,
                    bound = true;
        }
        if (bound) out.push_back(std::move(b));
        // The i-t dialogs' entered interval is also the working one.
        if (bound && r.alias == "m_dataInterval" && std::strncmp(table.name, "CIt2", 4) == 0) {
            // The first binding has been moved into the list by now, so the second is built from
            // the row again. The prefix takes in CIt23F and CIt24F; their one member then has two
            // bindings, SampleInterval2 from the field table and SampleInterval here.
            ParamBinding w = Lookup(r);
            w.field = ParamFieldName(&P::SampleInterval);
            w.dir = ParamDir::Back;
            out.push_back(std::move(w));
        }
    }
    return out;
}

}  // namespace

// Looks in the step-table arrays before the plain fields. For example m_stepTime element 7 gives
// 18 + 7 - 6 = 19, which is SweepFinalE2, while m_stepTable element 7 stays entry 7, StepTime2.
// The alias has to match as a whole string.
float CParam23F::*Param23FFloatField(const std::string& alias, int element) {
    for (const TableArray& t : kTableArrays) {
        if (!Same(t.alias, alias)) continue;
        int entry = t.first + element;
        if (t.secondHalf >= 0 && element >= 6) entry = t.secondHalf + element - 6;
        // An array alias with an element outside the thirty entries ends the search with null; it
        // does not go on to the plain fields.
        return entry >= 0 && entry < 30 ? kStepTable[entry] : nullptr;
    }
    for (const FloatField& f : kFloatFields)
        if (Same(f.alias, alias)) return f.field;
    return nullptr;
}

int CParam23F::*Param23FIntField(const std::string& alias) {
    for (const IntField& f : kIntFields)
        if (Same(f.alias, alias)) return f.field;
    return nullptr;
}

std::span<const GatedDialogFamily> GatedDialogFamilies() {
    // Listed here, not registered at start-up: a static library drops what nothing references.
    static const GatedDialogFamily families[] = {
        {"variant-pulse", GatedPulseDialogSpecs()},   {"variant-ac", GatedAcDialogSpecs()},
        {"variant-amp", GatedAmpDialogSpecs()},       {"variant-galvano", GatedGalvanoDialogSpecs()},
        {"variant-step", GatedStepDialogSpecs()},     {"variant-second", GatedSecondDialogSpecs()},
        {"variant-signal", GatedSignalDialogSpecs()},
    };
    return families;
}

// Returns the first table with that class name, or null when there is none. The pointer refers to
// a static table, so the caller does not own it.
const SeriesDialogSpec* FindGatedDialog(const std::string& name) {
    for (const GatedDialogFamily& f : GatedDialogFamilies())
        for (const SeriesDialogSpec& s : f.tables)
            if (name == s.name) return &s;
    return nullptr;
}

void RegisterGatedDialogs() {
    for (const GatedDialogFamily& f : GatedDialogFamilies()) {
        for (const SeriesDialogSpec& s : f.tables) {
            ParamDialogClass cls;
            const SeriesDialogSpec* table = &s;
            // The lambda copies the pointer, not the loop's reference, and runs after this loop
            // has ended. The bindings, by contrast, are worked out once, here.
            cls.create = [table]() -> std::unique_ptr<Dialog> { return std::make_unique<CSeriesDialog>(*table); };
            cls.bindings = Bindings(s);
            RegisterParamDialogClass(s.name, std::move(cls));
        }
    }
}
