/*
 * Holds the open circuit potential dialogs of several instrument variants as constant tables, with
 * no dialog code of its own. Vocabulary entries tie a member name to a kind, a control id and a
 * label; order lists point at those entries, and range tables name the same members again with
 * their limits. The rows of kNpvOcpt join a class name with its template, title, size, order lists
 * and ranges, and NpvOcptDialogSpecs hands them out. Members are matched by text, so a renamed
 * member has to change in the vocabulary and in Ranges alike.
 */
#include <array>

#include "variants/series/SeriesBlocks.h"
#include "variants/series/SeriesDialogTexts.h"
#include "variants/series/SeriesRegistry.h"

// Open circuit potential - time: a run time, a sample interval and two potential limits.
namespace {

using namespace SeriesText;
namespace B = SeriesBlocks;
using K = SRowKind;

// The ids are not consecutive (528 is followed by 530), so they are listed instead of counted up
// from a first id; vOuterOn therefore has 0 as its own id and points here.
inline constexpr int kOuterOnIds[4] = {526, 527, 528, 530};

// clang-format off
constexpr SeriesVoc vHigh     {"m_fHighELimit",     K::Float, 149,  kHighELimit};
constexpr SeriesVoc vLow      {"m_fLowELimit",      K::Float, 150,  kLowELimit};
constexpr SeriesVoc vInterval {"m_fSampleInterval", K::Float, 138,  kSampleIntervalS};
constexpr SeriesVoc vRun      {"m_fRunTime",        K::Float, 158,  kRunTime};
constexpr SeriesVoc vQcm      {"m_bQcmOn",          K::Check, 1113, kOcptQcm};
// Electrodes 5 to 8: their "On" boxes beside the AC coupling and gain switches.
constexpr SeriesVoc vOuterOn  {"m_bOuterOn",        K::Check, 0,    kOn, kOuterOnIds, nullptr, kElectrodes, nullptr, 0, nullptr, 1, 3, kElectrodeRows};

constexpr const B::MultiElectrode& E = B::kScanBlockShort;
constexpr const B::Channels& CH = B::kChannelsShort;
constexpr SeriesOrd O28[]   = {{&vHigh}, {&vLow}, {&vInterval}, {&vRun}};
// Starts with the run time and has no sample interval, unlike O28.
constexpr SeriesOrd O23[]   = {{&vRun}, {&vHigh}, {&vLow}};
constexpr SeriesOrd Qcm[]   = {{&vQcm}};
constexpr SeriesOrd Ch[]    = {{&CH.apply, 8}, {&CH.all}, {&CH.current}};
constexpr SeriesOrd E1On[]  = {{&E.e1On}};
// clang-format on

// Per electrode 5 to 8: AC coupling, gain, on.
constexpr std::array<SeriesOrd, 12> OuterTriples() {
    // Rows are grouped by electrode, not by kind of control: electrode index e fills 3e to 3e + 2,
    // so e = 2 (electrode 7) fills rows 6, 7 and 8. The last value of a row is the electrode's
    // index, 0 for electrode 5 up to 3 for electrode 8.
    std::array<SeriesOrd, 12> rows{};
    for (int e = 0; e < 4; ++e) {
        rows[size_t(3 * e)] = {&E.acCoupling, 1, nullptr, true, e};
        rows[size_t(3 * e + 1)] = {&E.gain10, 1, nullptr, true, e};
        rows[size_t(3 * e + 2)] = {&vOuterOn, 1, nullptr, true, e};
    }
    return rows;
}
constexpr auto O31Outer = OuterTriples();

// Both potential limits get the same symmetric span, and the run time ends at 500000 for every
// caller. Ranges(2.4, 0.002, 10, 1) gives limits of -2.4 to 2.4, an interval of 0.002 to 10 and a
// run time of 1 to 500000.
constexpr std::array<SeriesRange, 4> Ranges(double e, double siLo, double siHi, double runLo) {
    return {{{"m_fHighELimit", -e, e},
             {"m_fLowELimit", -e, e},
             {"m_fSampleInterval", siLo, siHi},
             {"m_fRunTime", runLo, 500000}}};
}

// clang-format off
constexpr auto R31  = Ranges(10,  0.000001, 50, 0.001);
constexpr auto R28  = Ranges(10,  0.002,    50, 1);
constexpr auto R29  = Ranges(2.4, 0.002,    10, 1);
constexpr auto R29C = Ranges(5,   0.00001,  10, 1);
constexpr auto R32  = Ranges(5,   0.2,      20, 10);
// Serves two rows, COcpt21A and COcpt23a; a change here alters both.
constexpr auto R21A = Ranges(10,  0.0025,   50, 1);
constexpr auto R21b = Ranges(10,  0.000001, 50, 0.001);
constexpr auto R23  = Ranges(10,  0.000001, 50, 0.1);

constexpr SeriesDialogSpec kNpvOcpt[] = {
//   class        template title            width height help           exchange order        ranges defaults lists rules handlers init mode channels
    {"COcpt31",   849, kOcptTitle,       300, 220, kSeriesHelpId, {O28, O31Outer, E1On},  R31},
    {"COcpt28",   463, kOcptTitle,       200, 120, kSeriesHelpId, {O28},                  R28},
    {"COcpt29",   496, kOcptTitleBlank,  200, 120, kSeriesHelpId, {O28},                  R29},
    {"COcpt29C",  931, kOcptTitleBlank,  200, 120, kSeriesHelpId, {O28},                  R29C},
    {"COcpt32",   856, kOcptTitleShort,  240, 200, kSeriesHelpId, {O28, Ch},              R32,   {},     {},   {},   {CH.handlers}, {CH.init}, nullptr, &CH.link},
    {"COcpt21A",  759, kOcptTitleVs,     200, 130, kSeriesHelpId, {O28, Qcm},             R21A},
    {"COcpt21b",  833, kOcptTitle,       200, 130, kSeriesHelpId, {O28, Qcm},             R21b},
    {"COcpt23",   341, kOcptTitle,       200, 110, kSeriesHelpId, {O23},                  R23},
    {"COcpt23a",  446, kOcptTitleFor,    200, 120, kSeriesHelpId, {O28},                  R21A},
};
// clang-format on

}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole run and
// the caller owns nothing.
std::span<const SeriesDialogSpec> NpvOcptDialogSpecs() { return kNpvOcpt; }
