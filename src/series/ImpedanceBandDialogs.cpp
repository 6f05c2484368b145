/*
 * Describes a family of impedance dialogs entirely as constant tables, handed out as one list by
 * ImpedanceBandDialogSpecs. Control ids start in kBands, are sliced into arrays by Ids, tied to
 * data members by SeriesVoc rows, and put in sequence by SeriesOrd arrays. Each SeriesDialogSpec
 * row then joins such a sequence with the ranges, defaults, list contents, handlers and record
 * names of its class. The tables refer to a member by its name string, so renaming one means
 * changing each table that spells it. The parent dialogs name their sensitivity dialog by class
 * string in the same way.
 */
#include <array>

#include "platform/Ui.h"
#include "series/SeriesDialogKit.h"

// A.C. impedance over a frequency range, measured decade band by decade band: per band an
// averaging value, a time or a cycle count, and the points per decade; per band a current
// sensitivity, set in the "Manual Sensitivity Setting" dialog or left to "Automatic".
namespace {

using namespace SeriesDialogKit;

// One row per decade band, 0 (100 kHz - 1 MHz) to 10: its "Avrg/Cycles" (or "Time/Cycles")
// edit, its "Points / Decade Freq" edit or list, and its list in the manual dialog.
struct Band {
    // The value column holds averaging or time edits for bands 0 to 5 and cycle edits for bands 6
    // to 10. Band 0 has ppdList 0, meaning no list control, so slices of that column must start at
    // band 1 or later.
    int value, ppdEdit, ppdList, sens;
};
// clang-format off
constexpr Band kBands[11] = {
    {283,  1419, 0,    520},
    {279,  1420, 1075, 509},
    {280,  1421, 1076, 510},
    {281,  1422, 1077, 511},
    {282,  1423, 1078, 512},
    {1409, 1424, 1079, 513},
    {466,  1425, 1068, 514},
    {467,  1426, 1071, 515},
    {468,  1427, 1072, 516},
    {470,  1428, 1073, 517},
    {471,  1429, 1074, 518},
};
// clang-format on

// The ids of bands first .. first + N - 1.
template <size_t N>
constexpr std::array<int, N> Ids(int first, int Band::*column) {
    // Example: Ids<5>(6, &Band::value) reads rows 6 to 10 and yields 466, 467, 468, 470, 471. The
    // results below are constexpr, so a slice running past row 10 fails to compile instead of
    // reading beyond the table.
    std::array<int, N> ids{};
    for (size_t k = 0; k < N; ++k) ids[k] = kBands[size_t(first) + k].*column;
    return ids;
}
constexpr auto kAvrgIds = Ids<6>(0, &Band::value);    // bands 0-5
constexpr auto kTimeIds = Ids<5>(1, &Band::value);    // bands 1-5
// Element 0 is band 6 here, so an index into m_iBandCycles is the band number minus 6. The ranges
// and record names below rely on this offset.
constexpr auto kCycleIds = Ids<5>(6, &Band::value);   // bands 6-10
constexpr auto kPpdEdits = Ids<11>(0, &Band::ppdEdit);
// Starts at band 1 because band 0 has no list; element e is therefore band e + 1.
constexpr auto kPpdLists = Ids<10>(1, &Band::ppdList);
constexpr auto kPpdLowLists = Ids<5>(6, &Band::ppdList);
constexpr auto kSensAll = Ids<11>(0, &Band::sens);
constexpr auto kSensFrom1 = Ids<10>(1, &Band::sens);
constexpr int kNoIds[11] = {};  // members without controls
constexpr int kModeIds[3] = {201, 202, 203};
constexpr int kFtIds[2] = {202, 201};

// clang-format off
constexpr SeriesVoc iAmp      {"m_fAmplitude",    K::Float,  154,  kAmplitudePlain};
constexpr SeriesVoc iHigh     {"m_fHighFreq",     K::Float,  159,  kHighFrequency};
constexpr SeriesVoc iLow      {"m_fLowFreq",      K::Float,  469,  kLowFrequency};
constexpr SeriesVoc iQuiet    {"m_fQuietTime",    K::Float,  139,  kQuietTimeSec};
constexpr SeriesVoc iBias     {"m_iBiasDcCurrent", K::List,  1338, kBiasDuringRun};
constexpr SeriesVoc iAuto     {"m_bAutoSensScale", K::Check, 508,  kAutomatic,     nullptr, nullptr, kSensScaleSetting};
constexpr SeriesVoc iManual   {nullptr,           K::Button, 507,  kManual,        nullptr, nullptr, kSensScaleSetting};
// The parent dialogs carry the band sensitivities without showing them; the lists that edit them
// are in the manual dialogs, under the same member name. The exchange orders give the element
// count, which differs by class: 11, 10 or 9.
constexpr SeriesVoc iBandSens {"m_iBandSens",     K::Member, 0,    "",             kNoIds};
constexpr SeriesVoc iZero     {"m_bZeroCorrection", K::Check, 450, kZeroCorrection};
// The eleven-band grid.
constexpr SeriesVoc gAvrg     {"m_fBandAvrg",     K::Float,  0, kAvrgCycles,          kAvrgIds.data(),  nullptr, kBandGrid, nullptr, 0, nullptr, 1, 0, kBandRowsColon};
// The 6 near the end is the first grid row and has to agree with the first band of kCycleIds.
// gAvrg fills rows 0 to 5 of the same column, so the two members together cover all eleven rows.
constexpr SeriesVoc gCycles   {"m_iBandCycles",   K::Int,    0, kAvrgCycles,          kCycleIds.data(), nullptr, kBandGrid, nullptr, 0, nullptr, 1, 6, kBandRowsColon};
constexpr SeriesVoc gPpd      {"m_iPtsPerDecade", K::Int,    0, kPointsPerDecadeFreq, kPpdEdits.data(), nullptr, kBandGrid, nullptr, 0, nullptr, 2, 0, kBandRowsColon};
// Shares its ids and member with gMode3 but offers two of the three modes, so button 203 is not
// part of this group.
constexpr SeriesVoc gMode     {"m_iMeasureMode",  K::Radio,  201, "", kModeIds, nullptr, kModeAbove100,    kImpModes, 2};
constexpr SeriesVoc gMode3    {"m_iMeasureMode",  K::Radio,  201, "", kModeIds, nullptr, kMeasurementMode, kImpModes, 3};
// The grids with points-per-decade lists.
constexpr SeriesVoc tTime     {"m_iBandTime",     K::Int,    0, kTimeCycles,          kTimeIds.data(),     nullptr, kBandGrid, nullptr, 0, nullptr, 1, 1, kBandRows};
constexpr SeriesVoc tCycles   {"m_iBandCycles",   K::Int,    0, kTimeCycles,          kCycleIds.data(),    nullptr, kBandGrid, nullptr, 0, nullptr, 1, 6, kBandRows};
constexpr SeriesVoc tPpd      {"m_iPtsPerDecade", K::List,   0, kPointsPerDecadeFreq, kPpdLists.data(),    nullptr, kBandGrid, nullptr, 0, nullptr, 2, 1, kBandRows};
constexpr SeriesVoc tPpdLow   {"m_iPtsPerDecade", K::List,   0, kPointsPerDecadeFreq, kPpdLowLists.data(), nullptr, kBandGrid, nullptr, 0, nullptr, 2, 6, kBandRows};
// One float for the whole 1 - 100 Hz stretch, where tTime has an edit per band. It sits in row 0
// of the value column and has its own control id, not one from kBands.
constexpr SeriesVoc tTime1    {"m_fTime1To100Hz", K::Float,  278, kTime1To100,        nullptr,             nullptr, kBandGrid, nullptr, 0, nullptr, 1, 0};
constexpr SeriesVoc aCycles   {"m_iBandCycles",   K::Int,    0, kCyclesHead,          kCycleIds.data(),    nullptr, kCyclesAndPoints, nullptr, 0, nullptr, 1, 6, kBandRows};
constexpr SeriesVoc aPpd      {"m_iPtsPerDecade", K::List,   0, kPointsPerDecadeFreq, kPpdLowLists.data(), nullptr, kCyclesAndPoints, nullptr, 0, nullptr, 2, 6, kBandRows};
constexpr SeriesVoc pCycles   {"m_iBandCycles",   K::Int,    0, "",                   kCycleIds.data(),    kCycles23};
constexpr SeriesVoc tFt       {"m_bFtMode",       K::Radio,  202, "", kFtIds, nullptr, kModeAbove100, kFtFlagModes, 2};
// The manual dialogs: one list per band.
constexpr SeriesVoc mBands    {"m_iBandSens",     K::List,   0, "", kSensAll.data(),   nullptr, kSensPlain, nullptr, 0, nullptr, 1, 0, kSensBandRows};
// Element 0 is band 1 here but band 0 in mBands. The same index of m_iBandSens therefore means
// different bands in the ten-list and eleven-list dialogs, and a parent must be paired with the
// child that counts as it does.
constexpr SeriesVoc mBands1   {"m_iBandSens",     K::List,   0, "", kSensFrom1.data(), nullptr, kSensPlain, nullptr, 0, nullptr, 1, 1, kSensBandRows};
constexpr SeriesVoc mAuto     {nullptr,           K::Button, 519, kAutomatic};
// clang-format on

constexpr SeriesOrd P(int e) { return {&gPpd, 1, nullptr, true, e}; }
constexpr SeriesOrd A(int e) { return {&gAvrg, 1, nullptr, true, e}; }
// The argument is an element index, not a band: T(4) is the fifth entry of kTimeIds, control 1409,
// which is band 5. Q counts the same way from band 1, while P and A start at band 0, where index
// and band agree.
constexpr SeriesOrd T(int e) { return {&tTime, 1, nullptr, true, e}; }
constexpr SeriesOrd Q(int e) { return {&tPpd, 1, nullptr, true, e}; }
constexpr SeriesOrd kAutoShown{&iAuto, 1, nullptr, false};
constexpr SeriesOrd kFtShown{&tFt, 1, nullptr, false};

// clang-format off
// The exchange orders of the templates, band by band where they jump.
constexpr SeriesOrd Imp22A[]  = {{&iAmp}, {&vInitEPlain}, {&iHigh}, {&iLow}, {&iQuiet}, {&gCycles, 5}, {&iBias},
                                 P(10), P(9), P(8), P(7), P(6), P(5), P(4), P(1), P(2), P(3), P(0),
                                 A(5), A(1), A(2), A(3), A(0), A(4), {&gMode}, kAutoShown, {&iManual}, {&iBandSens, 11}};
// P names each element from 0 to 10 once and A each from 0 to 5 once; an index dropped while
// reordering would leave that edit out of the exchange. The only difference from Imp22A is gMode3
// in place of gMode.
constexpr SeriesOrd Imp26D[]  = {{&iAmp}, {&vInitEPlain}, {&iHigh}, {&iLow}, {&iQuiet}, {&gCycles, 5}, {&iBias},
                                 P(10), P(9), P(8), P(7), P(6), P(5), P(4), P(1), P(2), P(3), P(0),
                                 A(5), A(1), A(2), A(3), A(0), A(4), {&gMode3}, kAutoShown, {&iManual}, {&iBandSens, 11}};
// The points-per-decade lists are split: Q(5) to Q(9), bands 6 to 10, come before the bias list,
// and the upper bands follow the time edits in the same jumping order, 4, 3, 0, 1, 2.
constexpr SeriesOrd Imp23C[]  = {{&iAmp}, {&tCycles, 5}, {&vInitEPlain}, {&iHigh}, {&iLow}, {&iQuiet}, Q(5), Q(6), Q(7), Q(8), Q(9), {&iBias},
                                 T(4), T(3), T(0), T(1), T(2), Q(4), Q(3), Q(0), Q(1), Q(2), kAutoShown, {&iManual}, kFtShown, {&iBandSens, 10}};
constexpr SeriesOrd Imp23B[]  = {{&iAmp}, {&tCycles, 5}, {&vInitEPlain}, {&iHigh}, {&iLow}, {&iQuiet}, {&tPpdLow, 5}, {&iBias}, {&tTime1},
                                 kAutoShown, {&iManual}, kFtShown, {&iBandSens, 10}};
// The count of 4 stops at band 9, although aCycles and aPpd point to arrays of five ids. Control
// ids 471 and 1074 of band 10 are not used by this template.
constexpr SeriesOrd Imp23A[]  = {{&iAmp}, {&aCycles, 4}, {&vInitEPlain}, {&iHigh}, {&iLow}, {&iQuiet}, {&aPpd, 4},
                                 kAutoShown, {&iManual}, kFtShown, {&iBandSens, 9}};
constexpr SeriesOrd Imp23[]   = {{&iAmp}, {&pCycles, 4}, {&vInitEPlain}, {&iLow}, {&iHigh}, {&iQuiet}, {&iZero},
                                 kAutoShown, {&iManual}, {&iBandSens, 9}};
constexpr SeriesOrd Sns11[]   = {{&mBands, 11}, {&mAuto}};
constexpr SeriesOrd Sns10[]   = {{&mBands1, 10}, {&mAuto}};

// Amplitude, the potential, the frequency range, the quiet time; then the band values.
constexpr std::array<SeriesRange, 5> Ranges(double ampLo, double ampHi, double highLo, double highHi, double lowLo, double lowHi) {
    // The potential and quiet time limits are the same for each class, so only the amplitude and
    // the two frequency limits are parameters.
    return {{{"m_fAmplitude", ampLo, ampHi}, {"m_fInitE", -10, 10}, {"m_fHighFreq", highLo, highHi}, {"m_fLowFreq", lowLo, lowHi}, {"m_fQuietTime", 0, 100000}}};
}
constexpr auto R22 = Ranges(0.00001, 0.7, 0.0001, 2000000, 0.00001, 100000);
constexpr auto R26 = Ranges(0.00001, 0.7, 0.0001, 1000000, 0.00001, 100000);
constexpr auto R23C = Ranges(0.0001, 1.5, 0.001, 100000, 0.00001, 10000);
constexpr auto R23A = Ranges(0.0001, 0.4, 0.001, 100000, 0.0001, 10000);
constexpr auto R23 = Ranges(0.001, 0.4, 0.001, 100000, 0.0001, 10000);
// The optional fourth number is an element index. Index 3 of m_iBandCycles is band 9, limited to
// 16 cycles, and index 4 is band 10, limited to 4; the row without an index gives the limit of the
// other bands.
constexpr SeriesRange RCycles[] = {{"m_iBandCycles", 1, 25}, {"m_iBandCycles", 1, 16, 3}, {"m_iBandCycles", 1, 4, 4}};
constexpr SeriesRange RGrid22[] = {{"m_iPtsPerDecade", 0, 100}, {"m_fBandAvrg", 0.1, 4}, {"m_fBandAvrg", 1, 256, 3}, {"m_fBandAvrg", 1, 256, 4}, {"m_fBandAvrg", 1, 256, 5}};
// CImp23C and CImp23B share these rows through RAll23C, though the first has only m_iBandTime and
// the second only m_fTime1To100Hz.
constexpr SeriesRange RGrid23[] = {{"m_iBandTime", 1, 100}, {"m_fTime1To100Hz", 1, 10}};
constexpr SeriesRange RCycles23[] = {{"m_iBandCycles", 1, 4096}, {"m_iBandCycles", 1, 256, 2}, {"m_iBandCycles", 1, 16, 3}};
// Each class's frequency range, then the band values it offers.
constexpr auto RAll22 = Join(R22, Rows(RCycles), Rows(RGrid22));
constexpr auto RAll26 = Join(R26, Rows(RCycles), Rows(RGrid22));
constexpr auto RAll23C = Join(R23C, Rows(RCycles), Rows(RGrid23));
// Leaves out the third cycle row because it is for element 4, and this class has elements 0 to 3
// only.
constexpr auto RAll23A = Join(R23A, Rows({RCycles[0], RCycles[1]}));
constexpr auto RAll23 = Join(R23, Rows(RCycles23));

constexpr SeriesDefault D22[]  = {{"m_iBandCycles", 1}, {"m_iBiasDcCurrent", 0}, {"m_iPtsPerDecade", 10}, {"m_fBandAvrg", 1}, {"m_bAutoSensScale", 1}};
constexpr SeriesDefault D23C[] = {{"m_iBandCycles", 1}, {"m_iBandTime", 1}, {"m_bAutoSensScale", 1}, {"m_bFtMode", 1}};
// Also serves CImp23A.
constexpr SeriesDefault D23B[] = {{"m_bAutoSensScale", 1}, {"m_bFtMode", 1}};
constexpr SeriesDefault D23[]  = {{"m_bAutoSensScale", 1}};
// clang-format on

template <size_t N>
constexpr std::array<SeriesListChoice, N> Lists(const std::array<int, N>& ids, const SeriesList& list) {
    std::array<SeriesListChoice, N> out{};
    // Stores the address of the list, not a copy, so the list passed in must have static storage
    // for the constexpr results below to be valid.
    for (size_t k = 0; k < N; ++k) out[k] = {ids[k], &list};
    return out;
}
template <size_t N>
constexpr std::array<SeriesListChoice, N + 1> WithBias(const std::array<SeriesListChoice, N>& lists) {
    std::array<SeriesListChoice, N + 1> out{};
    for (size_t k = 0; k < N; ++k) out[k] = lists[k];
    // The loop fills slots 0 to N - 1, which leaves slot N for the bias list: ten band lists give
    // eleven entries.
    out[N] = {1338, &L::kBias5};
    return out;
}
constexpr SeriesListChoice LBias[] = {{1338, &L::kBias5}};
constexpr auto L23C = WithBias(Lists(kPpdLists, L::kPpd7));
constexpr auto L23B = WithBias(Lists(kPpdLowLists, L::kPpd6));
// These are the first four ids of kPpdLowLists, bands 6 to 9. The bias list is not added because
// Imp23A has no bias control.
constexpr auto L23A = Lists(std::array<int, 4>{1068, 1071, 1072, 1073}, L::kPpd6);
constexpr auto LSns22A = Lists(kSensAll, L::kA0_12);
constexpr auto LSns23C = Lists(kSensFrom1, L::kA0_12);
constexpr auto LSns23 = Lists(kSensFrom1, L::kA1_10);

// "Automatic" follows the band sensitivities; the box only switches it on, "Manual" edits them.
constexpr SeriesInit IAuto[] = {{SInit::DeriveNone, "m_bAutoSensScale", "m_iBandSens"}};
constexpr SeriesInit IAutoFt[] = {{SInit::DeriveNone, "m_bAutoSensScale", "m_iBandSens"}, {SInit::Show, "m_bFtMode"}};
constexpr SeriesHandler Sens(const char* child) {
    // The child string must match the class field of a row in kImpedanceBands, including case:
    // "CImpsns23" is spelled unlike "CImpSns23C".
    return {SHandler::SubDialog, 507, "m_bAutoSensScale", 0, "m_iBandSens", 508, child};
}
constexpr SeriesHandler kAutoBox{SHandler::AutoSwitch, 508, "m_bAutoSensScale", 0, "m_iBandSens"};
constexpr SeriesHandler kFtRadio{SHandler::RadioStore, 202, "m_bFtMode"};
constexpr SeriesHandler H22A[] = {Sens("CImpSns22A"), kAutoBox};
constexpr SeriesHandler H23C[] = {Sens("CImpSns23C"), kAutoBox, kFtRadio};
constexpr SeriesHandler H23B[] = {Sens("CImpsns23"), kAutoBox, kFtRadio};
constexpr SeriesHandler H23[] = {Sens("CImpsns23"), kAutoBox};
constexpr SeriesHandler HSns[] = {{SHandler::ResetLists, 519, "m_iBandSens"}};

// The names the records move these members by: the frequency range and the band arrays
// under older names, the cycle counts one scalar per band, the 1 Hz - 100 kHz time values and
// the cycle counts as one array over bands 1 to 10.
struct RecordNames {
    // Grid11 with 11 bands needs the most room, 55 of the 64 entries. Since the name tables are
    // constexpr, writing past the end stops compilation.
    std::array<SeriesName, 64> names{};
    size_t size = 0;
    constexpr void Run(const char* name, int from, const char* member, int to, int count) {
        // Pairs element from + k of the recorded name with element to + k of the member, which
        // lets a record array be cut up or shifted.
        for (int k = 0; k < count; ++k) names[size++] = {name, from + k, member, to + k};
    }
    // Points into this object, so it may be called only on one that outlives the span; the tables
    // N22A to N23 have static storage for that reason.
    constexpr std::span<const SeriesName> Span() const { return {names.data(), size}; }
};
constexpr const char* kCycleScalars[] = {"m_iCycles0_1", "m_iCycles0_01", "m_iCycles0_001", "m_iCycles0_0001", "m_iCycles0_00001"};
enum Form { Grid11, Grid11Modes, Lists10, Lists5, Lists4, Plain };
constexpr RecordNames Names(Form f, int bands) {
    RecordNames r;
    r.Run("m_fHighFrequency", 0, "m_fHighFreq", 0, 1);
    r.Run("m_fLowFrequency", 0, "m_fLowFreq", 0, 1);
    r.Run("m_iManualSens", 0, "m_iBandSens", 0, bands);
    r.Run("m_iManualSensitivity", 0, "m_iBandSens", 0, bands);
    // Has to match the number of points-per-decade elements in the class's exchange order; Plain
    // has no such controls and gets 0.
    const int ppd = f == Grid11 || f == Grid11Modes ? 11 : f == Lists10 ? 10 : f == Lists5 ? 5 : f == Lists4 ? 4 : 0;
    r.Run("m_iPointsPerDecade", 0, "m_iPtsPerDecade", 0, ppd);
    if (f == Lists10 || f == Lists5 || f == Lists4) {
        r.Run("m_bFt", 0, "m_bFtMode", 0, 1);
        r.Run("m_bFT", 0, "m_bFtMode", 0, 1);
    }
    if (f != Lists4 && f != Plain) r.Run("m_iBiasDcCurrentDuringRun", 0, "m_iBiasDcCurrent", 0, 1);
    const int cycles = f == Lists4 || f == Plain ? 4 : 5;
    // The per-band scalars apply only to Lists5, Lists4 and Plain. With four cycle counts the loop
    // ends before m_iCycles0_00001.
    for (int k = 0; k < cycles && f != Grid11 && f != Grid11Modes && f != Lists10; ++k) r.Run(kCycleScalars[k], 0, "m_iBandCycles", k, 1);
    if (f == Lists10) {
        // In this form one recorded array spans bands 1 to 10, so m_iCycles[0] to [4] become times
        // and m_iCycles[5], band 6, becomes m_iBandCycles[0]. In the other forms m_iCycles[0] is
        // already m_iBandCycles[0].
        r.Run("m_iCycles", 0, "m_iBandTime", 0, 5);
        r.Run("m_iCycles", 5, "m_iBandCycles", 0, 5);
        // This recorded array is indexed by band while m_iBandTime starts at band 1, hence the
        // shift: element 1 goes to 0 and element 4 to 3.
        r.Run("m_iHighBandCycles", 1, "m_iBandTime", 0, 4);
        r.Run("m_iBandCycles", 5, "m_iBandCycles", 0, 5);
    } else {
        r.Run("m_iCycles", 0, "m_iBandCycles", 0, cycles);
    }
    if (f == Grid11 || f == Grid11Modes) {
        r.Run("m_fAvrgCycles", 0, "m_fBandAvrg", 0, 6);
        r.Run("m_fHighBandCycles", 0, "m_fBandAvrg", 0, 5);
        // Bands 0 to 4 come from m_fHighBandCycles, so the single value under this name supplies
        // the remaining element, band 5.
        r.Run("m_fBandCycles", 0, "m_fBandAvrg", 5, 1);
        r.Run("m_iBandCycles", 5, "m_iBandCycles", 4, 1);
        r.Run(f == Grid11 ? "m_iMeasurementMode" : "m_iImpedanceMode", 0, "m_iMeasureMode", 0, 1);
    }
    if (f == Lists5) r.Run("m_fMeasuringTime", 0, "m_fTime1To100Hz", 0, 1);
    return r;
}
constexpr RecordNames N22A = Names(Grid11, 11);
constexpr RecordNames N26D = Names(Grid11Modes, 11);
constexpr RecordNames N23C = Names(Lists10, 10);
constexpr RecordNames N23B = Names(Lists5, 10);
// The 9 matches the iBandSens count in Imp23A and, for N23, in Imp23; changing one calls for
// changing the other.
constexpr RecordNames N23A = Names(Lists4, 9);
constexpr RecordNames N23 = Names(Plain, 9);

// The templates' tab order: the potential, the frequency range, amplitude and quiet time as
// they read, the sensitivity and mode groups, the bands from 1 Hz down; in the ten-band grid
// the rows above 1 Hz (and the 1 - 10 Hz list) come after Help.
constexpr int TabImp23C[] = {134, 159, 469, 154, 139, 508, 507, 202, 1409, 466, 1068, 467, 1071, 468, 1072, 470, 1073, 471, 1074, 1338,
                             IDOK, 279, 280, 281, 282, 1075, 1076, 1077, 1078, 1079};
constexpr int TabImp23[]  = {134, 159, 469, 154, 139, 466, 467, 468, 470, 508, 507, 450};

// clang-format off
constexpr SeriesDialogSpec kImpedanceBands[] = {
//   class          template title         width height help           exchange order ranges   defaults lists    rules handlers init
    {"CImp22A",     671, kImpTitle,    300, 330, kSeriesHelpId, {Imp22A},      RAll22,  D22,     LBias,   {},   {H22A},  {IAuto},   nullptr, nullptr, SRowVariant::None, {}, N22A.Span()},
    {"CImp26D",     826, kImpTitle,    300, 330, kSeriesHelpId, {Imp26D},      RAll26,  D22,     LBias,   {},   {H22A},  {IAuto},   nullptr, nullptr, SRowVariant::None, {}, N26D.Span()},
    WithTabOrder({"CImp23C",     664, kImpTitle,    300, 300, kSeriesHelpId, {Imp23C},      RAll23C, D23C,    L23C,    {},   {H23C},  {IAutoFt}, nullptr, nullptr, SRowVariant::None, {}, N23C.Span()}, TabImp23C),
    {"CImp23B",     525, kImpTitle,    300, 280, kSeriesHelpId, {Imp23B},      RAll23C, D23B,    L23B,    {},   {H23B},  {IAutoFt}, nullptr, nullptr, SRowVariant::None, {}, N23B.Span()},
    {"CImp23A",     336, kImpTitle,    300, 260, kSeriesHelpId, {Imp23A},      RAll23A, D23B,    L23A,    {},   {H23B},  {IAutoFt}, nullptr, nullptr, SRowVariant::None, {}, N23A.Span()},
    WithTabOrder({"CImp23",      156, kImpTitle,    250, 220, kSeriesHelpId, {Imp23},       RAll23,  D23,     {},      {},   {H23},   {IAuto},   nullptr, nullptr, SRowVariant::None, {}, N23.Span()}, TabImp23),
    {"CImpSns22A",  674, kImpSnsTitle, 200, 230, kSeriesHelpId, {Sns11},       {},      {},      LSns22A, {},   {HSns}},
    {"CImpSns23C",  665, kImpSnsTitle, 200, 210, kSeriesHelpId, {Sns10},       {},      {},      LSns23C, {},   {HSns}},
    {"CImpsns23",   157, kImpSnsTitle, 200, 210, kSeriesHelpId, {Sns10},       {},      {},      LSns23,  {},   {HSns}},
};
// clang-format on

}  // namespace

// The span views a static constexpr table, so it stays valid for the whole run and the caller owns
// nothing.
std::span<const SeriesDialogSpec> ImpedanceBandDialogSpecs() { return kImpedanceBands; }
