/*
 * Describes a handful of small dialogs as constant tables, with one row for each dialog class.
 * Field entries feed the exchange orders, the range tables refer to the same fields by member
 * name, and the rows bring both together with template, title and size. AuxDialogSpecs returns a
 * view of the rows. A renamed member therefore has to be changed in its field entry and in its
 * range alike.
 */
#include "series/SeriesDialogKit.h"

// Quartz crystal microbalance, chronopotentiometry with sonication, square wave generator and
// the instrument switches of "Other Controls": plain exchange, no lists, no enabling.
namespace {

using namespace SeriesDialogKit;

// Button ids of a two-way radio group in the order of its option texts. The closing 2 in the radio
// entries has to agree with this length.
inline constexpr int kIds201[2] = {201, 202};
inline constexpr int kIds203[2] = {203, 204};

// clang-format off
constexpr SeriesVoc vCurrent   {"m_fCurrent",             K::Float, 458,  kCurrentA};
constexpr SeriesVoc vOnTimer   {"m_fOnTimer",             K::Float, 524,  kOnTimer};
constexpr SeriesVoc vOffTimer  {"m_fOffTimer",            K::Float, 525,  kOffTimer};
constexpr SeriesVoc vSonTimer  {"m_fSonicationTimer",     K::Float, 526,  kSonicationTimer};
constexpr SeriesVoc vIntensity {"m_fSonicationIntensity", K::Float, 1392, kSonicationIntensity};
// An integer count here, limited to 65000 by RSonic. The square wave generator has its own
// floating-point entry because RSwg lets its cycles reach 1e14, far beyond a 32-bit integer.
constexpr SeriesVoc vCycles    {"m_iCycles",              K::Int,   128,  kNumberOfCycles};
constexpr SeriesVoc vSonWhen   {"m_iSonicationOnWhen",    K::Radio, 201,  "", kIds201, nullptr, kSonicationOnWhen, kSonicationOptions, 2};
constexpr SeriesVoc vSwgCycles {"m_fCycles",              K::Float, 465,  kNumberOfCycles};
constexpr SeriesVoc vFrequencyHz {"m_fFrequency",           K::Float, 157,  kFrequencyHz};
constexpr SeriesVoc vStepEi    {"m_fStepEi",              K::Float, 531,  kStepEi};
constexpr SeriesVoc vStepEf    {"m_fStepEf",              K::Float, 522,  kStepEf};
constexpr SeriesVoc vDischarge {"m_iWeDischarge",         K::Radio, 201,  "", kIds201, nullptr, kWeDischarge, kWeDischargeOptions, 2};
// The same member as `vSpectro`, on buttons 203 and 204: in OOther2 the discharge choice already
// occupies 201 and 202. Using `vSpectro` there would put two radio groups on the same ids.
constexpr SeriesVoc vSpectro203{"m_iSpectrometer",        K::Radio, 203,  "", kIds203, nullptr, kSpectrometer, kOffOn, 2};
constexpr SeriesVoc vSpectro   {"m_iSpectrometer",        K::Radio, 201,  "", kIds201, nullptr, kSpectrometer, kOffOn, 2};
// Both fan boxes name kFanControl as their group, which keeps them together under one heading.
constexpr SeriesVoc vFanRun    {"m_bFanOnDuringRun",      K::Check, 450,  kFanDuringRun, nullptr, nullptr, kFanControl};
constexpr SeriesVoc vFanBetween{"m_bFanOnBetweenRuns",    K::Check, 452,  kFanBetweenRuns, nullptr, nullptr, kFanControl};

constexpr SeriesOrd OQcm[]     = {{&vIntervalS}, {&vRun}};
// The sample interval is the kit's shared entry with a shorter caption for this dialog alone; the
// 1 before the caption is the repeat count.
constexpr SeriesOrd OSonic[]   = {{&vCurrent}, {&vIntervalS, 1, kSampleIntervalSShort}, {&vOnTimer}, {&vOffTimer}, {&vSonTimer}, {&vIntensity}, {&vCycles}, {&vSonWhen}};
constexpr SeriesOrd OSwg[]     = {{&vSwgCycles}, {&vFrequencyHz}, {&vStepEi}, {&vStepEf}};
constexpr SeriesOrd OOther2[]  = {{&vDischarge}, {&vSpectro203}};
constexpr SeriesOrd OOther21[] = {{&vFanRun}, {&vFanBetween}, {&vSpectro}};
constexpr SeriesOrd OOtherX[]  = {{&vSpectro}};

constexpr SeriesRange RQcm[]   = {{"m_fSampleInterval", 0.0002, 50}, {"m_fRunTime", 0.001, 500000}};
// Limits for the seven numeric fields of OSonic. The eighth field, the radio choice, has none,
// since its buttons already restrict the value.
constexpr SeriesRange RSonic[] = {{"m_fCurrent", -0.25, 0.25}, {"m_fSampleInterval", 0.005, 1}, {"m_fOnTimer", 0.1, 30}, {"m_fOffTimer", 0.1, 30},
                                  {"m_fSonicationTimer", 0.05, 25}, {"m_fSonicationIntensity", 0, 100}, {"m_iCycles", 1, 65000}};
constexpr SeriesRange RSwg[]   = {{"m_fCycles", 1, 1e14}, {"m_fFrequency", 0.001, 100000}, {"m_fStepEi", -10, 10}, {"m_fStepEf", -10, 10}};

// The last three rows stop after the exchange order because they hold only radio buttons and check
// boxes, with no number to limit. CSonic23B passes 0 where the others pass kSeriesHelpId.
constexpr SeriesDialogSpec kAux[] = {
//   class        template title        width height help           exchange order  ranges
    {"CQcm",      376, kQcmTitle,    200,  90, kSeriesHelpId, {OQcm},         RQcm},
    {"CSonic23B", 666, kSonicTitle,  240, 220, 0,             {OSonic},       RSonic},
    {"CSwg",      587, kSwgTitle,    200, 120, kSeriesHelpId, {OSwg},         RSwg},
    {"COther2",   854, kOtherTitle,  220, 140, kSeriesHelpId, {OOther2}},
    {"COther21",  779, kOtherTitle,  220, 140, kSeriesHelpId, {OOther21}},
    {"COtherX",   902, kOtherTitle,  200,  90, kSeriesHelpId, {OOtherX}},
};
// clang-format on

}  // namespace

// The span refers to a table with static storage, so callers may keep it for the whole run.
std::span<const SeriesDialogSpec> AuxDialogSpecs() { return kAux; }
