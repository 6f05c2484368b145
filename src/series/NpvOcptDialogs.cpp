/*
 * Describes the normal pulse voltammetry and open circuit potential dialogs as compile-time
 * tables, with no dialog code of its own. Small order lists name the fields in the sequence they
 * are exchanged, and range builders turn a few numbers into limits keyed by member name. Each row
 * of kNpvOcpt joins such lists with a range set, a template number, a title and, where needed,
 * rules, handlers and a tab order. NpvOcptDialogSpecs hands out the finished table, which is all
 * that other code can reach here.
 */
#include <array>

#include "series/SeriesDialogKit.h"
#include "platform/Ui.h"

// Normal pulse voltammetry: a pulse train from Init E to Final E, alone, with a second electrode
// or with electrodes 2 to 8. Open circuit potential - time: a run time, a sample interval and
// two potential limits.
namespace {

using namespace SeriesDialogKit;

// clang-format off
constexpr const B::MultiElectrode& E = B::kScanBlockShort;
constexpr const B::Channels& CH = B::kChannelsShort;
// The limits come first in the exchange but last on screen, so the rows using this list also carry
// one of the TabOcpt lists.
constexpr SeriesOrd O28[]   = {{&vHighLimit}, {&vLowLimit}, {&vIntervalS}, {&vRun}};
// COcpt23 alone uses this order. Run time leads, as it does on screen, and there is no sample
// interval, so its row needs no tab list.
constexpr SeriesOrd O23[]   = {{&vRun}, {&vHighLimit}, {&vLowLimit}};
constexpr SeriesOrd Qcm[]   = {{&vQcmSi}};
constexpr SeriesOrd Ch[]    = {{&CH.apply, 8}, {&CH.all}, {&CH.current}};
// Kept as its own list because COcpt31 exchanges it after the whole O31Outer group.
constexpr SeriesOrd E1On[]  = {{&E.e1On}};
// clang-format on

constexpr auto O31Outer = B::AcGainOnTriples(E);

// The templates' tab order: Run Time, Sample Interval and the two limits, although the
// limits are exchanged first; "E1 On" before the electrode frames; the QCM box after Help.
constexpr int TabOcpt[]    = {158, 138, 149, 150};
// 1012 is named here because the exchange order would otherwise leave "E1 On" behind the electrode
// frames.
constexpr int TabOcpt31[]  = {158, 138, 149, 150, 1012};
// IDOK stands before 1113 to move the QCM box behind the buttons; by exchange order it would
// directly follow the four O28 fields.
constexpr int TabOcptQcm[] = {158, 138, 149, 150, IDOK, 1113};

// clang-format off
constexpr SeriesVoc vPeriod   {"m_fPulsePeriod",   K::Float,  156, kPulsePeriodDots};

// The pulse train, and where Sensitivity and Sampling Width stand in it.
constexpr const B::SecondA& A = B::kSecondScanShort;
// Every pulse voltammetry row includes this list. Final E precedes Init E; the sequence is that of
// the exchange, so sorting it would alter the dialogs.
constexpr SeriesOrd Train[]    = {{&vFinalE}, {&vInitE}, {&vIncrEDots}, {&vPeriod}, {&vWidth}, {&vQuiet}};
// Sampling and Sens are single-entry lists so that each row can place them freely: CNpv2902 has
// sensitivity first, CNpv28 has sampling first, and CNpv2500 has no sampling at all.
constexpr SeriesOrd Sampling[] = {{&vSampling}};
constexpr SeriesOrd Sens[]     = {{&vSens}};
constexpr SeriesOrd E2Head[]   = {{&A.on}, {&A.word}, {&A.potential}};
constexpr SeriesOrd E2Sens[]   = {{&A.sens}};
// Holds the same four entries as E2Head and E2Sens together. Rows that exchange the second
// electrode in one piece at the end use this one; the others put E2Head before the pulse train and
// E2Sens after Sens.
constexpr SeriesOrd E2Back[]   = {{&A.on}, {&A.word}, {&A.potential}, {&A.sens}};

constexpr const B::MultiElectrode& NE = B::kScanBlockShort;
// The 7 stands for electrodes 2 to 8. The rows below pick head8 or head4, mode and row from the
// result, so all three multi-electrode dialogs share one description.
constexpr auto NF = FormsOf(NE, vSens, 7);
constexpr SeriesOrd NE1On[]    = {{&NE.e1On}};
// clang-format on
constexpr auto N31Tail = B::AcGainPairs(NE);

// The potentials (Init E, Final E and Electrode 2 alike, the other electrodes apart) and the
// pulse train.
constexpr std::array<SeriesRange, 10> NpvRanges(double e, const PulseTiming& t, double elec) {
    // Three potentials, two electrode potentials and the pulse train's rows must add up to the ten
    // of the return type. For N27 this bounds Init E, Final E and E2 by 3.276, but the other
    // electrodes by 2, with a step up to 0.05 and a period from 0.01 to 50.
    return Join(Within(e, {"m_fInitE", "m_fFinalE", "m_fE2"}),
                Within(elec, {"m_fElecE", "m_fAllE"}),
                PulseTrain(t));
}

// clang-format off
// E, {step to, period from and to, width from, sampling from and to}, electrodes 2 to 8
constexpr auto N2902  = NpvRanges(2,     {0.02, 0.001, 100, 0.0001, 0.0001, 5},  2);
constexpr auto N2902A = NpvRanges(2.4,   {0.02, 0.001, 100, 0.0002, 0.0001, 5},  2.4);
constexpr auto N2902C = NpvRanges(5,     {0.02, 0.001, 100, 0.0002, 0.0001, 5},  5);
// Differs from N2902 only in the smallest pulse width, 0.0002 against 0.0001, so the two cannot be
// merged.
constexpr auto N29    = NpvRanges(2,     {0.02, 0.001, 100, 0.0002, 0.0001, 5},  2);
constexpr auto N28    = NpvRanges(10,    kPulseTrain10V,                        10);
constexpr auto N2500  = NpvRanges(2,     {0.02, 0.02,  100, 0.01,   0.0001, 10}, 2);
constexpr auto N2600  = NpvRanges(3.275, {0.02, 0.02,  100, 0.01,   0.0001, 10}, 3.275);
// The one set whose two potential limits differ, which is why NpvRanges takes them as separate
// arguments.
constexpr auto N27    = NpvRanges(3.276, {0.05, 0.01,  50,  0.005,  0.002,  10}, 2);
constexpr auto N27A   = NpvRanges(10,    {0.05, 0.005, 50,  0.001,  0.0001, 10}, 10);

// clang-format on

constexpr std::array<SeriesRange, 4> Ranges(double e, double siLo, double siHi, double runLo) {
    // Two limit rows and two timing rows make the four. The longest run time is 500000 for every
    // dialog; R29, for example, gives limits of 2.4, an interval from 0.002 to 10 and a run time
    // from 1.
    return Join(Within(e, {"m_fHighELimit", "m_fLowELimit"}),
                Rows({{"m_fSampleInterval", siLo, siHi}, {"m_fRunTime", runLo, 500000}}));
}

// clang-format off
constexpr auto R31  = Ranges(10,  0.000001, 50, 0.001);
constexpr auto R28  = Ranges(10,  0.002,    50, 1);
constexpr auto R29  = Ranges(2.4, 0.002,    10, 1);
constexpr auto R29C = Ranges(5,   0.00001,  10, 1);
constexpr auto R32  = Ranges(5,   0.2,      20, 10);
// Also used by COcpt23a, so a change here reaches two dialogs.
constexpr auto R21A = Ranges(10,  0.0025,   50, 1);
constexpr auto R21b = Ranges(10,  0.000001, 50, 0.001);
constexpr auto R23  = Ranges(10,  0.000001, 50, 0.1);

// Columns are positional: a row may stop early, but one that skips a column must fill it with {}
// or nullptr, as COcpt32 does to reach its link. A row with second-electrode fields carries
// A.rules and A.handlers together.
constexpr SeriesDialogSpec kNpvOcpt[] = {
//   class        template title            width height help           exchange order        ranges defaults lists rules handlers init mode channels
    {"CNpv2902",  490, kNpvTitle,        220, 170, kSeriesHelpId, {E2Head, Train, Sens, E2Sens, Sampling}, N2902, {},   L2D3_9,  {A.rules}, {A.handlers}},
    {"CNpv2902A", 615, kNpvTitle,        220, 170, kSeriesHelpId, {E2Head, Train, Sens, E2Sens, Sampling}, N2902A, {},  L2D2_9,  {A.rules}, {A.handlers}},
    {"CNpv2902C", 921, kNpvTitle,        220, 170, kSeriesHelpId, {E2Head, Train, Sens, E2Sens, Sampling}, N2902C, {},  L2D2_9,  {A.rules}, {A.handlers}},
    {"CNpv29",    489, kNpvTitle,        216, 120, kSeriesHelpId, {Train, Sens, Sampling},                 N29,   {},   LD3_9},
    {"CNpv29A",   614, kNpvTitle,        216, 120, kSeriesHelpId, {Train, Sens, Sampling},                 N2902A, {},  LD2_9},
    {"CNpv29C",   922, kNpvTitle,        216, 120, kSeriesHelpId, {Train, Sens, Sampling},                 N2902C, {},  LD2_9},
    {"CNpv28",    462, kNpvTitle,        216, 120, kSeriesHelpId, {Train, Sampling, Sens},                 N28,   {},   LT2_10},
    {"CNpv23",    173, kNpvTitle,        216, 120, kSeriesHelpId, {Train, Sampling, Sens, kSensListOrd},       N28,   {},   LSel0},
    {"CNpv24",    207, kNpvTitle,        216, 120, kSeriesHelpId, {Train, Sampling, Sens, kSensListOrd},       N28,   DSensList1, LSel12},
    {"CNpv24B",   533, kNpvTitle,        220, 170, kSeriesHelpId, {Train, Sampling, Sens, E2Back},         N28,   {},   L2F1_12, {A.rules}, {A.handlers}},
    {"CNpv2500",  208, kNpvTitle,        216, 110, kSeriesHelpId, {Train, Sens},                           N2500, {},   LF3_11},
    {"CNpv2502",  209, kNpvTitle,        220, 160, kSeriesHelpId, {E2Head, Train, Sens, E2Sens},           N2500, {},   L2F3_11, {A.rules}, {A.handlers}},
    {"CNpv2600",  319, kNpvTitle,        216, 110, kSeriesHelpId, {Train, Sens},                           N2600, {},   LD3_12},
    {"CNpv2600B", 560, kNpvTitleShort,   216, 120, kSeriesHelpId, {Train, Sampling, Sens},                 N28,   {},   LD3_12},
    {"CNpv2602",  320, kNpvTitle,        220, 160, kSeriesHelpId, {E2Head, Train, Sens, E2Sens},           N2600, {},   L2D3_12, {A.rules}, {A.handlers}},
    {"CNpv2602B", 561, kNpvTitle,        220, 170, kSeriesHelpId, {Train, Sampling, Sens, E2Back},         N28,   {},   L2D3_12, {A.rules}, {A.handlers}},
//   electrodes 2 to 8                                                                                                                               init
    {"CNpv27",    438, kNpvTitleFor,     382, 320, kSeriesHelpId, {NF.head8, Train, Sampling, NE1On, NF.row}, N27,   DAllSens3, L8D3_9, {NE.rules}, {NE.handlers}, {NE.init}, nullptr, nullptr, SRowVariant::Direct},
    {"CNpv27A",   682, kNpvTitle,        382, 320, kSeriesHelpId, {NF.head8, Train, Sampling, NE1On, NF.mode, NF.row}, N27A, DAllSens3, L8D3_9, {NE.rules}, {NE.handlers}, {NE.init}, nullptr, nullptr, SRowVariant::Reading},
    {"CNpv31",    848, kNpvTitle,        380, 280, kSeriesHelpId, {NF.head4, Train, Sampling, NE1On, NF.mode, N31Tail}, N27A, {}, L4D3_9, {B::ReducedRules(NE)}, {B::ReducedHandlers(NE)}},
//   open circuit potential - time
    WithTabOrder({"COcpt31",   849, kOcptTitle,       300, 220, kSeriesHelpId, {O28, O31Outer, E1On},  R31}, TabOcpt31),
    WithTabOrder({"COcpt28",   463, kOcptTitle,       200, 120, kSeriesHelpId, {O28},                  R28}, TabOcpt),
    WithTabOrder({"COcpt29",   496, kOcptTitleBlank,  200, 120, kSeriesHelpId, {O28},                  R29}, TabOcpt),
    WithTabOrder({"COcpt29C",  931, kOcptTitleBlank,  200, 120, kSeriesHelpId, {O28},                  R29C}, TabOcpt),
    WithTabOrder({"COcpt32",   856, kOcptTitleShort,  240, 200, kSeriesHelpId, {O28, Ch},              R32,   {},     {},   {},   {CH.handlers}, {CH.init}, nullptr, &CH.link}, TabOcpt),
    WithTabOrder({"COcpt21A",  759, kOcptTitleVs,     200, 130, kSeriesHelpId, {O28, Qcm},             R21A}, TabOcptQcm),
    WithTabOrder({"COcpt21b",  833, kOcptTitle,       200, 130, kSeriesHelpId, {O28, Qcm},             R21b}, TabOcptQcm),
    {"COcpt23",   341, kOcptTitle,       200, 110, kSeriesHelpId, {O23},                  R23},
    WithTabOrder({"COcpt23a",  446, kOcptTitleFor,    200, 120, kSeriesHelpId, {O28},                  R21A}, TabOcpt),
};
// clang-format on

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run, and
// its length follows the table when rows are added.
std::span<const SeriesDialogSpec> NpvOcptDialogSpecs() { return kNpvOcpt; }
