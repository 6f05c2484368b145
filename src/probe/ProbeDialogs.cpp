/*
 * Describes nine parameter dialogs as data and lets one class, CProbeDialog, serve them all. Small
 * factory functions turn each control into a row, RowsOf numbers and keeps the rows of a class,
 * and the constructor lays them out and publishes names for the members they show.
 * RegisterProbeDialogs registers under each class name a creator and the bindings between dialog
 * members and CParam23F fields. One index from 0 to 8 ties these parts together, so kSpecs,
 * kNames, the row cache and the binding array have to keep the same order.
 */
#include "probe/ProbeDialogs.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "techniques/ParamDispatch.h"

namespace {

using D = CProbeDialog;
using R = ParamRow<D>;
using P = CParam23F;

// Row kinds, one line per control.
R Fl(int id, const char* label, float D::*m, double lo, double hi)
{
    // Designated initializers must follow the order in which ParamRow declares its fields, and
    // fields left out take their defaults. A row points to a float member through f or to an int
    // member through i, not both; the name matching in the constructor relies on this.
    return {.label = label, .id = id, .kind = FieldKind::Decimal, .f = m, .lo = lo, .hi = hi};
}
R In(int id, const char* label, int D::*m, double lo, double hi)
{
    // The limits are doubles for integers too, so one pair of fields serves both kinds.
    return {.label = label, .id = id, .kind = FieldKind::Integer, .i = m, .lo = lo, .hi = hi};
}
R Ck(int id, const char* label, int D::*m)
{
    // The state is kept in an int, so check boxes are matched to their names through i, just like
    // integer fields.
    return {.label = label, .id = id, .kind = FieldKind::Check, .i = m};
}
R Sens(int id, const char* label, int D::*m)
{
    // The row names the source of its entries instead of listing them, so it has no options of its
    // own. The start value -1 is not a place in any list.
    return {.label = label, .id = id, .kind = FieldKind::List, .i = m, .initial = -1,
            .list = ListSource::Sensitivity};
}
R Btn(int id, const char* label)
{
    // A button has no member to store into, so the constructor's matching loop finds no name for
    // it. That is why id 1335 has a case of its own both there and in OnCommand.
    return {.label = label, .id = id, .kind = FieldKind::Button};
}

// A radio group: its buttons take the ids from `first` on.
struct Group {
    // The two vectors run in parallel: labels[k] is the text of the button with id ids[k].
    std::vector<const char*> labels;
    std::vector<int> ids;
};
// Keeps the groups for the life of the program, so that the labels and ids a row is given come
// from storage that outlasts the call that made them.
std::vector<Group>& Groups()
{
    static std::vector<Group> groups;
    // Room is set aside before the first push_back; on later calls this does nothing, as the
    // capacity is already there. The nine classes make 23 groups, counting the two of Pac26CRows
    // twice, so the Group objects keep their addresses. Even if the vector did grow, moving a
    // Group would hand over the heap buffers of its two vectors.
    groups.reserve(64);
    return groups;
}
R Rg(int first, const char* label, int D::*m, std::initializer_list<const char*> options)
{
    // The labels go into a vector because the array behind an initializer_list ends with the
    // calling expression. The texts themselves are string literals and can be kept as pointers.
    Group g{options, {}};
    // Ids run on without a gap: first 203 with three options gives 203, 204 and 205. No other
    // control of the same dialog may use an id inside that range.
    for (size_t k = 0; k < options.size(); ++k) g.ids.push_back(first + int(k));
    Groups().push_back(std::move(g));
    // g has been moved from by now, so the row must take its labels and ids from the stored group.
    const Group& kept = Groups().back();
    return {.label = label, .id = first, .kind = FieldKind::Radio, .i = m, .initial = -1,
            .options = kept.labels, .optionIds = kept.ids};
}

constexpr const char* kSens = "Sensitivity (A/V)";
constexpr const char* kSecmCaption = "Scanning Electrochemical Microscope Parameters";
constexpr const char* kPacCaption = "Probe Approach Curve Parameters";
constexpr const char* kPxcCaption = "Probe Scan Curve Parameters";

// Works on its own copy and numbers the rows from 1 by their place in the list, so moving a row in
// a table changes its number. Buttons, statics and group boxes get none and leave no hole: of the
// 16 rows in Spc26CRows, 15 get 1 to 15 and the button keeps its default. A radio group counts
// once, however many options it has.
std::vector<R> Numbered(std::vector<R> rows)
{
    int order = 0;
    for (R& r : rows)
        if (r.kind != FieldKind::Button && r.kind != FieldKind::Static && r.kind != FieldKind::Group) r.order = ++order;
    return rows;
}

// clang-format off
std::vector<R> Secm26CRows()
{
    // Control ids have a meaning only within one dialog: 524 is the AutoSens check here but Hold
    // Time 1 in Spc26CRows. The radio groups sit side by side, the first on 201 and 202, the
    // second on 203 to 205.
    return Numbered({
        Fl(1013, "Incr. Dist. (um)", &D::m_fIncrDist, 0.0001, 100),
        Fl(1014, "Incr. Time (s)", &D::m_fIncrTime, 0.002, 60),
        Fl(1006, "Probe E (V)", &D::m_fProbeE, -10, 10),
        Fl(1007, "Substrate E (V)", &D::m_fSubstrateE, -10, 10),
        Fl(1010, "X Distance (um)", &D::m_fXDistance, -50000, 2550000),
        Fl(1011, "Y Distance (um)", &D::m_fYDistance, -50000, 50000),
        Ck(521, "E On", &D::m_bE2On),
        Fl(139, "Quiet Time (s)", &D::m_fQuietTime, 1, 100000),
        Ck(1059, "Return to Origin after Run", &D::m_bReturn),
        Sens(321, kSens, &D::m_iSensitivity),
        Sens(510, kSens, &D::m_iSensitivity2),
        Ck(523, "i2 On", &D::m_bI2On),
        Rg(201, "Long Direction", &D::m_iLongDirection, {"X Axis as Long Direction", "Y Axis as Long Direction"}),
        Rg(203, "Mode", &D::m_iMode, {"Amperometry", "Potentiometry", "Impedance"}),
        Fl(154, "Amplitude (V)", &D::m_fAmplitude, 0.0001, 0.7),
        Fl(157, "Frequency (Hz)", &D::m_fFrequency, 1000, 1000000),
        Ck(524, "AutoSens", &D::m_bAutoSens),
        Ck(1549, "Bias DC Current", &D::m_bBiasDc),
        Ck(1259, "E1 Pulse On", &D::m_bPulseOn),
        Fl(1008, "Pulse E (V)", &D::m_fPulseE, -10, 10),
        Fl(1260, "Pulse Duration (s)", &D::m_fPulseTime, 0, 500),
        Fl(1009, "Pulse 2 E (V)", &D::m_fPulse2E, -10, 10),
        Fl(1262, "Pulse 2 Duration (s)", &D::m_fPulse2Time, 0, 500),
        Fl(1261, "Delay time (s)", &D::m_fDelay, 0.001, 500),
    });
}

std::vector<R> Secm262CRows()
{
    // Close to Secm26CRows but kept apart, since limits and choices differ: Frequency starts at 1
    // instead of 1000, and Mode has Constant Current in third place, which moves Impedance from
    // third to fourth. The same place in the list is therefore not the same mode in both classes,
    // although both bind m_iMode to ControlMode. The last row is written out because no factory
    // makes the Member kind; it still gets an order number, as Numbered does not exclude that
    // kind.
    return Numbered({
        Fl(1013, "Incr. Dist. (um)", &D::m_fIncrDist, 0.0001, 100),
        Fl(1014, "Incr. Time (s)", &D::m_fIncrTime, 0.002, 60),
        Fl(1006, "Probe E (V)", &D::m_fProbeE, -10, 10),
        Fl(1007, "Substrate E (V)", &D::m_fSubstrateE, -10, 10),
        Fl(1010, "X Distance (um)", &D::m_fXDistance, -50000, 2550000),
        Fl(1011, "Y Distance (um)", &D::m_fYDistance, -50000, 50000),
        Ck(521, "E On", &D::m_bE2On),
        Fl(139, "Quiet Time (s)", &D::m_fQuietTime, 1, 100000),
        Ck(1059, "Return to Origin after Run", &D::m_bReturn),
        Sens(321, kSens, &D::m_iSensitivity),
        Sens(510, kSens, &D::m_iSensitivity2),
        Fl(1109, "Tolerance (%)", &D::m_fTolerance, 0.01, 5),
        Ck(523, "i2 On", &D::m_bI2On),
        Rg(201, "Long Direction", &D::m_iLongDirection, {"X Axis as Long Direction", "Y Axis as Long Direction"}),
        Rg(203, "Motor Selection", &D::m_iMotor, {"Auto", "Stepper", "Piezo"}),
        Fl(1043, "Max Z Incr (um)", &D::m_fMaxZIncr, 0.0001, 10),
        Fl(1110, "Constant Current (A)", &D::m_fConstCurrent, 5e-12, 1e-6),
        Ck(524, "AutoSens", &D::m_bAutoSens),
        Ck(1549, "Bias DC Current", &D::m_bBiasDc),
        Fl(154, "Amplitude (V)", &D::m_fAmplitude, 0.0001, 0.7),
        Fl(157, "Frequency (Hz)", &D::m_fFrequency, 1, 1000000),
        Rg(206, "Mode", &D::m_iMode, {"Amperometry", "Potentiometry", "Constant Current", "Impedance"}),
        Ck(1259, "E1 Pulse On", &D::m_bPulseOn),
        Fl(1008, "Pulse E (V)", &D::m_fPulseE, -10, 10),
        Fl(1009, "Pulse 2 E (V)", &D::m_fPulse2E, -10, 10),
        Fl(1260, "Pulse Duration (s)", &D::m_fPulseTime, 0, 500),
        Fl(1262, "Pulse 2 Duration (s)", &D::m_fPulse2Time, 0, 500),
        Fl(1261, "Delay time (s)", &D::m_fDelay, 0.001, 500),
        Fl(1710, "X Tilt Ratio:", &D::m_fTiltX, -0.2, 0.2),
        Fl(1711, "Y Tilt Ratio:", &D::m_fTiltY, -0.2, 0.2),
        R{.label = "Imaging Rev Scan Speed:", .id = 377, .kind = FieldKind::Member, .i = &D::m_iRevScanSpeed, .initial = -1},
    });
}

std::vector<R> Pac26CRows()
{
    // Returned without order numbers, unlike the other complete tables, because Pac262CRows
    // extends this list; RowsOf numbers both when they are finished. The two choices of the stop
    // group each have a value field of their own, 477 for the ratio and 1061 for the absolute
    // current.
    return {
        Ck(521, "E On", &D::m_bE2On),
        Fl(477, "Ratio (%)", &D::m_fRatio, 1, 1000),
        Fl(1043, "Max. Incr (um)", &D::m_fMaxZIncr, 0.0001, 10),
        Fl(1006, "Probe E (V)", &D::m_fProbeE, -10, 10),
        Fl(1007, "Substrate E (V)", &D::m_fSubstrateE, -10, 10),
        Ck(1259, "E1 Pulse On", &D::m_bPulseOn),
        Fl(1008, "Pulse E (V)", &D::m_fPulseE, -10, 10),
        Fl(1009, "Pulse 2 E (V)", &D::m_fPulse2E, -10, 10),
        Fl(1260, "Pulse Duration (s)", &D::m_fPulseTime, 0, 10),
        Fl(1262, "Pulse 2 Duration (s)", &D::m_fPulse2Time, 0, 10),
        Fl(1261, "Delay time (s)", &D::m_fDelay, 0.001, 50),
        Fl(139, "Quiet Time (s)", &D::m_fQuietTime, 1, 100000),
        Fl(1056, "Withdraw Distance (um)", &D::m_fWithdraw, 0, 10000),
        Ck(523, "i2 On", &D::m_bI2On),
        Fl(1061, "Absolute (A)", &D::m_fStopLevel, 0, 0.01),
        Sens(321, kSens, &D::m_iSensitivity),
        Sens(510, kSens, &D::m_iSensitivity2),
        Rg(201, "Probe Stop at Current Level", &D::m_iStopMode, {"Ratio (%)", "Absolute (A)"}),
        Fl(1014, "Incr Time (s)", &D::m_fIncrTime, 0.001, 0.2),
        Rg(206, "Approach Speed", &D::m_iSpeed, {"Normal", "Fast"}),
    };
}

std::vector<R> Pac262CRows()
{
    std::vector<R> rows = Pac26CRows();
    // Ids 204 and 205 fit into the gap between the groups on 201 to 202 and 206 to 207. Being
    // appended, the group gets number 21, after the 20 rows of the base list. It offers no Auto,
    // so Stepper comes first here but second in the three-way motor groups, though they all bind
    // to PositionerMode.
    rows.push_back(Rg(204, "Motor Selection", &D::m_iMotor, {"Stepper", "Piezo"}));
    return rows;
}

std::vector<R> Pxc26CRows()
{
    // The travel distance is stored in m_fXDistance whatever direction is chosen, which is why
    // kMemberNames also lists that member as m_fTravelDistance. Quiet Time may go down to 0 here,
    // while the imaging and approach tables start it at 1.
    return Numbered({
        Fl(1006, "Probe E (V)", &D::m_fProbeE, -10, 10),
        Fl(139, "Quiet Time (s)", &D::m_fQuietTime, 0, 100000),
        Fl(1007, "Substrate E (V)", &D::m_fSubstrateE, -10, 10),
        Ck(521, "E On", &D::m_bE2On),
        Ck(1259, "E1 Pulse On", &D::m_bPulseOn),
        Fl(1008, "Pulse E (V)", &D::m_fPulseE, -10, 10),
        Fl(1260, "Pulse Duration (s)", &D::m_fPulseTime, 0, 10),
        Fl(1009, "Pulse 2 E (V)", &D::m_fPulse2E, -10, 10),
        Fl(1262, "Pulse 2 Duration (s)", &D::m_fPulse2Time, 0, 10),
        Fl(1261, "Delay time (s)", &D::m_fDelay, 0.1, 50),
        Fl(1033, "Travel Distance (um)", &D::m_fXDistance, -50000, 50000),
        Fl(1014, "Incr Time (s)", &D::m_fIncrTime, 0.002, 60),
        Fl(1013, "Incr. Dist. (um)", &D::m_fIncrDist, 0.001, 100),
        Ck(523, "i2 On", &D::m_bI2On),
        Fl(1061, "<", &D::m_fStopLevel, 0, 0.01),
        Fl(1062, ">", &D::m_fStopAbove, 0, 0.01),
        Sens(321, kSens, &D::m_iSensitivity),
        Sens(510, kSens, &D::m_iSensitivity2),
        Rg(204, "Probe Stop at Current Level", &D::m_iStopMode, {"No", "Absolute (A)"}),
        Rg(201, "Scan Direction", &D::m_iScanDirection, {"X", "Y", "Z"}),
        Rg(207, "Mode", &D::m_iMode, {"Amperometry", "Potentiometry", "Impedance"}),
        Ck(524, "AutoSens", &D::m_bAutoSens),
        Fl(157, "Frequency (Hz)", &D::m_fFrequency, 1, 1000000),
        Ck(1549, "Bias DC Current", &D::m_bBiasDc),
        Fl(154, "Amplitude (V)", &D::m_fAmplitude, 0.0001, 0.7),
    });
}

std::vector<R> Pxc262CRows()
{
    // Three groups already take 201 to 208, and the five modes use 1654 to 1658. Constant Current
    // stands before Impedance, as in Secm262CRows and unlike Pxc26CRows. Its current limit ends at
    // 1e-8 A against 1e-6 A in the imaging table, so a row copied from there needs its limits
    // checked.
    return Numbered({
        Fl(1006, "Probe E (V)", &D::m_fProbeE, -10, 10),
        Fl(139, "Quiet Time (s)", &D::m_fQuietTime, 0, 100000),
        Fl(1007, "Substrate E (V)", &D::m_fSubstrateE, -10, 10),
        Ck(1259, "E1 Pulse On", &D::m_bPulseOn),
        Fl(1008, "Pulse E (V)", &D::m_fPulseE, -10, 10),
        Fl(1009, "Pulse 2 E (V)", &D::m_fPulse2E, -10, 10),
        Fl(1260, "Pulse Duration (s)", &D::m_fPulseTime, 0, 10),
        Fl(1262, "Pulse 2 Duration (s)", &D::m_fPulse2Time, 0, 10),
        Fl(1261, "Delay time (s)", &D::m_fDelay, 0.1, 50),
        Fl(1033, "Travel Distance (um)", &D::m_fXDistance, -50000, 50000),
        Fl(1014, "Incr Time (s)", &D::m_fIncrTime, 0.002, 60),
        Fl(1013, "Incr. Dist. (um)", &D::m_fIncrDist, 0.001, 100),
        Fl(1061, "<", &D::m_fStopLevel, 0, 0.01),
        Fl(1062, ">", &D::m_fStopAbove, 0, 0.01),
        Sens(321, kSens, &D::m_iSensitivity),
        Sens(510, kSens, &D::m_iSensitivity2),
        Rg(206, "Motor Selection", &D::m_iMotor, {"Auto", "Stepper", "Piezo"}),
        Rg(204, "Probe Stop at Current Level", &D::m_iStopMode, {"No", "Absolute (A)"}),
        Rg(201, "Scan Direction", &D::m_iScanDirection, {"X", "Y", "Z"}),
        Fl(1109, "Tolerance (%)", &D::m_fTolerance, 0.01, 5),
        Fl(1043, "Max Z Incr (um)", &D::m_fMaxZIncr, 0.0001, 10),
        Fl(1110, "Constant Current (A)", &D::m_fConstCurrent, 5e-12, 1e-8),
        Ck(524, "AutoSens", &D::m_bAutoSens),
        Ck(1549, "Bias DC Current", &D::m_bBiasDc),
        Fl(154, "Amplitude (V)", &D::m_fAmplitude, 0.00001, 0.7),
        Fl(157, "Frequency (Hz)", &D::m_fFrequency, 1000, 1000000),
        Fl(1636, "Impedance (ohm)", &D::m_fImpedance, 1000, 1000000),
        Ck(521, "E On", &D::m_bE2On),
        Ck(523, "i2 On", &D::m_bI2On),
        Rg(1654, "Mode", &D::m_iMode, {"Amperometry", "Potentiometry", "Constant Current", "Impedance", "Constant Impedance"}),
        Fl(1710, "X Tilt Ratio:", &D::m_fTiltX, -0.2, 0.2),
        Fl(1711, "Y Tilt Ratio:", &D::m_fTiltY, -0.2, 0.2),
    });
}

std::vector<R> Spc26CRows()
{
    // Id 1009 is the second substrate potential here and has its own member, whereas the imaging,
    // approach and scan tables use that id for the second pulse. Of all the tables, this one alone
    // has button 1335, so only CSpc26C publishes m_bCreateNewPattern.
    return Numbered({
        Ck(521, "E On", &D::m_bE2On),
        Ck(1059, "Return to Origin after Run", &D::m_bReturn),
        Sens(321, kSens, &D::m_iSensitivity),
        Sens(510, kSens, &D::m_iSensitivity2),
        Fl(1013, "Incr. Dist. (um)", &D::m_fIncrDist, 0.0001, 100),
        Fl(1007, "Substrate E1 (V)", &D::m_fSubstrateE, -10, 10),
        Fl(1009, "Substrate E2 (V)", &D::m_fSubstrateE2, -10, 10),
        Fl(1010, "X Distance (um)", &D::m_fXDistance, -50000, 50000),
        Fl(1011, "Y Distance (um)", &D::m_fYDistance, -50000, 50000),
        Fl(1006, "Probe E1 (V)", &D::m_fProbeE, -10, 10),
        Fl(539, "Probe E2 (V)", &D::m_fProbeE2, -10, 10),
        Fl(524, "Hold Time 1 (s)", &D::m_fHold1, 0, 4000),
        Fl(525, "Hold Time 2 (s)", &D::m_fHold2, 0, 4000),
        Rg(201, "Long Direction", &D::m_iLongDirection, {"X Axis as Long Direction", "Y Axis as Long Direction"}),
        Rg(203, "Motor Selection", &D::m_iMotor, {"Auto", "Stepper", "Piezo"}),
        Btn(1335, "Create New Pattern"),
    });
}

std::vector<R> SisecmRows()
{
    // Substrate and probe each have a full set of fields, so labels repeat and only the id and
    // member tell two rows apart: Final E (V) is 135 for the substrate and 1074 for the probe.
    // Sweep and step also keep separate sample intervals, the first in volts (138, 1211) and the
    // second in seconds (1552, 1212).
    return Numbered({
        Sens(321, kSens, &D::m_iSensitivity),
        Sens(510, kSens, &D::m_iSensitivity2),
        In(128, "Segments", &D::m_iSubSegments, 1, 100),
        Fl(135, "Final E (V)", &D::m_fSubFinalE, -10, 10),
        Fl(1074, "Final E (V)", &D::m_fProbeFinalE, -10, 10),
        Fl(134, "Init E (V)", &D::m_fSubInitE, -10, 10),
        Fl(1073, "Init E (V)", &D::m_fProbeInitE, -10, 10),
        Fl(139, "Quiet Time (sec)", &D::m_fSubQuiet, 0, 50000),
        Fl(143, "Quiet Time (sec)", &D::m_fProbeQuiet, -10, 10),
        Fl(138, "Sample Interval (V)", &D::m_fSubInterval, 0.001, 0.02),
        Fl(1211, "Sample Interval (V)", &D::m_fProbeInterval, 0.001, 0.02),
        Fl(137, "Scan Rate (V/s)", &D::m_fSubRate, 1e-6, 3),
        Fl(141, "Scan Rate (V/s)", &D::m_fProbeRate, 1e-6, 3),
        In(129, "Segments", &D::m_iProbeSegments, 1, 100),
        Fl(152, "Pulse Width (s)", &D::m_fSubWidth, 0.01, 1000),
        Fl(540, "Pulse Width (s)", &D::m_fProbeWidth, 0.01, 1000),
        Fl(1552, "Sample Interval (s)", &D::m_fSubStepInterval, 0.0005, 10),
        Fl(1212, "Sample Interval (s)", &D::m_fProbeStepInterval, 0.0005, 10),
        Fl(1261, "Delay (s)", &D::m_fDelay, 0, 10000),
        Fl(1553, "OCP (V)", &D::m_fOcpLevel, -10, 10),
        Rg(201, "Substrate", &D::m_iSubKind, {"Sweep", "Step"}),
        Rg(203, "Probe", &D::m_iProbeKind, {"Sweep", "Step"}),
        Rg(205, "Between Runs", &D::m_iBetween, {"Delay", "Manual", "OCP"}),
    });
}

std::vector<R> ZcccRows()
{
    // Id 138 is a sample interval in seconds here, with a member of its own; in SisecmRows the
    // same id is in volts.
    return Numbered({
        Fl(1006, "Probe E (V)", &D::m_fProbeE, -10, 10),
        Fl(139, "Quiet Time (sec)", &D::m_fQuietTime, 0, 100000),
        Fl(1007, "Substrate E (V)", &D::m_fSubstrateE, -10, 10),
        Ck(521, "E2 On", &D::m_bE2On),
        Sens(321, kSens, &D::m_iSensitivity),
        Sens(510, kSens, &D::m_iSensitivity2),
        Fl(1043, "Max Z Incr (um)", &D::m_fMaxZIncr, 0.0001, 10),
        Fl(1110, "Constant Current (A)", &D::m_fConstCurrent, 5e-12, 1e-8),
        Fl(138, "Sample Interval (sec)", &D::m_fSampleInterval, 0.016666, 1),
        Fl(158, "Run Time (sec)", &D::m_fRunTime, 5, 5000),
        Rg(201, "Substrate", &D::m_iSubstrate, {"Insulator", "Conductor"}),
    });
}
// clang-format on

// The common record bindings of the imaging, approach and scan-curve classes.
std::vector<ParamBinding> Common()
{
    // A change here reaches six classes at once, the two forms each of imaging, approach and scan
    // curve. CSpc26C, CSisecm and CZccc26C list their bindings in full instead; the first and last
    // of these have no pulse fields, for instance.
    return {
        BindParam(&D::m_fProbeE, &P::ProbeE),
        BindParam(&D::m_fSubstrateE, &P::SubtE),
        BindParam(&D::m_bE2On, &P::SecondElectrodeOn),
        BindParam(&D::m_iSensitivity, &P::SensitivityIndex),
        BindParam(&D::m_iSensitivity2, &P::SensitivityIndex2),
        BindParam(&D::m_fQuietTime, &P::QuietTime),
        BindParam(&D::m_bI2On, &P::SecondCurrentOn),
        BindParam(&D::m_bPulseOn, &P::ProbeEOn),
        BindParam(&D::m_fPulseE, &P::PulseE),
        BindParam(&D::m_fPulseTime, &P::PulseT),
        BindParam(&D::m_fPulse2E, &P::PulseE2),
        BindParam(&D::m_fPulse2Time, &P::PulseT2),
        BindParam(&D::m_fDelay, &P::Delay),
    };
}
// The first list is taken by value, so a shared one such as common stays unchanged and can be
// extended several times. An empty second list gives a plain copy.
std::vector<ParamBinding> With(std::vector<ParamBinding> a, std::initializer_list<ParamBinding> more)
{
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

// The names the other series' records move these members by. A name "x[k]" is element k of
// a record array: the surface interrogation dialog keeps the substrate's value in element 0
// and the probe's in element 1. A class answers a name only where it shows that member.
struct MemberNames {
    // Each entry sets either f or i and leaves the other null, which the matching in the
    // constructor depends on.
    float D::*f;
    int D::*i;
    // Names are separated by spaces, so one member can answer to several, as m_iSensitivity2 does
    // to its own name and to m_iSensitivity[1]. A name without brackets means element 0:
    // m_fQuietTime and m_fQuietTime[0] are the same key, so one dialog must not show both members
    // behind them.
    const char* names;
};
// clang-format off
const MemberNames kMemberNames[] = {
    {&D::m_fIncrDist, nullptr, "m_fIncrDist"},
    {&D::m_fIncrTime, nullptr, "m_fIncrTime"},
    {&D::m_fProbeE, nullptr, "m_fProbeE m_fProbeE1"},
    {&D::m_fSubstrateE, nullptr, "m_fSubstrateE m_fSubstrateE1"},
    {&D::m_fXDistance, nullptr, "m_fXDistance m_fTravelDistance"},
    {&D::m_fYDistance, nullptr, "m_fYDistance"},
    {&D::m_fQuietTime, nullptr, "m_fQuietTime"},
    {&D::m_fAmplitude, nullptr, "m_fAmplitude"},
    {&D::m_fFrequency, nullptr, "m_fFrequency"},
    {&D::m_fPulseE, nullptr, "m_fPulseE"},
    {&D::m_fPulseTime, nullptr, "m_fPulseDuration"},
    {&D::m_fPulse2E, nullptr, "m_fPulse2E"},
    {&D::m_fPulse2Time, nullptr, "m_fPulse2Duration"},
    {&D::m_fDelay, nullptr, "m_fDelayTime m_fDelay"},
    {&D::m_fTolerance, nullptr, "m_fCurrentTolerance"},
    {&D::m_fMaxZIncr, nullptr, "m_fMaxZIncr m_fMaxIncr"},
    {&D::m_fConstCurrent, nullptr, "m_fConstantCurrent"},
    {&D::m_fTiltX, nullptr, "m_fXTiltRatio"},
    {&D::m_fTiltY, nullptr, "m_fYTiltRatio"},
    {&D::m_fRatio, nullptr, "m_fStopRatio"},
    {&D::m_fWithdraw, nullptr, "m_fWithdrawDistance"},
    {&D::m_fStopLevel, nullptr, "m_fStopLevel"},
    {&D::m_fStopAbove, nullptr, "m_fStopLevelHigh"},
    {&D::m_fImpedance, nullptr, "m_fImpedance"},
    {&D::m_fProbeE2, nullptr, "m_fProbeE2"},
    {&D::m_fSubstrateE2, nullptr, "m_fSubstrateE2"},
    {&D::m_fHold1, nullptr, "m_fHoldTime1"},
    {&D::m_fHold2, nullptr, "m_fHoldTime2"},
    {&D::m_fSampleInterval, nullptr, "m_fSampleInterval"},
    {&D::m_fRunTime, nullptr, "m_fRunTime"},
    {&D::m_fSubInitE, nullptr, "m_fInitE[0]"},
    {&D::m_fProbeInitE, nullptr, "m_fInitE[1]"},
    {&D::m_fSubFinalE, nullptr, "m_fFinalE[0]"},
    {&D::m_fProbeFinalE, nullptr, "m_fFinalE[1]"},
    {&D::m_fSubRate, nullptr, "m_fScanRate[0]"},
    {&D::m_fProbeRate, nullptr, "m_fScanRate[1]"},
    {&D::m_fSubInterval, nullptr, "m_fSampleInterval[0]"},
    {&D::m_fProbeInterval, nullptr, "m_fSampleInterval[1]"},
    {&D::m_fSubQuiet, nullptr, "m_fQuietTime[0]"},
    {&D::m_fProbeQuiet, nullptr, "m_fQuietTime[1]"},
    {&D::m_fSubWidth, nullptr, "m_fPulseWidth[0]"},
    {&D::m_fProbeWidth, nullptr, "m_fPulseWidth[1]"},
    {&D::m_fSubStepInterval, nullptr, "m_fStepSampleInterval[0]"},
    {&D::m_fProbeStepInterval, nullptr, "m_fStepSampleInterval[1]"},
    {&D::m_fOcpLevel, nullptr, "m_fOcpValue"},
    {nullptr, &D::m_iSubSegments, "m_iSegments[0]"},
    {nullptr, &D::m_iProbeSegments, "m_iSegments[1]"},
    {nullptr, &D::m_bE2On, "m_bE2On m_bEOn"},
    {nullptr, &D::m_bI2On, "m_bI2On"},
    {nullptr, &D::m_bPulseOn, "m_bE1PulseOn"},
    {nullptr, &D::m_bAutoSens, "m_bAutoSens"},
    {nullptr, &D::m_bBiasDc, "m_bBiasDcCurrent"},
    {nullptr, &D::m_bReturn, "m_bReturnToOriginAfterRun"},
    {nullptr, &D::m_iSensitivity, "m_iSensitivity"},
    {nullptr, &D::m_iSensitivity2, "m_iSensitivity2 m_iSensitivity[1]"},
    {nullptr, &D::m_iRevScanSpeed, "m_iImagingRevScanSpeed"},
    {nullptr, &D::m_iLongDirection, "m_iLongTravelDirection"},
    {nullptr, &D::m_iMode, "m_iSecmMode"},
    {nullptr, &D::m_iMotor, "m_iMotorSelection"},
    {nullptr, &D::m_iStopMode, "m_iProbeStopLevel"},
    {nullptr, &D::m_iSpeed, "m_iApproachSpeed"},
    {nullptr, &D::m_iScanDirection, "m_iScanDirection"},
    {nullptr, &D::m_iSubstrate, "m_iSubstrateProperty"},
    {nullptr, &D::m_iSubKind, "m_iSweepStep[0]"},
    {nullptr, &D::m_iProbeKind, "m_iSweepStep[1]"},
    {nullptr, &D::m_iBetween, "m_iRunAction"},
};
// clang-format on

struct Spec {
    // Used both as the registration key and as the dialog's m_class, and repeated in kNames, so a
    // renamed class has to be changed in both arrays.
    const char* name;
    int resource;
    const char* caption;
    int width, height;
    // Null for the two approach classes, whose rows RowsOf builds by itself.
    std::vector<R> (*rows)();
};

// clang-format off
const Spec kSpecs[] = {
    {"CSecm26C",  731, kSecmCaption, 300, 420, Secm26CRows},
    {"CSecm262C", 732, kSecmCaption, 300, 480, Secm262CRows},
    {"CPac26C",   735, kPacCaption,  260, 360, nullptr},
    {"CPac262C",  736, kPacCaption,  260, 380, nullptr},
    {"CPxc26C",   733, kPxcCaption,  280, 420, Pxc26CRows},
    {"CPxc262C",  734, kPxcCaption,  280, 480, Pxc262CRows},
    {"CSpc26C",   740, "Surface Patterned Conditioning Parameters", 260, 320, Spc26CRows},
    {"CSisecm",   761, "Surface Interrogation SECM Parameters", 300, 420, SisecmRows},
    {"CZccc26C",  796, "Z Probe Constant Current Control Parameters", 240, 260, ZcccRows},
};
// clang-format on

constexpr const char* kNames[] = {"CSecm26C", "CSecm262C", "CPac26C", "CPac262C", "CPxc26C",
                                  "CPxc262C", "CSpc26C",   "CSisecm", "CZccc26C"};

// Each class's rows, built once.
const std::vector<R>& RowsOf(int k)
{
    // Being local statics, the tables are built when the first dialog is made and not at program
    // start. They are filled once, so the returned references stay valid afterwards. k must be a
    // valid place in kSpecs, 0 to 8.
    static std::vector<R> rows[9];
    static bool built = false;
    if (!built) {
        for (int j = 0; j < 9; ++j) {
            if (kSpecs[j].rows) rows[j] = kSpecs[j].rows();
        }
        // 2 and 3 are the places of CPac26C and CPac262C in kSpecs, so a new order there must be
        // carried over here. Numbering comes last, once Pac262CRows has appended its motor group.
        rows[2] = Numbered(Pac26CRows());
        rows[3] = Numbered(Pac262CRows());
        built = true;
    }
    return rows[k];
}

}  // namespace

// Carries the place of a class in kSpecs to the constructor. It is defined here and not in the
// class body, so no other source file can build one and pass an index that does not fit the
// tables.
struct CProbeDialog::Table {
    int index;
};

// The base is set up from kSpecs first, then Lay gets the same resource, caption and size together
// with the rows, and last the shown members are given their names. NameMember receives addresses
// inside this object, so they hold only as long as the dialog lives.
CProbeDialog::CProbeDialog(const Table& table)
    : CParamDialog(kSpecs[table.index].resource, kSpecs[table.index].caption, kSpecs[table.index].width,
                   kSpecs[table.index].height),
      m_class(kSpecs[table.index].name)
{
    const Spec& s = kSpecs[table.index];
    Lay(*this, ParamTable<CProbeDialog>{s.resource, s.caption, s.width, s.height, RowsOf(table.index)});
    for (const R& r : RowsOf(table.index)) {
        // The button's row has no member pointer, so the loop below could not find this flag.
        if (r.kind == FieldKind::Button && r.id == 1335) NameMember("m_bCreateNewPattern", 0, nullptr, &m_bCreatePattern);
        for (const MemberNames& m : kMemberNames) {
            // The tests on r.f and r.i are needed because unused pointers are null on both sides.
            // Without them an integer row, whose f is null, would match every entry that has a
            // null f and so take on the names of all the int members.
            if (!(r.f && m.f == r.f) && !(r.i && m.i == r.i)) continue;
            std::istringstream names(m.names);
            for (std::string name; names >> name;) {
                // For m_fInitE[1] the bracket is at 8: the text after it is "1]", from which stoi
                // reads 1 and stops at the bracket, and the first 8 characters give m_fInitE.
                // Without a bracket find returns npos, the element is 0 and substr keeps the whole
                // name. An entry with a bracket must have a digit after it, or stoi throws.
                const size_t bracket = name.find('[');
                const int element = bracket == std::string::npos ? 0 : std::stoi(name.substr(bracket + 1));
                // One of the two pointers is null, which tells whether the name stands for a float
                // or an int.
                NameMember(name.substr(0, bracket), element, m.f ? &(this->*m.f) : nullptr,
                           m.i ? &(this->*m.i) : nullptr);
            }
        }
    }
}

// Handles the pattern button and leaves all other ids to the base class. The test is on the id
// alone, which is enough because no other table uses 1335.
void CProbeDialog::OnCommand(int id)
{
    if (id == 1335) {
        // Exactly as OK, with the flag that a new pattern is wanted.
        m_bCreatePattern = 1;
        // The flag has to be set before this call, so that whatever OnOK does with the members
        // already finds it at 1.
        OnOK();
        // If the dialog is still open after OnOK, the flag is taken back; otherwise a later plain
        // OK would also ask for a new pattern. Once the dialog has ended, the flag stays 1 for
        // whoever reads it.
        if (!Ended()) m_bCreatePattern = 0;
        return;
    }
    CParamDialog::OnCommand(id);
}

// The span refers to a constant array with static storage, so it can be kept for as long as the
// program runs.
std::span<const char* const> ProbeDialogClasses() { return kNames; }

// Builds the binding lists from shared parts, then registers the classes in the order of kSpecs.
// No dialog or row table is made here; that waits until a creator is called.
void RegisterProbeDialogs()
{
    const std::vector<ParamBinding> common = Common();
    const std::vector<ParamBinding> secm = With(common, {
        BindParam(&D::m_fXDistance, &P::XDistance), BindParam(&D::m_fYDistance, &P::YDistance),
        BindParam(&D::m_fIncrDist, &P::IncrDist), BindParam(&D::m_fIncrTime, &P::IncrTime),
        BindParam(&D::m_iLongDirection, &P::LongMove), BindParam(&D::m_bReturn, &P::ReturnToOrigin),
        BindParam(&D::m_iMode, &P::ControlMode), BindParam(&D::m_fAmplitude, &P::Amplitude),
        BindParam(&D::m_fFrequency, &P::Frequency), BindParam(&D::m_bBiasDc, &P::BiasMode),
        BindParam(&D::m_bAutoSens, &P::AutoSensitivity)});
    // What CSecm262C has beyond CSecm26C. Some record fields carry other values than their names
    // say: TotalPoints holds the tolerance, and ProbeEOffset1 and ProbeEOffset2 hold the tilt
    // ratios.
    const std::vector<ParamBinding> second = {
        BindParam(&D::m_fConstCurrent, &P::Current), BindParam(&D::m_fTolerance, &P::TotalPoints),
        BindParam(&D::m_fMaxZIncr, &P::MaxIncr), BindParam(&D::m_iMotor, &P::PositionerMode),
        BindParam(&D::m_fTiltX, &P::ProbeEOffset1), BindParam(&D::m_fTiltY, &P::ProbeEOffset2)};
    // The approach classes show neither a distance to travel nor a mode, so those bindings are
    // left out; IncrTime is bound here because it is not part of the common list.
    const std::vector<ParamBinding> pac = With(common, {
        BindParam(&D::m_fRatio, &P::EndCurrentRatio), BindParam(&D::m_fMaxZIncr, &P::MaxIncr),
        BindParam(&D::m_fWithdraw, &P::WithdrawDist), BindParam(&D::m_fStopLevel, &P::EndCurrentLevel),
        BindParam(&D::m_iStopMode, &P::EndCurrentMode), BindParam(&D::m_fIncrTime, &P::IncrTime),
        BindParam(&D::m_iSpeed, &P::PacMode)});
    const std::vector<ParamBinding> pxc = With(common, {
        BindParam(&D::m_fXDistance, &P::XDistance), BindParam(&D::m_fIncrDist, &P::IncrDist),
        BindParam(&D::m_fIncrTime, &P::IncrTime), BindParam(&D::m_fStopLevel, &P::EndCurrentLevel),
        BindParam(&D::m_fStopAbove, &P::CurrentMax), BindParam(&D::m_iScanDirection, &P::ScanDirection),
        BindParam(&D::m_iStopMode, &P::EndCurrentMode), BindParam(&D::m_iMode, &P::ControlMode),
        BindParam(&D::m_fAmplitude, &P::Amplitude), BindParam(&D::m_fFrequency, &P::Frequency),
        BindParam(&D::m_bBiasDc, &P::BiasMode), BindParam(&D::m_bAutoSens, &P::AutoSensitivity)});
    // What CPxc262C adds to CPxc26C. Tolerance and tilt go to the same record fields as for
    // CSecm262C, and the impedance goes to G3Word1.
    const std::vector<ParamBinding> pxcSecond = {
        BindParam(&D::m_iMotor, &P::PositionerMode), BindParam(&D::m_fConstCurrent, &P::Current),
        BindParam(&D::m_fTolerance, &P::TotalPoints), BindParam(&D::m_fImpedance, &P::G3Word1),
        BindParam(&D::m_fMaxZIncr, &P::MaxIncr), BindParam(&D::m_fTiltX, &P::ProbeEOffset1),
        BindParam(&D::m_fTiltY, &P::ProbeEOffset2)};
    // The common list does not fit here, as this class has no quiet time, pulse or delay fields.
    // The pattern flag alone passes its conversion and direction explicitly; all other bindings
    // rely on the defaults of BindParam.
    const std::vector<ParamBinding> spc = {
        BindParam(&D::m_fProbeE, &P::ProbeE), BindParam(&D::m_fProbeE2, &P::ProbeEOnValue),
        BindParam(&D::m_fSubstrateE, &P::SubtE), BindParam(&D::m_fSubstrateE2, &P::SubtEOnValue),
        BindParam(&D::m_bE2On, &P::SecondElectrodeOn), BindParam(&D::m_iSensitivity, &P::SensitivityIndex),
        BindParam(&D::m_iSensitivity2, &P::SensitivityIndex2), BindParam(&D::m_fXDistance, &P::XDistance),
        BindParam(&D::m_fYDistance, &P::YDistance), BindParam(&D::m_fIncrDist, &P::IncrDist),
        BindParam(&D::m_fHold1, &P::StepTime1), BindParam(&D::m_fHold2, &P::StepTime2),
        BindParam(&D::m_iLongDirection, &P::LongMove), BindParam(&D::m_bReturn, &P::ReturnToOrigin),
        BindParam(&D::m_iMotor, &P::PositionerMode),
        BindParam(&D::m_bCreatePattern, &P::SpcOutput, ParamConv::Plain, ParamDir::Back)};
    // The choice between Insulator and Conductor goes to ScanDirection, a field that holds an axis
    // for the scan-curve classes.
    const std::vector<ParamBinding> zccc = {
        BindParam(&D::m_fProbeE, &P::ProbeE), BindParam(&D::m_fSubstrateE, &P::SubtE),
        BindParam(&D::m_bE2On, &P::SecondElectrodeOn), BindParam(&D::m_iSensitivity, &P::SensitivityIndex),
        BindParam(&D::m_iSensitivity2, &P::SensitivityIndex2), BindParam(&D::m_fSampleInterval, &P::SampleInterval),
        BindParam(&D::m_fRunTime, &P::RunTime), BindParam(&D::m_fQuietTime, &P::QuietTime),
        BindParam(&D::m_fConstCurrent, &P::Current), BindParam(&D::m_fMaxZIncr, &P::MaxIncr),
        BindParam(&D::m_iSubstrate, &P::ScanDirection)};
    // Several record fields are reused with another meaning: RunTime carries the probe's quiet
    // time, Cycles2 its segment count, ChannelDisplay its choice of sweep or step, and TotalPoints
    // the OCP level. PositionerMode, the motor choice elsewhere, holds what happens between runs.
    // Code that reads these fields has to know which class filled them.
    const std::vector<ParamBinding> sisecm = {
        BindParam(&D::m_fSubInitE, &P::SweepInitE1), BindParam(&D::m_fProbeInitE, &P::SweepInitE2),
        BindParam(&D::m_fSubFinalE, &P::SweepFinalE1), BindParam(&D::m_fProbeFinalE, &P::SweepFinalE2),
        BindParam(&D::m_fSubRate, &P::SweepRate1), BindParam(&D::m_fProbeRate, &P::SweepRate2),
        BindParam(&D::m_fSubInterval, &P::SampleInterval2), BindParam(&D::m_fProbeInterval, &P::SampleWidth),
        BindParam(&D::m_iSubSegments, &P::SweepSegments), BindParam(&D::m_iProbeSegments, &P::Cycles2),
        BindParam(&D::m_fSubQuiet, &P::QuietTime), BindParam(&D::m_fProbeQuiet, &P::RunTime),
        BindParam(&D::m_iSensitivity, &P::SensitivityIndex), BindParam(&D::m_iSensitivity2, &P::SensitivityIndex2),
        BindParam(&D::m_fSubWidth, &P::PulseWidth), BindParam(&D::m_fProbeWidth, &P::PulseWidth2),
        BindParam(&D::m_fSubStepInterval, &P::StepTime1), BindParam(&D::m_fProbeStepInterval, &P::StepTime2),
        BindParam(&D::m_fDelay, &P::Delay), BindParam(&D::m_fOcpLevel, &P::TotalPoints),
        BindParam(&D::m_iSubKind, &P::ScanDirection), BindParam(&D::m_iProbeKind, &P::ChannelDisplay),
        BindParam(&D::m_iBetween, &P::PositionerMode)};
    // The entries stand in the order of kSpecs. Those at 1 and 5 are only copies of the simpler
    // class; the longer lists that are really registered for them are built below.
    const std::vector<ParamBinding> bindings[9] = {
        secm, With(secm, {}), pac, With(pac, {BindParam(&D::m_iMotor, &P::PositionerMode)}),
        pxc, With(pxc, {}), spc, sisecm, zccc};
    // With accepts only an initializer_list, so the vector of extra bindings is joined on with
    // insert.
    std::vector<ParamBinding> secm2 = bindings[1];
    secm2.insert(secm2.end(), second.begin(), second.end());
    secm2.push_back(BindParam(&D::m_iRevScanSpeed, &P::RevScanSpeed));
    std::vector<ParamBinding> pxc2 = bindings[5];
    pxc2.insert(pxc2.end(), pxcSecond.begin(), pxcSecond.end());
    for (int k = 0; k < 9; ++k) {
        ParamDialogClass cls;
        // k is captured by value because the creator is called after this loop has ended, when a
        // reference to k would dangle.
        cls.create = [k] { return std::unique_ptr<Dialog>(new CProbeDialog(CProbeDialog::Table{k})); };
        // Places 1 and 5, CSecm262C and CPxc262C, take the extended lists instead of their array
        // entries. These numbers must follow any change of order in kSpecs.
        cls.bindings = k == 1 ? secm2 : k == 5 ? pxc2 : bindings[k];
        RegisterParamDialogClass(kSpecs[k].name, std::move(cls));
    }
}
