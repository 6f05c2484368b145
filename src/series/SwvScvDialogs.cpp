/*
 * Describes the square wave and staircase dialogs as constant data. Field entries are strung into
 * order lists, range functions produce the limits by member name, and each table row joins a class
 * name and template with its lists, ranges, sensitivity choices and, where needed, electrode rules
 * and handlers. SwvScvDialogSpecs hands the table out. Since many rows share the same lists and
 * range sets, a change to one of them reaches several dialogs.
 */
#include <array>

#include "series/SeriesDialogKit.h"

// Square wave and staircase voltammetry: a staircase from Init E to Final E, alone, with a
// second electrode in front of or behind the block, or with electrodes 2 to 8.
namespace {

using namespace SeriesDialogKit;

// clang-format off
constexpr SeriesVoc vAmp      {"m_fAmplitude",     K::Float,  154, kAmplitudeDots};
// The range rows below use the same member string, which is how the limits fLo to fHi find this
// field.
constexpr SeriesVoc vFreq     {"m_fFrequency",     K::Float,  157, kFrequencyDots};
// The period goes by two member names: m_fPulsePeriod, which the range rows use, and m_fStepPeriod
// as the alternative.
constexpr SeriesVoc vPeriod   {"m_fPulsePeriod",   K::Float,  156, kStepPeriod, nullptr, nullptr, nullptr, nullptr, 0, "m_fStepPeriod"};

// Electrode 2 (scan form), in front of the block or behind it.
constexpr const B::SecondA& A = B::kSecondScanShort;
// The second electrode is cut into three pieces so that square wave fields can go between them.
// The front order becomes on, scan word, amplitude, electrode 2 potential, the other fields, then
// electrode 2 sensitivity.
constexpr SeriesOrd E2Head[]  = {{&A.on}, {&A.word}};
constexpr SeriesOrd E2Pot[]   = {{&A.potential}};
constexpr SeriesOrd E2Sens[]  = {{&A.sens}};
// The same four entries in one run, for dialogs that put the second electrode after the whole
// block.
constexpr SeriesOrd E2Back[]  = {{&A.on}, {&A.word}, {&A.potential}, {&A.sens}};

// Square wave: amplitude first; the front placement puts the electrode's potential after it.
constexpr SeriesOrd Swv[]     = {{&vAmp}, {&vFinalE}, {&vInitE}, {&vFreq}, {&vIncrEDots}, {&vQuiet}, {&vSens}};
// SwvAmp and SwvRest together repeat Swv, split after the amplitude. A field added to Swv has to
// be added to SwvRest as well, or the front placement will lack it.
constexpr SeriesOrd SwvAmp[]  = {{&vAmp}};
constexpr SeriesOrd SwvRest[] = {{&vFinalE}, {&vInitE}, {&vFreq}, {&vIncrEDots}, {&vQuiet}, {&vSens}};
// Leaves out the common sensitivity, because the multi-electrode forms receive vSens through
// FormsOf.
constexpr SeriesOrd SwvNoSens[]= {{&vAmp}, {&vFinalE}, {&vInitE}, {&vFreq}, {&vIncrEDots}, {&vQuiet}};

// Staircase: sweep segments first where the series has them.
constexpr SeriesOrd Scv[]     = {{&vSegments}, {&vFinalE}, {&vInitE}, {&vIncrEDots}, {&vPeriod}, {&vQuiet}, {&vSampling}, {&vSens}};
// Used by CScv23 and CScv24. Their range set still carries a segment row, although this list has
// no such field.
constexpr SeriesOrd ScvNoSeg[]= {{&vFinalE}, {&vInitE}, {&vIncrEDots}, {&vPeriod}, {&vQuiet}, {&vSampling}, {&vSens}};

// Electrodes 2 to 8: the full form, and the three-electrode form whose electrodes 5 to 8
// keep their own "On" boxes.
constexpr const B::MultiElectrode& E = B::kScanBlockShort;
// Supplies the head8, head4 and row pieces that the multi-electrode table rows pick from.
constexpr auto OE = FormsOf(E, vSens, 3);
constexpr SeriesOrd OE1Mode[] = {{&E.e1On}, {&E.mode}};
// Kept apart from OE1Mode because CSwv27 goes without it, while CSwv27A and CSwv31 include it.
constexpr SeriesOrd OIndep[]  = {{&E.independent}};
// clang-format on
constexpr auto O31Tail = B::AcGainOnTriples(E);

// One range set per class: the potentials (Init E, Final E and electrode 2 alike), and the
// square wave's frequency and step or the staircase's step period.
constexpr std::array<SeriesRange, 7> SwvRanges(double e, double fLo, double fHi, double incrHi) {
    // Three potentials and four further rows fill the seven entries. Swv27Ranges picks from them
    // by index, so their order matters.
    return Join(Within(e, {"m_fInitE", "m_fFinalE", "m_fE2"}), Rows({{"m_fAmplitude", 0.001, 0.5},
                                                                     {"m_fFrequency", fLo, fHi},
                                                                     {"m_fIncrE", 0.001, incrHi},
                                                                     {"m_fQuietTime", 0, 100000}}));
}
// One segment row, three potentials and four further rows make eight. Only the potential limit and
// the longest period vary between series.
constexpr std::array<SeriesRange, 8> ScvRanges(double e, double periodHi) {
    return Join(Rows({{"m_iSweepSegments", 1, 1000}}),
                Within(e, {"m_fInitE", "m_fFinalE", "m_fE2"}),
                Rows({{"m_fIncrE", 0.001, 0.05},
                      {"m_fPulsePeriod", 0.001, periodHi},
                      {"m_fQuietTime", 0, 100000},
                      {"m_fSamplingWidth", 0.0001, 50}}));
}
// The multi-electrode classes: the electrodes and the row apart from Init E and Final E.
constexpr std::array<SeriesRange, 8> Swv27Ranges(double e, double elec, double fHi) {
    // Index 2, the electrode 2 potential, is dropped and two electrode rows are appended: 7 - 1 +
    // 2 = 8. For R27 that gives Init E and Final E the limit 3.276, the electrodes -2 to 2, and
    // the frequency 1 to 250. The lowest frequency and the largest step, 0.05, are fixed here.
    const auto r = SwvRanges(e, 1, fHi, 0.05);
    return {{r[0], r[1], r[3], r[4], r[5], r[6], {"m_fElecE", -elec, elec}, {"m_fAllE", -elec, elec}}};
}

// clang-format off
constexpr auto R2902  = SwvRanges(2,     1,   5000,   0.04);
constexpr auto R2902A = SwvRanges(2.4,   1,   5000,   0.04);
constexpr auto R2902C = SwvRanges(5,     1,   5000,   0.04);
constexpr auto R2502  = SwvRanges(2,     1,   40,     0.04);
// Serves CSwv2602 with its second electrode and CSwv2600 without one, so both stop at a step of
// 0.02.
constexpr auto R2602  = SwvRanges(3.275, 1,   40,     0.02);
// Shared by CSwv24B, CSwv23 and CSwv24.
constexpr auto R24B   = SwvRanges(10,    1,   100000, 0.05);
constexpr auto R2602B = SwvRanges(10,    1,   10000,  0.05);
constexpr auto R29    = SwvRanges(2,     1,   5000,   0.02);
constexpr auto R29A   = SwvRanges(2.4,   1,   5000,   0.02);
constexpr auto R29C   = SwvRanges(5,     1,   5000,   0.02);
// The only square wave set whose frequency starts at 0.1 instead of 1.
constexpr auto R28    = SwvRanges(10,    0.1, 10000,  0.05);
constexpr auto R2500  = SwvRanges(2,     1,   40,     0.02);
constexpr auto R27    = Swv27Ranges(3.276, 2,  250);
// Also used by CSwv31, the form with fewer electrodes.
constexpr auto R27A   = Swv27Ranges(10,    10, 100000);
constexpr auto S10    = ScvRanges(10,  2500);
constexpr auto S24    = ScvRanges(2.4, 2500);
constexpr auto S5     = ScvRanges(5,   2500);
// Limits the step period to 50 instead of 2500, for the two staircase dialogs without sweep
// segments.
constexpr auto S10_50 = ScvRanges(10,  50);

// Columns are positional, so the electrode 2 to 8 rows need nullptr in the mode and channels
// places to reach the row variant, while shorter rows leave trailing columns at their defaults.
// Rows that exchange kSensListOrd pair it with LSel0 or LSel12, so the order entry and the list
// column should change together. Likewise, rows using pieces of A or E also name the matching
// rules and handlers, and CSwv31 takes the reduced ones.
constexpr SeriesDialogSpec kSwvScv[] = {
//   class        template title         width height help           exchange order                                  ranges  defaults lists    rules       handlers
    {"CSwv2902",   492, kSwvTitle,    220, 160, kSeriesHelpId, {E2Head, SwvAmp, E2Pot, SwvRest, E2Sens},         R2902,  {},      L2D3_9,  {A.rules},  {A.handlers}},
    {"CSwv2902A",  619, kSwvTitle,    220, 160, kSeriesHelpId, {E2Head, SwvAmp, E2Pot, SwvRest, E2Sens},         R2902A, {},      L2D2_9,  {A.rules},  {A.handlers}},
    {"CSwv2902C",  927, kSwvTitle,    220, 160, kSeriesHelpId, {E2Head, SwvAmp, E2Pot, SwvRest, E2Sens},         R2902C, {},      L2D2_9,  {A.rules},  {A.handlers}},
    {"CSwv2502",   216, kSwvTitle,    220, 160, kSeriesHelpId, {E2Head, SwvAmp, E2Pot, SwvRest, E2Sens},         R2502,  {},      L2F3_11, {A.rules},  {A.handlers}},
    {"CSwv2602",   323, kSwvTitle,    220, 160, kSeriesHelpId, {E2Head, SwvAmp, E2Pot, SwvRest, E2Sens},         R2602,  {},      L2D3_12, {A.rules},  {A.handlers}},
    {"CSwv24B",    535, kSwvTitle,    220, 160, kSeriesHelpId, {Swv, E2Back},                                    R24B,   {},      L2F1_12, {A.rules},  {A.handlers}},
    {"CSwv2602B",  565, kSwvTitle,    220, 160, kSeriesHelpId, {Swv, E2Back},                                    R2602B, {},      L2D3_12, {A.rules},  {A.handlers}},
    {"CSwv29",     491, kSwvTitle,    216, 110, kSeriesHelpId, {Swv},                                            R29,    {},      LD3_9},
    {"CSwv29A",    618, kSwvTitle,    216, 110, kSeriesHelpId, {Swv},                                            R29A,   {},      LD2_9},
    {"CSwv29C",    928, kSwvTitle,    216, 110, kSeriesHelpId, {Swv},                                            R29C,   {},      LD2_9},
    {"CSwv28",     466, kSwvTitle,    216, 110, kSeriesHelpId, {Swv},                                            R28,    {},      LT2_10},
    {"CSwv23",     250, kSwvTitle,    216, 110, kSeriesHelpId, {Swv, kSensListOrd},                                  R24B,   {},      LSel0},
    {"CSwv24",     214, kSwvTitle,    216, 110, kSeriesHelpId, {Swv, kSensListOrd},                                  R24B,   DSensList1,  LSel12},
    {"CSwv2500",   215, kSwvTitle,    216, 110, kSeriesHelpId, {Swv},                                            R2500,  {},      LF3_11},
    {"CSwv2600",   322, kSwvTitle,    216, 110, kSeriesHelpId, {Swv},                                            R2602,  {},      LD3_12},
    {"CSwv2600B",  564, kSwvTitle,    216, 110, kSeriesHelpId, {Swv},                                            R2602B, {},      LD3_12},
//   electrodes 2 to 8                                                                                                                                                   init
    {"CSwv27",     441, kSwvTitleFor, 382, 320, kSeriesHelpId, {OE.head8, SwvNoSens, OE1Mode, OE.row},              R27,    DAllSens3,   L8D3_9,  {E.rules},  {E.handlers},  {E.init},  nullptr, nullptr, SRowVariant::Direct},
    {"CSwv27A",    687, kSwvTitle,    382, 320, kSeriesHelpId, {OE.head8, SwvNoSens, OE1Mode, OIndep, OE.row},      R27A,   DAllSens3,   L8D3_9,  {E.rules},  {E.handlers},  {E.init},  nullptr, nullptr, SRowVariant::Reading},
    {"CSwv31",     852, kSwvTitle,    380, 280, kSeriesHelpId, {OE.head4, SwvNoSens, OE1Mode, OIndep, O31Tail},   R27A,   {},      L4D3_9,  {B::ReducedRules(E)}, {B::ReducedHandlers(E)}},
//   staircase
    {"CScv24B",    532, kScvTitle,    220, 170, kSeriesHelpId, {Scv, E2Back},                                    S10,    {},      L2F1_12, {A.rules},  {A.handlers}},
    {"CScv2902A",  611, kScvTitle,    220, 170, kSeriesHelpId, {Scv, E2Back},                                    S24,    {},      L2D2_9,  {A.rules},  {A.handlers}},
    {"CScv2902C",  923, kScvTitle,    220, 170, kSeriesHelpId, {Scv, E2Back},                                    S5,     {},      L2D2_9,  {A.rules},  {A.handlers}},
    {"CScv28",     464, kScvTitle,    216, 120, kSeriesHelpId, {Scv},                                            S10,    {},      LT2_10},
    {"CScv29A",    610, kScvTitle,    216, 120, kSeriesHelpId, {Scv},                                            S24,    {},      LD2_9},
    {"CScv29C",    924, kScvTitle,    216, 120, kSeriesHelpId, {Scv},                                            S5,     {},      LD2_9},
    {"CScv23A",    342, kScvTitle,    216, 120, kSeriesHelpId, {Scv, kSensListOrd},                                  S10,    {},      LSel0},
    {"CScv23",     234, kScvTitle,    216, 110, kSeriesHelpId, {ScvNoSeg},                                       S10_50, {},      LF1_12},
    {"CScv24",     212, kScvTitle,    216, 110, kSeriesHelpId, {ScvNoSeg, kSensListOrd},                             S10_50, DSensList1,  LSel12},
};
// clang-format on

}  // namespace

// The span points at a constant array that lives as long as the program, and its length follows
// the table, so a new row needs no change here.
std::span<const SeriesDialogSpec> SwvScvDialogSpecs() { return kSwvScv; }
