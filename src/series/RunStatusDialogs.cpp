/*
 * Builds and runs nine variants of the run status dialog from one class. Each variant is a row of
 * kRows with a size, a set of feature bits and upper limits, and the small constructors at the end
 * pick rows by index. The base constructor turns the bits into controls, OnInitDialog sets the
 * marks of hand-drawn boxes, and OnCommand changes their members and redraws them. Two bits,
 * kChannels and kAvailability, switch to a different way of working; the remaining variants share
 * the third.
 */
#include "series/RunStatusDialogs.h"

#include "catalogue/TechniqueId.h"
#include "series/SeriesTexts.h"

namespace {
enum Feature : unsigned {
    kConnection = 1u << 0,   // "Check Connection Before Run"
    kIrBox = 1u << 1,        // hand-drawn "iR Comp for Next Run"
    kQuietDisplay = 1u << 2, // "Current Display during Quiet Time"
    kE2Off = 1u << 3,
    kBias = 1u << 4,         // "Current Bias" with its manual value
    kTriggerPoint = 1u << 5, // "Trigger Before or After Quiet Time"
    kHighResAdc = 1u << 6,
    kQuietStartsNo = 1u << 7,   // "Abort Quiet Time" starts at "No"
    kShortQuietLabels = 1u << 8,
    kSmoothGrey14 = 1u << 9,    // smoothing greyed for impedance too
    kSmoothNeverGrey = 1u << 10,
    kAvailability = 1u << 11,   // three-state options greyed when the instrument lacks them
    kChannels = 1u << 12,       // eight-channel abort settings
    kE2OffShort = 1u << 13,     // the E2 box without "(if applicable)"
};
// All of the first six bits; no smoothing bit is set, so only the Be technique locks smoothing.
constexpr unsigned kFull = kConnection | kIrBox | kQuietDisplay | kE2Off | kBias | kTriggerPoint;
constexpr unsigned k23a = kConnection | kIrBox | kQuietDisplay | kSmoothGrey14;

constexpr int kRunButton = 361, kIrBoxId = 372, kSmoothId = 363;
constexpr int kTriggerId = 1204, kStirId = 329, kPurgeId = 322, kKnockId = 1216;
// The eight channel boxes take 1221 to 1228, directly below kAllId. A ninth channel would collide
// with it.
constexpr int kChannelFirst = 1221, kAllId = 1229;
}  // namespace

struct RunStatusRow {
    int dialogId;  // 0: the series' own template number is not known here
    const char* caption;
    int width, height;
    unsigned features;
    // Upper ends of the accepted range for the number fields, whose lower end is 0. With
    // currentBelow at 0.01, a level of 0.5 is out of range. The channel row has 0 for the last two
    // because its layout never creates those fields.
    double currentAbove, currentBelow, charge, change10s, quietLevel;
};

namespace {
// clang-format off
constexpr RunStatusRow kRows[] = {
    {0, "Run Status", 392, 236, kFull, 2, 2, 100000, 1, 0.25},
    {0, "Run Status", 380, 218, k23a, 2, 2, 100000, 1, 0.25},
    {0, "Run Status", 381, 220, (k23a | kE2Off) & ~kSmoothGrey14, 2, 2, 100000, 1, 0.25},
    {0, "Run Status", 385, 210, k23a & ~kIrBox, 2, 2, 100000, 1, 0.25},
    {0, "Run Status", 271, 207, kQuietStartsNo | kSmoothGrey14, 0.01, 0.01, 100000, 1, 0.01},
    {0, "RunStatus", 266, 219, kQuietStartsNo | kSmoothGrey14 | kE2Off | kE2OffShort, 2, 0.01, 100000, 1, 0.01},
    {0, "Run Status", 237, 274, kHighResAdc | kShortQuietLabels | kSmoothGrey14, 0.01, 0.01, 100000, 1, 2},
    {0, "Run Status", 238, 214, kQuietStartsNo | kAvailability | kSmoothNeverGrey, 0.02, 0.02, 100000, 1, 0.01},
    {0, "Run Status", 212, 172, kChannels | kSmoothNeverGrey, 3, 3, 100000000, 0, 0},
};
// clang-format on
}  // namespace

SeriesRunStatusDialog::SeriesRunStatusDialog(const RunStatusRow& row)
    : Dialog(row.dialogId, row.caption, row.width, row.height), m_row(row) {
    const unsigned f = row.features;
    // Exchange position, raised only when a field is really added, so the numbering has no gaps
    // whichever features are set. Moving a block therefore shifts the positions after it.
    int o = 1;
    if (f & kQuietStartsNo) m_iAbortQuietTime = 0;
    const char* abortGroup = "Abort Experiment at Level";
    // The channel layout is complete in itself and returns early, so the other feature bits add no
    // controls to such a row.
    if (f & kChannels) {
        AddRadio({"No", "Current Overflow", "Current (A) >", "Current (A) <", "Charge (C) >"},
                 {201, 202, 203, 204, 205}, &m_iAbortLevel, o++)
            .group = abortGroup;
        AddFloat("Current (A) >", 1060, &m_fAbortCurrentAbove, o++, 0, row.currentAbove);
        AddFloat("Current (A) <", 1062, &m_fAbortCurrentBelow, o++, 0, row.currentBelow);
        AddFloat("Charge (C) >", 1061, &m_fAbortCharge, o++, 0, row.charge);
        AddControl("Also apply to", -1, ControlKind::GroupBox);
        // Two rows of four: c = 5 is CH6, number 1226, in row 1 and column 1. These boxes are
        // bound to no member; ShowChannels sets their marks from m_bApplyChannel.
        for (int c = 0; c < 8; ++c) {
            ControlDef& d = AddControl("CH" + std::to_string(c + 1), kChannelFirst + c, ControlKind::Check);
            d.group = "Also apply to";
            d.gridRow = c / 4;
            d.gridCol = c % 4;
        }
        AddCheck("All", kAllId, &m_bApplyAll, o++).group = "Also apply to";
        AddButton("&Run", kRunButton);
        return;
    }
    // Decides which boxes are bound and which are drawn by hand. With it, smoothing is an ordinary
    // box and trigger, stir and purge are hand-drawn; without it, the roles are reversed.
    const bool avail = f & kAvailability;
    if (f & kConnection) AddCheck("Chec&k Connection Before Run", 506, &m_bCheckConnection, o++);
    AddCheck("Use Open Circuit E as Init E", 539, &m_bUseOcpAsInitE, o++);
    if (avail) {
        AddCheck("S&mooth After Run", kSmoothId, &m_bSmoothAfterRun, o++);
    } else {
        AddCheck("&Purge Between Runs", kPurgeId, &m_bPurgeBetweenRuns, o++);
        AddCheck("&Stir Between Runs", kStirId, &m_bStirBetweenRuns, o++);
        AddInt("SMDE &Drops Before Run ....", 334, &m_nSmdeDrops, o++, 0, 20);
    }
    AddFloat("Current (A) >", 1060, &m_fAbortCurrentAbove, o++, 0, row.currentAbove);
    AddFloat("Charge (C) >", 1061, &m_fAbortCharge, o++, 0, row.charge);
    AddRadio({"No", "Current Overflow", "Current (A) >", "Current (A) <", "Charge (C) >",
              "10s Change <"},
             {201, 202, 203, 204, 205, 206}, &m_iAbortLevel, o++)
        .group = abortGroup;
    AddFloat("Current (A)", 1179, &m_fQuietTimeLevel, o++, 0, row.quietLevel).group =
        "Abort Quiet Time";
    if (f & kShortQuietLabels)
        AddRadio({"No", "Current >", "Current <"}, {208, 209, 210}, &m_iAbortQuietTime, o++).group =
            "Abort Quiet Time";
    else
        AddRadio({"No", "Current (A) >", "Current (A) <"}, {208, 209, 210}, &m_iAbortQuietTime, o++)
            .group = "Abort Quiet Time";
    if (!avail) AddCheck("External Trigger Run", kTriggerId, &m_bExternalTrigger, o++);
    if (f & kQuietDisplay)
        AddRadio({"No", "Numerical", "Graphical"}, {211, 1198, 207}, &m_iQuietTimeDisplay, o++).group =
            "Current Display during Quiet Time";
    AddFloat("Current (A) <", 1062, &m_fAbortCurrentBelow, o++, 0, row.currentBelow);
    AddFloat("10s Change <", 1245, &m_fAbort10sChange, o++, 0, row.change10s);
    if (f & kE2Off)
        AddCheck(f & kE2OffShort ? "E2 Off During Quiet Time" : "E2 Off During Quiet Time (if applicable)",
                 1214, &m_bE2OffQuietTime, o++);
    if (f & kBias) {
        AddRadio({"No", "Before Run", "After Quiet Time", "Manual (A):"}, {1215, 1106, 1107, 1108},
                 &m_iCurrentBias, o++)
            .group = "Current Bias";
        // The only level here that may be negative, from -1 to 1.
        AddFloat("Manual (A):", 1410, &m_fManualBias, o++, -1, 1).group = "Current Bias";
    }
    if (f & kTriggerPoint)
        AddRadio({"Before", "After"}, {1109, 1110}, &m_iTriggerPoint, o++).group =
            "Trigger Before or After Quiet Time";
    if (f & kHighResAdc)
        AddRadio({"Disable", "Enable"}, {1219, 1220}, &m_iHighResAdc, o++).group = "High Res ADC Usage";
    if (avail) {
        AddRadio({"Active &High", "Active &Low"}, {1217, 1218}, &m_iStirLineLevel, o++).group =
            "Control Level of Stir Line";
        // Drawn by hand: greyed when the instrument lacks the option.
        AddControl("External Trigger Run", kTriggerId, ControlKind::Check3);
        AddControl("Stir &Between Runs", kStirId, ControlKind::Check3);
        AddControl("Purge Bet&ween Runs", kPurgeId, ControlKind::Check3);
        AddControl("Knock", kKnockId, ControlKind::Check3);
    } else {
        // Has no bound member, because it needs a third, grey state. OnInitDialog and OnCommand
        // must set its mark.
        AddControl("S&mooth After Run", kSmoothId, ControlKind::Check3);
        if (f & kIrBox) AddControl("&iR Comp for Next Run", kIrBoxId, ControlKind::Check3);
    }
    AddButton("&Help", SeriesText::kHelpButton);
    AddButton("&Run", kRunButton);
}

// Tells whether smoothing is unavailable for the current technique. kSmoothNeverGrey overrides
// everything else; otherwise Be locks it in each variant, and Impedance only where kSmoothGrey14
// is set.
bool SeriesRunStatusDialog::SmoothLocked() const {
    if (m_row.features & kSmoothNeverGrey) return false;
    return m_iTechnique == TechniqueId::Be ||
           ((m_row.features & kSmoothGrey14) && m_iTechnique == TechniqueId::Impedance);
}

// Mark 2 is the grey state, 0 and 1 are off and on. Both OnInitDialog and OnCommand end here, so
// the members and the marks stay in step.
void SeriesRunStatusDialog::ShowOptions() {
    struct Option {
        int id;
        int* member;
        const int* has;
    };
    const Option options[4] = {{kTriggerId, &m_bExternalTrigger, &m_bHasExternalTrigger},
                               {kStirId, &m_bStirBetweenRuns, &m_bHasStir},
                               {kPurgeId, &m_bPurgeBetweenRuns, &m_bHasPurge},
                               {kKnockId, &m_bKnock, &m_bHasKnock}};
    for (const Option& o : options) {
        if (!*o.has) *o.member = 0;  // an option the instrument lacks is never stored as on
        CheckDlgButton(o.id, *o.has ? *o.member : 2);
    }
}

void SeriesRunStatusDialog::ShowChannels() {
    for (int c = 0; c < 8; ++c) CheckDlgButton(kChannelFirst + c, m_bApplyChannel[c]);
}

bool SeriesRunStatusDialog::OnInitDialog() {
    const unsigned f = m_row.features;
    if (f & kChannels) {
        // An index outside 0 to 7 falls back to channel 0, for example 8 becomes 0. This must come
        // before the index is used on the next line.
        if (m_iCurrentChannel < 0 || m_iCurrentChannel > 7) m_iCurrentChannel = 0;
        // The dialog's own channel is always included; OnCommand refuses to clear it.
        m_bApplyChannel[m_iCurrentChannel] = 1;
    }
    // The base class goes first; the marks of the hand-drawn boxes are set afterwards.
    const bool ok = Dialog::OnInitDialog();
    if (f & kChannels) {
        ShowChannels();
    } else if (f & kAvailability) {
        ShowOptions();
    } else {
        // Clears a stored setting as well as greying the box, so a value left from another
        // technique does not stay on.
        if (SmoothLocked()) m_bSmoothAfterRun = 0;
        CheckDlgButton(kSmoothId, SmoothLocked() ? 2 : m_bSmoothAfterRun);
        if (f & kIrBox) CheckDlgButton(kIrBoxId, IrCompAvailable() ? m_bIrCompNextRun : 2);
    }
    return ok;
}

void SeriesRunStatusDialog::OnCommand(int id) {
    const unsigned f = m_row.features;
    if (id == kRunButton) {
        m_bRun = 1;
        OnOK();
        return;
    }
    // The channel and availability branches each return, so the smoothing and iR code at the end
    // serves only the plain variants.
    if (f & kChannels) {
        if (id >= kChannelFirst && id < kChannelFirst + 8) {
            const int c = id - kChannelFirst;
            if (c != m_iCurrentChannel) m_bApplyChannel[c] = !m_bApplyChannel[c];
            int all = 1;
            // Stays 1 only if all eight channels are on, so clearing a single one also clears the
            // All box.
            for (int v : m_bApplyChannel) all = all && v;
            m_bApplyAll = all;
            ShowChannels();
        } else if (id == kAllId) {
            // The box's own mark follows its clicks; OK stores it.
            for (int c = 0; c < 8; ++c) m_bApplyChannel[c] = m_bApplyAll ? c == m_iCurrentChannel : 1;
            m_bApplyAll = !m_bApplyAll;
            ShowChannels();
        }
        return;
    }
    if (f & kAvailability) {
        // An unrelated id gives a null member and is ignored below, so it does no harm that the
        // next choice falls through to m_bHasKnock for it.
        int* member = id == kTriggerId ? &m_bExternalTrigger
                      : id == kStirId  ? &m_bStirBetweenRuns
                      : id == kPurgeId ? &m_bPurgeBetweenRuns
                      : id == kKnockId ? &m_bKnock
                                       : nullptr;
        const int has = id == kTriggerId ? m_bHasExternalTrigger
                        : id == kStirId  ? m_bHasStir
                        : id == kPurgeId ? m_bHasPurge
                                         : m_bHasKnock;
        if (member) {
            // A click on a missing option changes nothing; ShowOptions then puts the grey mark
            // back.
            if (has) *member = !*member;
            ShowOptions();
        }
        return;
    }
    if (id == kSmoothId) {
        if (SmoothLocked()) {
            m_bSmoothAfterRun = 0;
            CheckDlgButton(kSmoothId, 2);
        } else {
            m_bSmoothAfterRun = !m_bSmoothAfterRun;
            CheckDlgButton(kSmoothId, m_bSmoothAfterRun);
        }
    } else if (id == kIrBoxId && (f & kIrBox)) {
        if (IrCompAvailable()) m_bIrCompNextRun = !m_bIrCompNextRun;
        CheckDlgButton(kIrBoxId, IrCompAvailable() ? m_bIrCompNextRun : 2);
    }
}

// Rows are chosen by position, so a new row belongs at the end of kRows; one inserted earlier
// would give the later classes the wrong layout.
CRunSta26B::CRunSta26B() : SeriesRunStatusDialog(kRows[0]) {}
CRunSta23a::CRunSta23a() : SeriesRunStatusDialog(kRows[1]) {}
CRunSta23b::CRunSta23b() : SeriesRunStatusDialog(kRows[2]) {}
CRunSta24::CRunSta24() : SeriesRunStatusDialog(kRows[3]) {}
CRunSta25::CRunSta25() : SeriesRunStatusDialog(kRows[4]) {}
CRunSta26::CRunSta26() : SeriesRunStatusDialog(kRows[5]) {}
CRunSta26A::CRunSta26A() : SeriesRunStatusDialog(kRows[6]) {}
// The only row with kAvailability.
CRunSta29::CRunSta29() : SeriesRunStatusDialog(kRows[7]) {}
// The only row with kChannels.
CRunSta32::CRunSta32() : SeriesRunStatusDialog(kRows[8]) {}
