// The switch keywords: electrodes, preconditioning, iR compensation, cell, stripping,
// trigger, the abort criteria and the baseline fitting settings. None sends anything; each
// changes what the next run or command reads, and goes on.
#include "app/Globals.h"
#include "macro/MacroRows.h"

using namespace macrorows;

namespace {

// "e2on"/"i2on" and their "off" forms: the second electrode, and with "i2" its current.
int MacroE2On(CEcDoc& doc, const MacroLine&, int withCurrent) {
    // The row's last column arrives here: 1 for "i2on", 0 for "e2on". With 0 the current flag is
    // left as it stands rather than cleared, so "i2on" followed by "e2on" still has
    // SecondCurrentOn at 1; only "i2off" takes it back to 0 in this table.
    if (withCurrent) doc.NextRunParams(SetupWriter::MacroLine).SecondCurrentOn = 1;
    // The second electrode is recorded in two fields, this one and Electrode2On. Both on and off
    // forms write the pair together, so after either keyword the two agree; a change to one write
    // needs the same change to the other.
    doc.NextRunParams(SetupWriter::MacroLine).SecondElectrodeOn = 1;
    doc.NextRunParams(SetupWriter::MacroLine).Electrode2On = 1;
    return 1;
}

// Undoes MacroE2On and goes further, since it also drops both scan flags, which the on form never
// sets. After "e2scan", "e2off", "e2on" the electrode is on but not scanning, and "e2scan" has to
// be given again.
int MacroE2Off(CEcDoc& doc, const MacroLine&, int withCurrent) {
    // "i2off" passes 1 and so switches off the electrode along with its current. "e2off" passes 0
    // and leaves SecondCurrentOn at whatever an earlier line made it.
    if (withCurrent) doc.NextRunParams(SetupWriter::MacroLine).SecondCurrentOn = 0;
    doc.NextRunParams(SetupWriter::MacroLine).SecondElectrodeOn = 0;
    doc.NextRunParams(SetupWriter::MacroLine).Electrode2On = 0;
    // "e2scan" and "e2dscan" are separate rows with a flag each, and neither clears the other's.
    // Both must therefore be reset here, or a leftover scan would come back with the next "e2on".
    doc.NextRunParams(SetupWriter::MacroLine).Electrode2Scan = 0;
    doc.NextRunParams(SetupWriter::MacroLine).Electrode2DiffScan = 0;
    return 1;
}

// "e3off" .. "e8off": the electrode off, and no longer scanning.
template <int32_t B::*On, int32_t B::*Scan>
int ElectrodeOff(CEcDoc& doc, const MacroLine&, int) {
    // The two fields are template arguments, so each row gets its own function with the signature
    // the table expects, and the row's param is ignored. Both are plain int32_t members of B, so
    // the compiler accepts a mismatched pair such as Electrode3On with Electrode4Scan; the rows
    // must keep the numbers equal.
    doc.NextRunParams(SetupWriter::MacroLine).*On = 0;
    // For electrodes 5 to 8 the "ac" keywords use this same flag as the "scan" ones, so "e5off"
    // cancels "e5ac" as well as "e5scan". "e5dc" clears the scan flag alone and leaves the
    // electrode on.
    doc.NextRunParams(SetupWriter::MacroLine).*Scan = 0;
    return 1;
}

// One keyword settles three fields that must agree. "ircompon" gives next run 1, always 1, auto 0;
// "ircompoff" gives 0, 0, 1.
int MacroIrComp(CEcDoc& doc, const MacroLine&, int on) {
    doc.m_bIrCompNextRun = on;
    doc.m_bIrCompAlways = on;
    // Written as the opposite of the other two, so "ircompoff" does not merely stop the
    // compensation asked for by "ircompon": it also sets the automatic flag, whatever that was
    // before the macro line.
    doc.m_bIrCompAuto = !on;
    return 1;
}

// Serves both "4-e" (1) and "3-e" (0). The mode is held in two places, a program-wide global and
// the next run's parameters, and both are written so that they cannot disagree after the keyword.
int MacroFourElectrodes(CEcDoc& doc, const MacroLine&, int on) {
    // Being a global, this value belongs to no single document and stays in force after the macro
    // line until something writes it again.
    g_bFourElectrodeMode = on;
    doc.NextRunParams(SetupWriter::MacroLine).FourElectrode = on;
    return 1;
}

// "stabcon" (1): forced on; "stabcoff" (0): back to the automatic setting.
int MacroStabilizingCapacitor(CEcDoc& doc, const MacroLine&, int on) {
    // The two flags are always opposite after this call: "stabcon" gives auto 0 and on 1,
    // "stabcoff" gives auto 1 and on 0. No keyword in this table produces both at 0, that is,
    // neither automatic nor forced on.
    doc.m_bStabCapAuto = !on;
    doc.m_bStabCapOn = on;
    return 1;
}

// The abort criteria: param is the mode; modes 2..5 take the line value as their threshold.
int MacroAbort(CEcDoc& doc, const MacroLine& line, int mode) {
    // There is one mode field, so the latest of these keywords wins: "abortigt" followed by
    // "abortq" ends in mode 4. The threshold stored by the earlier line stays in its own field,
    // and "noabort" changes the mode without clearing any threshold. "abortchgt" has a different
    // action and does not come through here.
    doc.m_nAbortMode = mode;
    // The order has to follow the mode numbers in the rows, because the position is the mode less
    // 2. "abortq" is mode 4, so it takes entry 2, m_fAbortCharge.
    float* thresholds[] = {&doc.m_fAbortCurrentAbove, &doc.m_fAbortCurrentBelow,
                           &doc.m_fAbortCharge, &doc.m_fAbortChange10s};
    // Modes 0 and 1 take no parameter and would index at -2 and -1, so the test keeps them out. A
    // new mode with a threshold needs an entry above, a wider upper bound here and a Range rule in
    // its row.
    if (mode >= 2 && mode <= 5) *thresholds[mode - 2] = line.value;
    return 1;
}

// The baseline windows: param 0..9 is From 1, To 1, From 2, ... To 5.
int MacroBaselineWindow(CEcDoc& doc, const MacroLine& line, int slot) {
    // Window n starts at slot 2(n-1) and ends one slot later: "bce3b" passes 5, which is To 3. The
    // slot is not checked, so a row's param must stay within 0 to 9. The two ends are stored
    // independently and are not compared or put in order.
    doc.m_fBaselineWindow[slot] = line.value;
    return 1;
}

// clang-format off
constexpr MacroKeyword kRows[] = {
    // Electrodes.
    {"efon",         kFiltered, NoParameter(), SetFlag<&B::FinalEOn>, 1},
    {"efoff",        kFiltered, NoParameter(), SetFlag<&B::FinalEOn>, 0},
    {"e1on",         kFiltered, NoParameter(), SetFlag<&B::Electrode1On>, 1},
    {"e1off",        kFiltered, NoParameter(), SetFlag<&B::Electrode1On>, 0},
    {"e2on",         kFiltered, NoParameter(), MacroE2On, 0},
    {"e2off",        kFiltered, NoParameter(), MacroE2Off, 0},
    {"e2scan",       kFiltered, NoParameter(), SetFlag<&B::Electrode2Scan>, 1},
    {"e2dscan",      kFiltered, NoParameter(), SetFlag<&B::Electrode2DiffScan>, 1},
    {"i2on",         kFiltered, NoParameter(), MacroE2On, 1},
    {"i2off",        kFiltered, NoParameter(), MacroE2Off, 1},
    {"e3on",         kFiltered, NoParameter(), SetFlag<&B::Electrode3On>, 1},
    {"e4on",         kFiltered, NoParameter(), SetFlag<&B::Electrode4On>, 1},
    {"e5on",         kFiltered, NoParameter(), SetFlag<&B::Electrode5On>, 1},
    {"e6on",         kFiltered, NoParameter(), SetFlag<&B::Electrode6On>, 1},
    {"e7on",         kFiltered, NoParameter(), SetFlag<&B::Electrode7On>, 1},
    {"e8on",         kFiltered, NoParameter(), SetFlag<&B::Electrode8On>, 1},
    {"e3off",        kFiltered, NoParameter(), ElectrodeOff<&B::Electrode3On, &B::Electrode3Scan>, 0},
    {"e4off",        kFiltered, NoParameter(), ElectrodeOff<&B::Electrode4On, &B::Electrode4Scan>, 0},
    {"e5off",        kFiltered, NoParameter(), ElectrodeOff<&B::Electrode5On, &B::Electrode5Scan>, 0},
    {"e6off",        kFiltered, NoParameter(), ElectrodeOff<&B::Electrode6On, &B::Electrode6Scan>, 0},
    {"e7off",        kFiltered, NoParameter(), ElectrodeOff<&B::Electrode7On, &B::Electrode7Scan>, 0},
    {"e8off",        kFiltered, NoParameter(), ElectrodeOff<&B::Electrode8On, &B::Electrode8Scan>, 0},
    {"e3scan",       kFiltered, NoParameter(), SetFlag<&B::Electrode3Scan>, 1},
    {"e4scan",       kFiltered, NoParameter(), SetFlag<&B::Electrode4Scan>, 1},
    {"e5scan",       kFiltered, NoParameter(), SetFlag<&B::Electrode5Scan>, 1},
    {"e6scan",       kFiltered, NoParameter(), SetFlag<&B::Electrode6Scan>, 1},
    {"e7scan",       kFiltered, NoParameter(), SetFlag<&B::Electrode7Scan>, 1},
    {"e8scan",       kFiltered, NoParameter(), SetFlag<&B::Electrode8Scan>, 1},
    {"e5ac",         kFiltered, NoParameter(), SetFlag<&B::Electrode5Scan>, 1},
    {"e6ac",         kFiltered, NoParameter(), SetFlag<&B::Electrode6Scan>, 1},
    {"e7ac",         kFiltered, NoParameter(), SetFlag<&B::Electrode7Scan>, 1},
    {"e8ac",         kFiltered, NoParameter(), SetFlag<&B::Electrode8Scan>, 1},
    {"e5dc",         kFiltered, NoParameter(), SetFlag<&B::Electrode5Scan>, 0},
    {"e6dc",         kFiltered, NoParameter(), SetFlag<&B::Electrode6Scan>, 0},
    {"e7dc",         kFiltered, NoParameter(), SetFlag<&B::Electrode7Scan>, 0},
    {"e8dc",         kFiltered, NoParameter(), SetFlag<&B::Electrode8Scan>, 0},
    {"e5gain10",     kFiltered, NoParameter(), SetFlag<&B::Gain5>, 1},
    {"e6gain10",     kFiltered, NoParameter(), SetFlag<&B::Gain6>, 1},
    {"e7gain10",     kFiltered, NoParameter(), SetFlag<&B::Gain7>, 1},
    {"e8gain10",     kFiltered, NoParameter(), SetFlag<&B::Gain8>, 1},
    {"e5gain1",      kFiltered, NoParameter(), SetFlag<&B::Gain5>, 0},
    {"e6gain1",      kFiltered, NoParameter(), SetFlag<&B::Gain6>, 0},
    {"e7gain1",      kFiltered, NoParameter(), SetFlag<&B::Gain7>, 0},
    {"e8gain1",      kFiltered, NoParameter(), SetFlag<&B::Gain8>, 0},
    {"sequential",   kFiltered, NoParameter(), SetFlag<&B::ChannelSequence>, 1},
    {"simultaneous", kFiltered, NoParameter(), SetFlag<&B::ChannelSequence>, 0},
    {"swapon",       kFiltered, NoParameter(), SetFlag<&B::ChannelSwap>, 1},
    {"swapoff",      kFiltered, NoParameter(), SetFlag<&B::ChannelSwap>, 0},
    // Preconditioning and iR compensation.
    {"pcon",         kFiltered, NoParameter(), SetFlag<&B::PrecondOn>, 1},
    {"pcoff",        kFiltered, NoParameter(), SetFlag<&B::PrecondOn>, 0},
    {"pcon2",        kFiltered, NotListed(),   SetFlag<&B::Precond2On>, 1},
    {"pcoff2",       kFiltered, NotListed(),   SetFlag<&B::Precond2On>, 0},
    {"pce1",         kFiltered, Range(-10, 10), SetF<&B::PrecondE1>, 0},
    {"pce2",         kFiltered, Range(-10, 10), SetF<&B::PrecondE2>, 0},
    {"pce3",         kFiltered, Range(-10, 10), SetF<&B::PrecondE3>, 0},
    {"pct1",         kFiltered, Range(0, 6400), SetF<&B::PrecondT1>, 0},
    {"pct2",         kFiltered, Range(0, 6400), SetF<&B::PrecondT2>, 0},
    {"pct3",         kFiltered, Range(0, 6400), SetF<&B::PrecondT3>, 0},
    {"ircompon",     kFiltered, NoParameter(), MacroIrComp, 1},
    {"ircompoff",    kFiltered, NoParameter(), MacroIrComp, 0},
    {"mir",          kFiltered, Range(0, 1e9f), SetDocF<&CEcDoc::m_fIrCompManualR>, 0},
    // Cell, stripping and trigger.
    {"cellon",       kFiltered, NoParameter(), SetGlobal<&g_bCellOnBetweenRuns>, 1},
    {"celloff",      kFiltered, NoParameter(), SetGlobal<&g_bCellOnBetweenRuns>, 0},
    {"4-e",          kFiltered, NoParameter(), MacroFourElectrodes, 1},
    {"3-e",          kFiltered, NoParameter(), MacroFourElectrodes, 0},
    {"dummyon",      kFiltered, NoParameter(), SetDocFlag<&CEcDoc::m_bIntDummyCell>, 1},
    {"dummyoff",     kFiltered, NoParameter(), SetDocFlag<&CEcDoc::m_bIntDummyCell>, 0},
    {"stabcon",      kFiltered, NoParameter(), MacroStabilizingCapacitor, 1},
    {"stabcoff",     kFiltered, NoParameter(), MacroStabilizingCapacitor, 0},
    {"smodeon",      kFiltered, NoParameter(), SetFlag<&B::StrippingMode>, 1},
    {"smodeoff",     kFiltered, NoParameter(), SetFlag<&B::StrippingMode>, 0},
    {"knockon",      kFiltered, NoParameter(), SetDocFlag<&CEcDoc::m_nDropsBeforeRun>, 1},
    {"knockoff",     kFiltered, NoParameter(), SetDocFlag<&CEcDoc::m_nDropsBeforeRun>, 0},
    {"initeon",      kFiltered, NoParameter(), SetGlobal<&g_bReturnToInitE>, 1},
    {"initeoff",     kFiltered, NoParameter(), SetGlobal<&g_bReturnToInitE>, 0},
    {"trigon",       kFiltered, NoParameter(), SetGlobal<&g_bExternalTrigger>, 1},
    {"trigoff",      kFiltered, NoParameter(), SetGlobal<&g_bExternalTrigger>, 0},
    {"trigmode",     kFiltered, Range(0, 1),   SetGlobalT<&g_nTriggerPoint>, 0},
    {"priot",        kFiltered, NoParameter(), SetFlagCh<&B::CurrentSwitchingPolarity, &Ch::CurrentSwitchingPolarity>, 1},
    {"prioe",        kFiltered, NoParameter(), SetFlagCh<&B::CurrentSwitchingPolarity, &Ch::CurrentSwitchingPolarity>, 0},
    // Abort criteria.
    {"noabort",      kFiltered, NoParameter(),    MacroAbort, 0},
    {"abortov",      kFiltered, NoParameter(),    MacroAbort, 1},
    {"abortigt",     kFiltered, Range(0, 2),      MacroAbort, 2},
    {"abortilt",     kFiltered, Range(0, 2),      MacroAbort, 3},
    {"abortq",       kFiltered, Range(0, 100000), MacroAbort, 4},
    {"abort10s",     kFiltered, Range(0, 1),      MacroAbort, 5},
    {"abortchgt",    kFiltered, Range(1, 3600),   SetDocF<&CEcDoc::m_fAbortChangeAbove>, 0},
    // Baseline fitting settings.
    {"bce1a",        kFiltered, Range(-10, 10), MacroBaselineWindow, 0},
    {"bce2a",        kFiltered, Range(-10, 10), MacroBaselineWindow, 2},
    {"bce3a",        kFiltered, Range(-10, 10), MacroBaselineWindow, 4},
    {"bce4a",        kFiltered, Range(-10, 10), MacroBaselineWindow, 6},
    {"bce5a",        kFiltered, Range(-10, 10), MacroBaselineWindow, 8},
    {"bce1b",        kFiltered, Range(-10, 10), MacroBaselineWindow, 1},
    {"bce2b",        kFiltered, Range(-10, 10), MacroBaselineWindow, 3},
    {"bce3b",        kFiltered, Range(-10, 10), MacroBaselineWindow, 5},
    {"bce4b",        kFiltered, Range(-10, 10), MacroBaselineWindow, 7},
    {"bce5b",        kFiltered, Range(-10, 10), MacroBaselineWindow, 9},
    {"bcorder",      kFiltered, Range(1, 19),   SetDocT<&CEcDoc::m_nBaselineOrder>, 1},
    {"bcalgor",      kFiltered, Range(0, 1),    SetDocT<&CEcDoc::m_nBaselineAlgorithm>, 1},
};
// clang-format on
}  // namespace

// Gives other code its view of the table, which is private to this translation unit. A row being
// listed does not mean the checker accepts it: "pcon2" and "pcoff2" have actions, yet their
// NotListed rule makes CheckStatement report an invalid command.
std::span<const MacroKeyword> SwitchKeywords() {
    // The span takes its length from the array, so adding a row needs no count elsewhere. It
    // copies nothing and stays valid for the whole program, because kRows has static storage.
    return kRows;
}
