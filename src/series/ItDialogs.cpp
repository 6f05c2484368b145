/*
 * Describes the amperometric i-t dialogs as tables built at compile time, and hands the finished
 * list to its caller. Vocabulary entries tie a member name to a control number and a caption,
 * order arrays string those entries into short fragments, and each row of the final table joins
 * fragments into one class's exchange order. The same row adds the class's ranges and, where
 * needed, choice lists, handlers, initial steps and a tab order. Members and controls are matched
 * by name strings and numbers, so renaming or renumbering a field means changing its vocabulary
 * entry, ranges, lists, handlers and tab orders together.
 */
#include <array>

#include "platform/Ui.h"
#include "series/SeriesDialogKit.h"

// Amperometric i-t curve: the electrode held at Init E while the current is sampled, alone,
// with a second electrode, with electrodes 2 to 8, or for several channels.
namespace {

using namespace SeriesDialogKit;

// Column 0 holds the row names.
inline constexpr int kFilterColType = 1, kFilterColCutoff = 2, kFilterColPoints = 3;

// clang-format off
// The duration under its other labels, by the names the records give it there.
constexpr SeriesVoc vRunning  {"m_fRunTime",        K::Float, 158,  kRunningTimeDots,  nullptr, nullptr, nullptr, nullptr, 0, "m_fRunningTime"};
// Two record names share one string here, parted by a space. The member and control 158 are the
// same as for vRunning, so the one "m_fRunTime" range row covers the duration whichever label it
// wears.
constexpr SeriesVoc vSamplingTime {"m_fRunTime",        K::Float, 158,  kSamplingTimeDots, nullptr, nullptr, nullptr, nullptr, 0, "m_fSamplingTime m_fRunningTime"};
// The caption given here is the default. Order entries can replace it, so one control, 1062,
// serves series that word the auxiliary option differently.
constexpr SeriesVoc vAux      {"m_bAuxSignal",      K::Check, 1062, kItAux0005, nullptr, nullptr, nullptr, nullptr, 0, "m_bAuxiliarySignalRecording"};
constexpr SeriesVoc vHiRes    {"m_bHighResAdc",     K::Check, 1111, kItHiRes,   nullptr, nullptr, nullptr, nullptr, 0, "m_bHighResolutionADC"};
// Takes control 134, which the other tab orders start with as Init E. Only O32 uses this entry,
// and O32 leaves vInitE out, so the two never meet in one dialog.
constexpr SeriesVoc vChargeE  {"m_fChargeDischargeE", K::Float, 134, kChargeDischargeE};

// The real-time filters: one grid row per filter, its type, cutoff and points in columns.
constexpr SeriesVoc vF1Type   {"m_iFilter1Type",    K::List,  1637, kFilterType,   nullptr, nullptr, kRealTimeFilter, nullptr, 0, "m_i1stFilterType",       kFilterColType,   0, kFilterRows};
// The last three values place the control in the grid: column, row counted from 0, and the row
// names. The second filter therefore has row 1 in all three of its entries, while the column alone
// tells type, cutoff and points apart.
constexpr SeriesVoc vF2Type   {"m_iFilter2Type",    K::List,  1638, kFilterType,   nullptr, nullptr, kRealTimeFilter, nullptr, 0, "m_i2ndFilterType",       kFilterColType,   1, kFilterRows};
constexpr SeriesVoc vF1Points {"m_iFilter1Points",  K::Int,   1639, kFilterPoints, nullptr, nullptr, kRealTimeFilter, nullptr, 0, "m_i1stFilterPoints",     kFilterColPoints, 0, kFilterRows};
constexpr SeriesVoc vF2Points {"m_iFilter2Points",  K::Int,   1640, kFilterPoints, nullptr, nullptr, kRealTimeFilter, nullptr, 0, "m_i2ndFilterPoints",     kFilterColPoints, 1, kFilterRows};
constexpr SeriesVoc vF1Cutoff {"m_fFilter1Cutoff",  K::Float, 1641, kFilterCutoff, nullptr, nullptr, kRealTimeFilter, nullptr, 0, "m_f1stFilterCutoffFreq", kFilterColCutoff, 0, kFilterRows};
constexpr SeriesVoc vF2Cutoff {"m_fFilter2Cutoff",  K::Float, 1642, kFilterCutoff, nullptr, nullptr, kRealTimeFilter, nullptr, 0, "m_f2ndFilterCutoffFreq", kFilterColCutoff, 1, kFilterRows};
// Exchange runs field by field, both types, then both points, then both cutoffs. That is neither
// the column order of the grid nor the tab order, which goes through one filter at a time.
constexpr SeriesOrd Filters[] = {{&vF1Type}, {&vF2Type}, {&vF1Points}, {&vF2Points}, {&vF1Cutoff}, {&vF2Cutoff}};
// Each handler links a filter's type list to the cutoff of the same filter. The numbers and names
// repeat those of the vocabulary entries, 1637 with 1641 and 1638 with 1642, and must stay paired
// that way.
constexpr SeriesHandler FilterHandlers[] = {{SHandler::FilterType, 1637, "m_iFilter1Type", 0, "m_fFilter1Cutoff", 1641},
                                            {SHandler::FilterType, 1638, "m_iFilter2Type", 0, "m_fFilter2Cutoff", 1642}};
// The template's auxiliary caption is replaced before it is ever shown.
constexpr SeriesInit AuxCaption[] = {{SInit::Caption, nullptr, nullptr, 1062, kAuxPlain}};

// The i-t block in its orders: the duration before the interval or after it, Sensitivity and
// "Scales during Run" in front or behind; the duration's label by series.
constexpr SeriesOrd RunFirst[]    = {{&vInitE}, {&vQuiet}, {&vRun}, {&vIntervalS}};
constexpr SeriesOrd SiFirst[]     = {{&vInitE}, {&vQuiet}, {&vIntervalS}, {&vRun}};
// Differs from SiFirst only in the vocabulary entry for the duration: same member, same control,
// other caption and record name.
constexpr SeriesOrd SiRunning[]   = {{&vInitE}, {&vQuiet}, {&vIntervalS}, {&vRunning}};
constexpr SeriesOrd SiSampling[]  = {{&vInitE}, {&vQuiet}, {&vIntervalS}, {&vSamplingTime}};
constexpr SeriesOrd SensScales[]  = {{&vSens}, {&vScales}};
constexpr SeriesOrd Sens[]        = {{&vSens}};
constexpr SeriesOrd Scales[]      = {{&vScales}};
constexpr SeriesOrd Aux[]         = {{&vAux}};
// The 1 is the number of controls the entry covers, and the text after it replaces the caption of
// vAux. Aux above gives no text and so keeps the default.
constexpr SeriesOrd AuxAbove0005[]= {{&vAux, 1, kItAuxAbove0005}};
constexpr SeriesOrd AuxAbove001[] = {{&vAux, 1, kItAuxAbove001}};
constexpr SeriesOrd AuxIf001[]    = {{&vAux, 1, kCaAuxIf001}};
constexpr SeriesOrd Qcm0001[]     = {{&vQcmSi, 1, kItQcm0001}};
constexpr SeriesOrd Qcm[]         = {{&vQcmSi}};
// Exchanges the three option boxes in one run for CIt21A, after the i-t block; the other classes
// take them from separate fragments because their orders put Sensitivity or Electrode 2 in
// between.
constexpr SeriesOrd AuxHiResQcm[] = {{&vAux, 1, kItAuxAbove0005}, {&vHiRes}, {&vQcmSi}};
constexpr SeriesOrd HiRes[]       = {{&vHiRes}};
// Kept apart from the i-t block because its place varies: CIt2500 and CIt2600 exchange it first,
// CIt2600B last.
constexpr SeriesOrd Trigger[]     = {{&vTrigger}};

// Electrode 2: the fixed form with "E2 On" and the "i2 On" box.
constexpr const B::SecondA& F = B::kSecondFixed;
constexpr SeriesVoc vI2On     {"m_bI2On",           K::Check, 523,  kI2On, nullptr, nullptr, kElectrode2};
// Leaves out the sensitivity of Electrode 2. A class that starts with this fragment has to add
// E2Sens or E2SensScales later, as CIt24 and CIt2902 do, or the field would not be exchanged.
constexpr SeriesOrd E2Head[]      = {{&F.on, 1, kE2On}, {&vI2On}, {&F.potential}};
// The trigger sits between "i2 On" and the potential in the exchange, yet comes last in TabE2Trig;
// the two orders are independent.
constexpr SeriesOrd E2HeadTrig[]  = {{&F.on, 1, kE2On}, {&vI2On}, {&vTrigger}, {&F.potential}};
// Holds the sensitivity as well, so it stands alone after the i-t block and must not be combined
// with E2Sens or E2SensScales.
constexpr SeriesOrd E2Tail[]      = {{&F.on, 1, kE2On}, {&vI2On}, {&F.sens}, {&F.potential}};
constexpr SeriesOrd E2Sens[]      = {{&F.sens}};
constexpr SeriesOrd E2SensScales[]= {{&F.sens}, {&vScales}};
// Carries the main Sensitivity along with the Electrode 2 fields. That is why CIt24A ends with
// Scales and not with SensScales, which would list Sensitivity a second time.
constexpr SeriesOrd E2Lead24A[]   = {{&F.on, 1, kE2On}, {&vI2On}, {&vSens}, {&F.sens}, {&F.potential}};

// Electrodes 2 to 8 without scan switches, and the channel selection.
constexpr const B::MultiElectrode& E = B::kScanGroupInOrder;
// Built from E, so the sensitivities, mode, handlers and initial step taken from It belong to the
// same electrode group as the fields taken from E directly. Changing the group means changing E,
// not one of the two.
constexpr B::ItElectrodes It = B::MakeItElectrodes(E);
constexpr const B::Channels& CH = B::kChannelsShort;
// A count of 7 covers electrodes 2 to 8 with a single entry, since the first electrode has its own
// fields, vSens, vInitE and E.e1On.
constexpr SeriesOrd M27Head[]  = {{&E.on, 7}, {&vScales}, {&vSens}, {&It.sens, 7}, {&E.potential, 7}, {&vInitE}, {&vQuiet}, {&vIntervalS}, {&vSamplingTime}, {&E.e1On}};
// All seven switches are exchanged, but only the first three sensitivities and potentials;
// otherwise the order is that of M27Head.
constexpr SeriesOrd M31Head[]  = {{&E.on, 7}, {&vScales}, {&vSens}, {&It.sens, 3}, {&E.potential, 3}, {&vInitE}, {&vQuiet}, {&vIntervalS}, {&vSamplingTime}, {&E.e1On}};
constexpr SeriesOrd MModeIndep[] = {{&It.mode}, {&E.independent}};
constexpr auto MScanModeIndep   = ModeAndIndependent(E);
constexpr SeriesOrd MRow[]     = {{&E.allOn}, {&E.allSens}, {&E.e2to8}, {&E.copy}};
// The channel dialog has no quiet time and no Init E. The eight channel boxes go as one entry,
// followed by the one for all channels and the current one.
constexpr SeriesOrd O32[]      = {{&vChargeE}, {&vRun}, {&vIntervalS}, {&vSensTpl}, {&CH.apply, 8}, {&CH.all}, {&CH.current}};
// clang-format on

// The templates' tab order where it is not the exchange order: the i-t block as it reads, then
// Electrode 2 (potential, sensitivity, "E2 On", "i2 On") and the option boxes; the channel
// selection before the buttons.
constexpr int TabE2[]       = {134, 138, 158, 139, 377, 321, 522, 510, 521, 523};
constexpr int TabE2Trig[]   = {134, 138, 158, 139, 377, 321, 522, 510, 521, 523, 450};
// CIt24 exchanges no "Scales during Run", so control 377 is left out here.
constexpr int TabE2No377[]  = {134, 138, 158, 139, 321, 522, 510, 521, 523};
constexpr int TabE2Aux[]    = {134, 138, 158, 139, 377, 321, 522, 510, 521, 523, 1062};
// Here "E2 On" (521) comes before the sensitivity of Electrode 2 (510), the reverse of the other
// Electrode 2 orders.
constexpr int TabIt24A[]    = {134, 138, 158, 139, 377, 321, 522, 521, 510, 523, 1062};
constexpr int TabIt24B[]    = {134, 138, 158, 139, 377, 321, 522, 510, 521, 523, 1062, 1111};
// The filters are walked row by row as the grid shows them: type, cutoff, points of the first
// (1637, 1641, 1639), then of the second (1638, 1642, 1640).
constexpr int TabIt252C[]   = {134, 138, 158, 139, 377, 321, 522, 510, 521, 523, 1062, 1637, 1641, 1639, 1638, 1642, 1640};
// The trigger, 450, follows the OK button in this template, so IDOK has to be named to fix its
// place.
constexpr int TabIt2602B[]  = {134, 138, 158, 139, 377, 321, 522, 510, 521, 523, 1062, IDOK, 450};
// Without a quiet time, 139 drops out; 134 is the charge and discharge potential here.
constexpr int TabIt32[]     = {134, 138, 158, 321, 1744, 1745, 1746, 1747, 1748, 1749, 1750, 1751, 1752};
constexpr auto M31Tail = B::AcGainPairs(E);

// One range set per class: the potentials (Init E and Electrode 2 alike, the electrodes 2 to 8
// and their row apart), the interval and the duration; the filters and the quiet time alike.
constexpr std::array<SeriesRange, 12> Ranges(double e, double siLo, double siHi, double runLo, double runHi,
                                             double elec = 0) {
    // Zero stands for "same limit as e", so a real limit of 0 cannot be asked for. R27 passes
    // 3.276 and 2: Init E and Electrode 2 get 3.276, electrodes 2 to 8 and their row get 2. R27A
    // passes only 10, which then holds for all four.
    if (elec == 0) elec = e;
    // Two names, two names and eight rows make the twelve entries of the return type; a new row
    // needs that size raised too. Every class gets the full set, even rows for fields its dialog
    // lacks, such as the filters in CIt23.
    return Join(Within(e, {"m_fInitE", "m_fE2"}), Within(elec, {"m_fElecE", "m_fAllE"}),
                Rows({{"m_fSampleInterval", siLo, siHi},
                      {"m_fRunTime", runLo, runHi},
                      {"m_fQuietTime", 0, 100000},
                      {"m_iFilter1Points", 3, 49},
                      {"m_iFilter2Points", 3, 49},
                      {"m_fFilter1Cutoff", 0.0001, 10000},
                      {"m_fFilter2Cutoff", 0.0001, 10000},
                      {"m_fChargeDischargeE", -5, 5}}));
}

// clang-format off
constexpr auto R25C   = Ranges(10,    0.000001, 50,  0.001, 500000);
constexpr auto R21    = Ranges(10,    0.000005, 50,  0.001, 500000);
constexpr auto R23    = Ranges(10,    0.000003, 50,  0.001, 500000);
constexpr auto R23A   = Ranges(10,    0.000002, 50,  0.001, 500000);
constexpr auto R23B   = Ranges(10,    4e-7,     50,  0.001, 500000);
// Equal to R23B except for the longest duration, 10000000 against 500000.
constexpr auto R23C   = Ranges(10,    4e-7,     50,  0.001, 10000000);
constexpr auto R28    = Ranges(10,    0.00002,  50,  0.001, 500000);
constexpr auto R29    = Ranges(2,     0.00005,  10,  0.01,  10000000);
constexpr auto R29A   = Ranges(2.4,   0.00005,  10,  0.01,  10000000);
constexpr auto R29C   = Ranges(5,     0.00001,  10,  0.01,  10000000);
constexpr auto R2500  = Ranges(2,     0.0025,   100, 20,    10000000);
constexpr auto R2600  = Ranges(3.275, 0.0025,   100, 20,    10000000);
constexpr auto R24    = Ranges(10,    0.000003, 100, 0.001, 500000);
constexpr auto R24A   = Ranges(10,    0.000002, 100, 0.001, 500000);
constexpr auto R27A   = Ranges(10,    0.000001, 100, 0.002, 10000000);
// The only set with a sixth argument, because its electrodes 2 to 8 have a narrower potential
// limit than Init E.
constexpr auto R27    = Ranges(3.276, 0.0002,   100, 10,    10000000, 2);
// The first argument covers Init E and the electrodes, which CIt32 does not exchange; its own
// potential is held by the fixed -5 to 5 row for "m_fChargeDischargeE".
constexpr auto R32    = Ranges(5,     0.2,      50,  1,     10000000);

constexpr SeriesListChoice kF1{1637, &L::kFilterTypes};
constexpr SeriesListChoice kF2{1638, &L::kFilterTypes};
// The selector: 0 the ten decades from 1 mA/V, 1 the twelve from 0.1 A/V, 2 those with the 0.2 A/V head.
constexpr SeriesListChoice kBySel321{321, nullptr, "m_iSensList", {{{0, &L::kD3_12}, {1, &L::kD1_12}, {2, &L::kT2_12}}}, 3};
// Reads the same "m_iSensList" as kBySel321, so one selector value switches both sensitivity lists
// together: with 1, controls 321 and 510 both show the twelve decades from 0.1 A/V.
constexpr SeriesListChoice kBySel510{510, nullptr, "m_iSensList", {{{0, &L::kD3_12}, {1, &L::kD1_12}, {2, &L::kT2_12}}}, 3};
constexpr SeriesListChoice LSelFilters[]  = {kScalesList, kBySel321, kF1, kF2};
constexpr SeriesListChoice L2SelFilters[] = {kScalesList, kBySel321, kBySel510, kF1, kF2};
constexpr SeriesListChoice LSel[]    = {kScalesList, kBySel321};
constexpr SeriesListChoice L2Sel[]   = {kScalesList, kBySel321, kBySel510};
constexpr SeriesListChoice LD2_10[]  = {kScalesList, {321, &L::kD2_10}};

// Fields are positional, so empty braces and nullptr hold the place of unused columns; CIt32 needs
// the nullptr before its link. A class whose lists follow "m_iSensList" also takes kSensListOrd
// and DSensList1, as CIt23C does. WithTabOrder wraps only rows whose tab order differs from their
// exchange order.
constexpr SeriesDialogSpec kIt[] = {
//   class        template title           width height help           exchange order                                               ranges defaults lists         rules handlers          init
    {"CIT25C",    794, kItTitle,        260, 200, kSeriesHelpId, {RunFirst, Aux, SensScales, Filters, kSensListOrd},                R25C,  DSensList1, LSelFilters,  {},   {FilterHandlers}},
    {"CIt21",     364, kItTitle,        216, 130, kSeriesHelpId, {SensScales, SiFirst, Qcm0001},                                R21,   {},     SF1_12},
    {"CIt21A",    585, kItTitle,        216, 150, kSeriesHelpId, {SensScales, SiFirst, AuxHiResQcm},                            R21,   {},     SF1_12},
    {"CIt21B",    775, kItTitleShort,   216, 140, kSeriesHelpId, {RunFirst, Aux, SensScales, Qcm},                              R25C,  {},     SD1_12},
    {"CIt23",     253, kItTitle,        216, 110, kSeriesHelpId, {SiFirst, Sens},                                               R23,   {},     LF1_12},
    {"CIt23A",    335, kItTitle,        216, 130, kSeriesHelpId, {RunFirst, AuxAbove001, SensScales},                           R23A,  {},     SF1_12},
    {"CIt23B",    519, kItTitle,        216, 140, kSeriesHelpId, {RunFirst, AuxAbove0005, SensScales, HiRes},                   R23B,  {},     SF1_12},
    {"CIt23C",    644, kItTitle,        216, 130, kSeriesHelpId, {RunFirst, AuxAbove0005, SensScales, kSensListOrd},                R23C,  DSensList1, LSel,         {},   {},                {AuxCaption}},
    {"CIt28",     460, kItTitle,        216, 120, kSeriesHelpId, {RunFirst, SensScales},                                        R28,   {},     ST2_10},
    {"CIt28A",    599, kItTitle,        216, 130, kSeriesHelpId, {SensScales, SiFirst, AuxAbove0005},                           R21,   {},     SG1_12},
    {"CIt29",     484, kItTitle,        216, 120, kSeriesHelpId, {SiRunning, SensScales},                                       R29,   {},     SD3_9},
    {"CIt29A",    620, kItTitle,        216, 120, kSeriesHelpId, {SiRunning, SensScales},                                       R29A,  {},     LD2_10},
    {"CIt29C",    918, kItTitle,        216, 120, kSeriesHelpId, {SiRunning, SensScales},                                       R29C,  {},     LD2_10},
    {"CIt2500",   202, kItTitle,        216, 130, kSeriesHelpId, {Trigger, SiRunning, SensScales},                              R2500, {},     SF3_11},
    {"CIt2600",   313, kItTitle,        216, 130, kSeriesHelpId, {Trigger, SiRunning, SensScales},                              R2600, {},     SD3_12},
    {"CIt2600B",  566, kItTitle,        216, 140, kSeriesHelpId, {RunFirst, AuxAbove0005, SensScales, Trigger},                 R28,   {},     SD3_12},
//   with a second electrode
    WithTabOrder({"CIT252C",   795, kItTitle,        260, 250, kSeriesHelpId, {RunFirst, AuxAbove0005, SensScales, E2Tail, Filters, kSensListOrd}, R25C, DSensList1, L2SelFilters, {},   {FilterHandlers}}, TabIt252C),
    WithTabOrder({"CIt2902",   485, kItTitle,        220, 170, kSeriesHelpId, {E2Head, SiSampling, Sens, E2SensScales},                      R29,   {},     S2D3_9}, TabE2),
    WithTabOrder({"CIt2902A",  621, kItTitle,        220, 170, kSeriesHelpId, {E2Head, SiSampling, Sens, E2SensScales},                      R29A,  {},     S2D2_9}, TabE2),
    WithTabOrder({"CIt2902C",  917, kItTitle,        220, 170, kSeriesHelpId, {E2Head, SiSampling, Sens, E2SensScales},                      R29C,  {},     S2D2_9}, TabE2),
    WithTabOrder({"CIt24",     201, kItTitle,        220, 160, kSeriesHelpId, {E2Head, SiFirst, Sens, E2Sens},                               R24,   {},     L2D1_7}, TabE2No377),
    WithTabOrder({"CIt24A",    350, kItTitle,        220, 180, kSeriesHelpId, {AuxIf001, E2Lead24A, SiFirst, Scales},                        R24A,  {},     S2F1_10}, TabIt24A),
    WithTabOrder({"CIt24B",    528, kItTitle,        220, 190, kSeriesHelpId, {RunFirst, AuxAbove0005, SensScales, HiRes, E2Tail},           R23B,  {},     S2F1_12}, TabIt24B),
    WithTabOrder({"CIt24C",    645, kItTitle,        220, 180, kSeriesHelpId, {RunFirst, AuxAbove0005, SensScales, E2Tail, kSensListOrd},        R23C,  DSensList1, L2Sel,        {},   {},                {AuxCaption}}, TabE2Aux),
    WithTabOrder({"CIt2502",   203, kItTitle,        220, 180, kSeriesHelpId, {E2HeadTrig, SiSampling, Sens, E2SensScales},                  R2500, {},     S2F3_11}, TabE2Trig),
    WithTabOrder({"CIt2602",   314, kItTitle,        220, 180, kSeriesHelpId, {E2HeadTrig, SiSampling, Sens, E2SensScales},                  R2600, {},     S2D3_12}, TabE2Trig),
    WithTabOrder({"CIt2602B",  567, kItTitle,        220, 190, kSeriesHelpId, {RunFirst, AuxAbove0005, SensScales, E2Tail, Trigger},         R28,   {},     S2D3_12}, TabIt2602B),
//   electrodes 2 to 8 and channels
    {"CIt27A",    688, kItTitle,        380, 300, kSeriesHelpId, {M27Head, MModeIndep, MRow},                                   R27A,  DAllSens3,  S8D3_9,       {},   {It.handlers},     {It.init}, nullptr, nullptr, SRowVariant::Reading},
    {"CIt27",     427, kItTitle,        380, 300, kSeriesHelpId, {M27Head, MRow},                                               R27,   DAllSens3,  S8D3_9,       {},   {It.handlers},     {It.init}, nullptr, nullptr, SRowVariant::Direct},
    {"CIt31",     839, kItTitle,        380, 270, kSeriesHelpId, {M31Head, MScanModeIndep, M31Tail},                            R27A,  {},     S4D3_9},
    WithTabOrder({"CIt32",     803, kItTitle,        221, 134, kSeriesHelpId, {O32},                                                         R32,   {},     {},           {},   {CH.handlers},     {CH.init}, nullptr, &CH.link}, TabIt32),
};
// clang-format on

}  // namespace

// The span views a constexpr table with static storage, so it stays valid for the whole run and
// the caller owns nothing.
std::span<const SeriesDialogSpec> ItDialogSpecs() { return kIt; }
