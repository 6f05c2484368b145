/*
 * Describes the probe dialogs as constant data and hands them out as one span. Field entries bind
 * a record member to a control, a caption and a frame, order tables point at those entries, and
 * each spec row joins orders, limits, defaults, lists and handlers for one class. Member names and
 * control numbers are the only links between the tables, so renaming a member or moving a control
 * means changing every table that mentions it. Several entries defined here reuse a control number
 * for a different member, which works because no single form lists two of them.
 */
#include "series/SeriesDialogKit.h"

// Scanning probe set-up of the 26 series: imaging and patterned conditioning over an X-Y
// travel, approach curves and scan curves along one axis. Probe and substrate each have a
// potential and a sorted sensitivity box; the older variants keep some radio groups out of
// the exchange and store a click at once.
namespace {

using namespace SeriesDialogKit;

// vLong and vStopMode use a count of 2 and so take 201 and 202, which leaves 203 free for the
// first motor button on the same form. Raising their count to 3 would make both groups claim 203.
inline constexpr int k201[3] = {201, 202, 203};
inline constexpr int k203[3] = {203, 204, 205};
// Overlaps k203 at 204 and 205, so the no-stop pair and the motor group that starts at 203 cannot
// share a form.
inline constexpr int k204[2] = {204, 205};
// 205 is also the last motor button of k203, so the sampling scheme fits only a form without that
// motor group, as CSecm26 is.
inline constexpr int k205[2] = {205, 206};
// Serves two groups: the motor choice with all three buttons, and the approach speed with 206 and
// 207.
inline constexpr int k206[3] = {206, 207, 208};
// Shares both numbers with k206. CSecm26, the form that uses this pair, has neither a motor nor a
// speed group.
inline constexpr int k207[2] = {207, 208};
inline constexpr int k1106[3] = {1106, 1107, 1108};

// clang-format off
// Probe and substrate electrodes.
constexpr SeriesVoc vProbeE    {"m_fProbeE",          K::Float, 1006, kProbeE,      nullptr, nullptr, kProbeElectrode};
// Sits on control 1006 like vProbeE. A form lists one or the other: OSc26 takes this entry
// together with vProbeE2, the remaining orders take vProbeE.
constexpr SeriesVoc vProbeE1   {"m_fProbeE1",         K::Float, 1006, kProbeE1,     nullptr, nullptr, kProbeElectrode};
constexpr SeriesVoc vProbeE2   {"m_fProbeE2",         K::Float, 539,  kProbeE2,     nullptr, nullptr, kProbeElectrode};
constexpr SeriesVoc vHold1     {"m_fHoldTime1",       K::Float, 524,  kHoldTime1,   nullptr, nullptr, kProbeElectrode};
constexpr SeriesVoc vHold2     {"m_fHoldTime2",       K::Float, 525,  kHoldTime2,   nullptr, nullptr, kProbeElectrode};
constexpr SeriesVoc vProbeSens {"m_iSensitivity",     K::List,  321,  kSensPlain,   nullptr, nullptr, kProbeElectrode};
constexpr SeriesVoc vQuietP    {"m_fQuietTime",       K::Float, 139,  kQuietTimeS,  nullptr, nullptr, kProbeElectrode};
constexpr SeriesVoc vSubE      {"m_fSubstrateE",      K::Float, 1007, kSubstrateE,  nullptr, nullptr, kSubstrateElectrode};
constexpr SeriesVoc vSubE1     {"m_fSubstrateE1",     K::Float, 1007, kSubstrateE1, nullptr, nullptr, kSubstrateElectrode};
constexpr SeriesVoc vSubE2     {"m_fSubstrateE2",     K::Float, 1009, kSubstrateE2, nullptr, nullptr, kSubstrateElectrode};
// The null and the 0 after the frame fill the places for option texts and their count, which only
// the radio groups use here. They are needed to reach the trailing extra member name, because the
// initialiser is positional.
constexpr SeriesVoc vSubSens   {"m_iE2Sens",          K::List,  510,  kSensPlain,   nullptr, nullptr, kSubstrateElectrode, nullptr, 0, "m_iSubstrateSensitivity"};
// Same member and control as vE2On; the caption and the extra name differ, so a form picks the
// wording by picking the entry. The imaging and conditioning forms take this one, the approach and
// scan curve forms the other.
constexpr SeriesVoc vEOn       {"m_bE2On",            K::Check, 521,  kEOn,         nullptr, nullptr, kSubstrateElectrode, nullptr, 0, "m_bEOn"};
constexpr SeriesVoc vE2On      {"m_bE2On",            K::Check, 521,  kE2On,        nullptr, nullptr, kSubstrateElectrode};
constexpr SeriesVoc vI2On      {"m_bI2On",            K::Check, 523,  kI2On,        nullptr, nullptr, kSubstrateElectrode};
// The probe pulse before each sample.
constexpr SeriesVoc vPulseOn   {"m_bE1PulseOn",       K::Check, 1259, kE1PulseOn,      nullptr, nullptr, kPulseBeforeSampling};
constexpr SeriesVoc vPulseE    {"m_fPulseE",          K::Float, 1008, kPulseE,         nullptr, nullptr, kPulseBeforeSampling};
constexpr SeriesVoc vPulseDur  {"m_fPulseDuration",   K::Float, 1260, kPulseDuration,  nullptr, nullptr, kPulseBeforeSampling};
constexpr SeriesVoc vDelay     {"m_fDelayTime",       K::Float, 1261, kDelayTime,      nullptr, nullptr, kPulseBeforeSampling};
// Travel.
constexpr SeriesVoc vX         {"m_fXDistance",       K::Float, 1010, kXDistance,   nullptr, nullptr, kProbeTravel};
constexpr SeriesVoc vY         {"m_fYDistance",       K::Float, 1011, kYDistance,   nullptr, nullptr, kProbeTravel};
constexpr SeriesVoc vIncrDist  {"m_fIncrDist",        K::Float, 1013, kIncrDist,    nullptr, nullptr, kProbeTravel};
constexpr SeriesVoc vIncrTime  {"m_fIncrTime",        K::Float, 1014, kIncrTime,    nullptr, nullptr, kProbeTravel};
// Differs from vIncrTime in its caption alone, so the m_fIncrTime limit of the form applies to
// either entry.
constexpr SeriesVoc vIncrTimeB {"m_fIncrTime",        K::Float, 1014, kIncrTimeDot, nullptr, nullptr, kProbeTravel};
constexpr SeriesVoc vTravel    {"m_fTravelDistance",  K::Float, 1033, kTravelDistance};
// The two entries ending in C repeat the increment fields without the travel frame, for the forms
// that move along one axis.
constexpr SeriesVoc vIncrDistC {"m_fIncrDist",        K::Float, 1013, kIncrDist};
constexpr SeriesVoc vIncrTimeC {"m_fIncrTime",        K::Float, 1014, kIncrTime};
// Repositioning and stopping.
constexpr SeriesVoc vEndRatio  {"m_fEndRatio",        K::Float, 477,  "",              nullptr, nullptr, kReposition, nullptr, 0, "m_fEndIRatio"};
// Control 1061 carries a different member on each kind of form: m_fEndLevel here, m_fStopCurrent
// on the approach curves and m_fStopBelow on the scan curves. Limits are keyed by member name, so
// each member needs its own row.
constexpr SeriesVoc vEndLevel  {"m_fEndLevel",        K::Float, 1061, "",              nullptr, nullptr, kReposition, nullptr, 0, "m_fEndILevel"};
constexpr SeriesVoc vMaxIncrR  {"m_fMaxIncr",         K::Float, 1043, kMaxIncr,        nullptr, nullptr, kReposition};
constexpr SeriesVoc vWithdrawR {"m_fWithdrawDist",    K::Float, 1056, kWithdrawDist,   nullptr, nullptr, kReposition};
constexpr SeriesVoc vQuietR    {"m_fQuietTime",       K::Float, 139,  kQuietTimeS,     nullptr, nullptr, kReposition};
// The extra name m_iProbeStopLevel also stands on the stop mode entries, whose own member is
// m_iStopMode. That name alone therefore does not tell which member is meant.
constexpr SeriesVoc vRepos     {"m_iRepositionMode",  K::Radio, 207,  "", k207, nullptr, kReposition, kRepositionOptions, 2, "m_iProbeStopLevel"};
constexpr SeriesVoc vStopRatio {"m_fStopRatio",       K::Float, 477,  "",              nullptr, nullptr, kStopAtCurrent};
constexpr SeriesVoc vStopAbs   {"m_fStopCurrent",     K::Float, 1061, "",              nullptr, nullptr, kStopAtCurrent, nullptr, 0, "m_fStopAbsolute"};
// Equal to vStopAbs except for the extra name, which is why one m_fStopCurrent row can limit both
// approach curve forms.
constexpr SeriesVoc vStopLevel {"m_fStopCurrent",     K::Float, 1061, "",              nullptr, nullptr, kStopAtCurrent, nullptr, 0, "m_fStopLevel"};
constexpr SeriesVoc vMaxIncrS  {"m_fMaxIncr",         K::Float, 1043, kMaxIncr,        nullptr, nullptr, kStopAtCurrent};
constexpr SeriesVoc vWithdrawS {"m_fWithdrawDist",    K::Float, 1056, kWithdrawDistance, nullptr, nullptr, kStopAtCurrent, nullptr, 0, "m_fWithdrawDistance"};
constexpr SeriesVoc vStopMode  {"m_iStopMode",        K::Radio, 201,  "", k201, nullptr, kStopAtCurrent, kStopOptions, 2, "m_iProbeStopLevel"};
constexpr SeriesVoc vBelow     {"m_fStopBelow",       K::Float, 1061, kBelow,          nullptr, nullptr, kStopAtCurrent};
constexpr SeriesVoc vAbove     {"m_fStopAbove",       K::Float, 1062, kAbove,          nullptr, nullptr, kStopAtCurrent};
constexpr SeriesVoc vBelowB    {"m_fStopBelow",       K::Float, 1061, kBelow,          nullptr, nullptr, kStopAtLevel, nullptr, 0, "m_fStopLevel"};
constexpr SeriesVoc vAboveB    {"m_fStopAbove",       K::Float, 1062, kAbove,          nullptr, nullptr, kStopAtLevel, nullptr, 0, "m_fStopLevelHigh"};
constexpr SeriesVoc vNoStop    {"m_iStopMode",        K::Radio, 204,  "", k204, nullptr, kStopAtCurrent, kNoStopOptions, 2, "m_iProbeStopLevel"};
constexpr SeriesVoc vNoStopB   {"m_iStopMode",        K::Radio, 204,  "", k204, nullptr, kStopAtLevel, kNoStopLevelOptions, 2, "m_iProbeStopLevel"};
// Directions, modes and motors.
constexpr SeriesVoc vLong      {"m_iLongDirection",   K::Radio, 201,  "", k201, nullptr, kLongTravel, kLongOptions, 2, "m_iLongTravelDirection"};
// Uses all three buttons of k201, so the next group on the form has to start at 204 or later.
// CPxc26B puts the stop pair at 204 and 205 and the motors at 206 to 208.
constexpr SeriesVoc vAxis      {"m_iScanDirection",   K::Radio, 201,  "", k201, nullptr, kScanDirection, kAxisOptions, 3};
constexpr SeriesVoc vSecmMode  {"m_iMode",            K::Radio, 1106, "", k1106, nullptr, kSecmMode, kSecmModeOptions, 3, "m_iSecmMode"};
// The count of 2 takes only the first two texts of kSecmModeOptions and leaves button 1108 out,
// while vPxcModeB offers all three from the same table.
constexpr SeriesVoc vPxcMode   {"m_iMode",            K::Radio, 1106, "", k1106, nullptr, kMode, kSecmModeOptions, 2};
constexpr SeriesVoc vPxcModeB  {"m_iMode",            K::Radio, 1106, "", k1106, nullptr, kMode, kSecmModeOptions, 3, "m_iSecmMode"};
constexpr SeriesVoc vScheme    {"m_iSampling",        K::Radio, 205,  "", k205, nullptr, kSamplingScheme, kSchemeOptions, 2, "m_iDataSamplingScheme"};
constexpr SeriesVoc vMotor     {"m_iMotor",           K::Radio, 203,  "", k203, nullptr, kMotorSelection, kMotorOptions, 3, "m_iMotorSelection"};
constexpr SeriesVoc vMotor206  {"m_iMotor",           K::Radio, 206,  "", k206, nullptr, kMotorSelection, kMotorOptions, 3, "m_iMotorSelection"};
constexpr SeriesVoc vSpeed     {"m_iApproachSpeed",   K::Radio, 206,  "", k206, nullptr, kApproachSpeed, kSpeedOptions, 2};
// Constant current mode and the option boxes.
constexpr SeriesVoc vTolerance {"m_fCurrentTolerance", K::Float, 1109, kCurrentTolerance, nullptr, nullptr, kSecmMode};
constexpr SeriesVoc vToleranceC{"m_fCurrentTolerance", K::Float, 1109, kCurrentTolerance, nullptr, nullptr, kConstantCurrentMode};
constexpr SeriesVoc vConstantI {"m_fConstantCurrent", K::Float, 1110, kConstantCurrentA, nullptr, nullptr, kConstantCurrentMode};
// Takes control 1043, which other forms give to m_fMaxIncr, so a form can list this field or the
// ordinary maximum increment, but not both.
constexpr SeriesVoc vMaxZIncr  {"m_fMaxZIncr",        K::Float, 1043, kMaxZIncr,         nullptr, nullptr, kConstantCurrentMode};
constexpr SeriesVoc vReturn    {"m_bReturnToOrigin",  K::Check, 1059, kReturnToOrigin,   nullptr, nullptr, nullptr, nullptr, 0, "m_bReturnToOriginAfterRun"};
constexpr SeriesVoc vApproach  {"m_bApproachSurface", K::Check, 1192, kApproachSurface,  nullptr, nullptr, nullptr, nullptr, 0, "m_bApproachSurfaceBeforeImaging"};
constexpr SeriesVoc vHiRes     {"m_bHighResAdc",      K::Check, 1111, kHighResAdc,       nullptr, nullptr, nullptr, nullptr, 0, "m_bHighResolutionADC"};
// Has no control of its own, hence the number 0. The flag is listed as a member so that HSubmit
// can name it for the button at 1335.
constexpr SeriesVoc vNewPattern{"m_bNewPattern",      K::Member, 0,   "",                nullptr, nullptr, nullptr, nullptr, 0, "m_bCreateNewPattern"};
constexpr SeriesVoc vCreate    {nullptr,              K::Button, 1335, kCreateNewPattern};

// Exchange orders. Radio groups the exchange does not read come last, marked so.
constexpr SeriesOrd OSecm26[]  = {{&vIncrDist}, {&vIncrTime}, {&vProbeE}, {&vSubE}, {&vX}, {&vY}, {&vEOn}, {&vEndRatio}, {&vMaxIncrR}, {&vQuietR}, {&vWithdrawR}, {&vReturn}, {&vEndLevel}, {&vProbeSens}, {&vSubSens}, {&vTolerance}, {&vApproach}, {&vI2On},
                                  {&vRepos, 1, nullptr, false}, {&vLong, 1, nullptr, false}, {&vSecmMode, 1, nullptr, false}, {&vScheme, 1, nullptr, false}};
// All radio groups here take part in the exchange, so the spec row of CSecm26B needs no click
// handlers, init checks or defaults.
constexpr SeriesOrd OSecm26B[] = {{&vIncrDist}, {&vIncrTimeB}, {&vProbeE}, {&vSubE}, {&vX}, {&vY}, {&vEOn}, {&vQuietP}, {&vReturn}, {&vProbeSens}, {&vSubSens}, {&vToleranceC}, {&vI2On}, {&vLong}, {&vSecmMode}, {&vMotor}, {&vMaxZIncr}, {&vConstantI}, {&vHiRes}};
// Serves both conditioning forms. CSpc26B adds the motor group after it, which fits because vLong
// ends at 202 and the motors begin at 203.
constexpr SeriesOrd OSc26[]    = {{&vEOn}, {&vReturn}, {&vProbeSens}, {&vSubSens}, {&vIncrDist}, {&vSubE1}, {&vSubE2}, {&vX}, {&vY}, {&vProbeE1}, {&vProbeE2}, {&vHold1}, {&vHold2}, {&vLong}};
constexpr SeriesOrd OMotor[]   = {{&vMotor}};
constexpr SeriesOrd OPattern[] = {{&vNewPattern}, {&vCreate}};
// Common part of both approach curve forms. What differs, such as the stop current entry and the
// way the stop mode is stored, comes from OPacStop or OPacStopB.
constexpr SeriesOrd OPac26[]   = {{&vE2On}, {&vStopRatio}, {&vMaxIncrS}, {&vProbeE}, {&vSubE}, {&vPulseOn}, {&vPulseE}, {&vPulseDur}, {&vDelay}, {&vQuietS}, {&vWithdrawS}, {&vI2On}};
// The false takes the stop mode out of the exchange, so its value depends on HPac26 to store a
// click and on DPac26 and IPac26 for the state at the start.
constexpr SeriesOrd OPacStop[] = {{&vStopAbs}, {&vProbeSens}, {&vSubSens}, {&vStopMode, 1, nullptr, false}};
// The buttons follow each other without a gap: stop mode 201 and 202, motor 203 to 205, speed 206
// and 207. Another button in any of these groups would need new numbers for the groups after it.
constexpr SeriesOrd OPacStopB[]= {{&vStopLevel}, {&vProbeSens}, {&vSubSens}, {&vStopMode}, {&vMotor}, {&vIncrTimeC}, {&vSpeed}, {&vHiRes}};
constexpr SeriesOrd OPxc26[]   = {{&vProbeE}, {&vQuietS}, {&vSubE}, {&vE2On}, {&vPulseOn}, {&vPulseE}, {&vPulseDur}, {&vDelay}, {&vTravel}, {&vIncrTimeC}, {&vIncrDistC}, {&vI2On}};
// The mode group is exchanged normally; the stop pair and the scan direction are not, so just
// those two appear in HPxc26, IPxc26 and DPxc26.
constexpr SeriesOrd OPxcTail[] = {{&vBelow}, {&vAbove}, {&vProbeSens}, {&vSubSens}, {&vPxcMode}, {&vNoStop, 1, nullptr, false}, {&vAxis, 1, nullptr, false}};
constexpr SeriesOrd OPxcTailB[]= {{&vBelowB}, {&vAboveB}, {&vProbeSens}, {&vSubSens}, {&vPxcModeB}, {&vMotor206}, {&vNoStopB}, {&vAxis}, {&vToleranceC}, {&vMaxZIncr}, {&vConstantI}, {&vHiRes}};

// Radio groups stored by their click handlers and checked from their members at the start.
constexpr SeriesHandler HSecm26[] = {{SHandler::RadioStore, 201, "m_iLongDirection"}, {SHandler::RadioStore, 205, "m_iSampling"},
                                     {SHandler::RadioStore, 207, "m_iRepositionMode"}, {SHandler::RadioStore, 1106, "m_iMode"}};
// Names the same four members as HSecm26 and DSecm26. A radio group taken out of the exchange
// needs a row in each of these tables: one to store it, one to show it and one to give it a
// starting value.
constexpr SeriesInit ISecm26[]    = {{SInit::Show, "m_iLongDirection"}, {SInit::Show, "m_iSampling"}, {SInit::Show, "m_iRepositionMode"}, {SInit::Show, "m_iMode"}};
// 201 is the first button of the group and must stay equal to the number in vStopMode.
constexpr SeriesHandler HPac26[]  = {{SHandler::RadioStore, 201, "m_iStopMode"}};
constexpr SeriesInit IPac26[]     = {{SInit::Show, "m_iStopMode"}};
constexpr SeriesHandler HPxc26[]  = {{SHandler::RadioStore, 201, "m_iScanDirection"}, {SHandler::RadioStore, 204, "m_iStopMode"}};
constexpr SeriesInit IPxc26[]     = {{SInit::Show, "m_iScanDirection"}, {SInit::Show, "m_iStopMode"}};
constexpr SeriesHandler HSubmit[] = {{SHandler::Submit, 1335, "m_bNewPattern"}};
// The current tolerance, constant current and sampling scheme are not offered in this variant.
constexpr int kSecm26Hidden[] = {1109, 1108, 205, 206};

// Each group starts on its first button. Both sampling buttons are in kSecm26Hidden, so no click
// changes m_iSampling and the form keeps the value it started with.
constexpr SeriesDefault DSecm26[] = {{"m_iRepositionMode", 0}, {"m_iLongDirection", 0}, {"m_iMode", 0}, {"m_iSampling", 0}};
constexpr SeriesDefault DPac26[]  = {{"m_iStopMode", 0}};
constexpr SeriesDefault DPxc26[]  = {{"m_iStopMode", 0}, {"m_iScanDirection", 0}};

// The tolerance control is hidden in CSecm26, but vTolerance is still in its exchange order, so
// the member keeps a limit row of 1 to 20 here.
constexpr SeriesRange RSecm26[]  = {{"m_fIncrDist", 0.0001, 100}, {"m_fIncrTime", 0.002, 0.8}, {"m_fProbeE", -3.276, 3.276}, {"m_fSubstrateE", -3.276, 3.276},
                                    {"m_fXDistance", -50000, 2550000}, {"m_fYDistance", -50000, 50000}, {"m_fEndRatio", 1, 1000}, {"m_fMaxIncr", 0, 1},
                                    {"m_fQuietTime", 1, 100000}, {"m_fWithdrawDist", 0, 10000}, {"m_fEndLevel", 0, 0.01}, {"m_fCurrentTolerance", 1, 20}};
// The B forms: the potentials to 10 V, increments up to 60 s, and the constant current mode.
constexpr SeriesRange RConstantCurrent[] = {{"m_fCurrentTolerance", 0.01, 5}, {"m_fMaxZIncr", 0.0001, 10}, {"m_fConstantCurrent", 5e-12, 1e-6}};
// RSecm26 already has rows for both potentials, the increment time and the tolerance, so these
// names occur twice in the joined list. The B limits depend on the later row counting: m_fProbeE
// goes from 3.276 to 10 and m_fIncrTime from 0.8 to 60. Keep the base list first.
constexpr auto RSecm26B = Join(Rows(RSecm26), Within(10, {"m_fProbeE", "m_fSubstrateE"}), Rows({{"m_fIncrTime", 0.002, 60}}),
                               Rows(RConstantCurrent));
constexpr SeriesRange RSc26[]    = {{"m_fIncrDist", 0.0001, 100}, {"m_fSubstrateE1", -3.276, 3.276}, {"m_fSubstrateE2", -3.276, 3.276}, {"m_fXDistance", -50000, 50000},
                                    {"m_fYDistance", -50000, 50000}, {"m_fProbeE1", -3.276, 3.276}, {"m_fProbeE2", -3.276, 3.276}, {"m_fHoldTime1", 0, 4000}, {"m_fHoldTime2", 0, 4000}};
// Only the four potentials are given again; hold times, distances and the increment keep their
// limits from RSc26.
constexpr auto RSpc26B = Join(Rows(RSc26), Within(10, {"m_fSubstrateE1", "m_fSubstrateE2", "m_fProbeE1", "m_fProbeE2"}));
// The maximum increment starts at 0.0001, not at 0 as in RSecm26, so a zero step is out of range
// on an approach curve.
constexpr SeriesRange RPac26[]   = {{"m_fStopRatio", 1, 1000}, {"m_fMaxIncr", 0.0001, 1}, {"m_fProbeE", -3.276, 3.276}, {"m_fSubstrateE", -3.276, 3.276}, {"m_fPulseE", -3.276, 3.276},
                                    {"m_fPulseDuration", 0, 10}, {"m_fDelayTime", 0.1, 50}, {"m_fQuietTime", 1, 100000}, {"m_fWithdrawDist", 0, 10000}, {"m_fStopCurrent", 0, 0.01}};
// m_fIncrTime is a new row, not a replacement: OPacStopB brings that field in and RPac26 has no
// limit for it. m_fMaxIncr is a replacement that raises the top from 1 to 10.
constexpr auto RPac26B = Join(Rows(RPac26), Within(10, {"m_fProbeE", "m_fSubstrateE", "m_fPulseE"}),
                              Rows({{"m_fMaxIncr", 0.0001, 10}, {"m_fIncrTime", 0.001, 0.2}}));
// The quiet time may be 0 here, while the approach curves ask for at least 1. The travel distance
// is accepted with either sign.
constexpr SeriesRange RPxc26[]   = {{"m_fProbeE", -3.276, 3.276}, {"m_fQuietTime", 0, 100000}, {"m_fSubstrateE", -3.276, 3.276}, {"m_fPulseE", -3.276, 3.276},
                                    {"m_fPulseDuration", 0, 10}, {"m_fDelayTime", 0.1, 50}, {"m_fTravelDistance", -50000, 50000}, {"m_fIncrTime", 0.002, 0.8},
                                    {"m_fIncrDist", 0.0001, 100}, {"m_fStopBelow", 0, 0.01}, {"m_fStopAbove", 0, 0.01}};
// The stop levels rise from 0.01 to 10, and the smallest distance increment from 0.0001 to 0.001.
// One row per stop member serves whichever mode is chosen.
constexpr auto RPxc26B = Join(Rows(RPxc26), Within(10, {"m_fProbeE", "m_fSubstrateE", "m_fPulseE"}),
                              Rows({{"m_fIncrTime", 0.002, 60}, {"m_fIncrDist", 0.001, 100}, {"m_fStopBelow", 0, 10}, {"m_fStopAbove", 0, 10}}),
                              Rows(RConstantCurrent));

// Keyed by control: 321 is the probe box, 510 the substrate box. Each form in kProbe uses this
// table, so each has to list vProbeSens and vSubSens.
constexpr SeriesListChoice LProbe[] = {{321, &L::kD3_12Sorted}, {510, &L::kD3_12Sorted}};

// The columns are positional, so CSecm26 must fill the places between its init list and its hidden
// controls with nulls and SRowVariant::None. Splitting an order into groups lets paired forms
// share the common part, as both approach curve forms do with OPac26.
constexpr SeriesDialogSpec kProbe[] = {
//   class       template title       width height help           exchange order                    ranges    defaults lists   rules handlers    init
    {"CSecm26",  298, kSecmTitle,  380, 300, kSeriesHelpId, {OSecm26},                      RSecm26,  DSecm26, LProbe, {},   {HSecm26},  {ISecm26}, nullptr, nullptr, SRowVariant::None, kSecm26Hidden},
    {"CSecm26B", 552, kSecmTitle,  380, 300, kSeriesHelpId, {OSecm26B},                     RSecm26B, {},      LProbe},
    {"CSc26",    542, kSpcTitle,   330, 230, kSeriesHelpId, {OSc26, OPattern},              RSc26,    {},      LProbe, {},   {HSubmit}},
    {"CSpc26B",  553, kSpcTitle,   330, 240, kSeriesHelpId, {OSc26, OMotor, OPattern},      RSpc26B,  {},      LProbe, {},   {HSubmit}},
    {"CPac26",   303, kPacTitle,   330, 250, kSeriesHelpId, {OPac26, OPacStop},             RPac26,   DPac26,  LProbe, {},   {HPac26},   {IPac26}},
    {"CPac26B",  550, kPacTitle,   330, 280, kSeriesHelpId, {OPac26, OPacStopB},            RPac26B,  {},      LProbe},
    {"CPxc26",   327, kPxcTitle,   330, 280, kSeriesHelpId, {OPxc26, OPxcTail},             RPxc26,   DPxc26,  LProbe, {},   {HPxc26},   {IPxc26}},
    {"CPxc26B",  551, kPxcTitle,   380, 300, kSeriesHelpId, {OPxc26, OPxcTailB},            RPxc26B,  {},      LProbe},
};
// clang-format on

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run and the
// caller owns nothing. A dialog is reachable through it once it has a row in kProbe.
std::span<const SeriesDialogSpec> ProbeDialogSpecs() { return kProbe; }
