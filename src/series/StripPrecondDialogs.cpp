/*
 * Builds two kinds of dialog, stripping control and preconditioning, each from a shared base
 * constructor that takes a row of constants. The derived classes only choose the row, which sets
 * the dialog id, the potential limits and whether two extra check boxes exist. The constructors
 * tie each input control to a public member.
 */
#include "series/StripPrecondDialogs.h"

#include "series/SeriesTexts.h"

struct StripVariantRow {
    int dialogId;
    double depositionE, quietE;  // symmetric limits
    bool boxes;                  // purge and stir during deposition
};
struct PrecondVariantRow {
    int dialogId;
    double stepE;  // symmetric limit of the three potentials
    bool boxes;    // stir and purge on
};

namespace {
// clang-format off
constexpr StripVariantRow kStrip29 = {505, 10, 2.4, false};
constexpr StripVariantRow kStripping29C = {938, 5, 5, true};
constexpr PrecondVariantRow kPrecon29 = {819, 2.4, false};
constexpr PrecondVariantRow kPrecond29C = {937, 5, true};
// clang-format on
constexpr int kElectrode2 = 452;
}  // namespace

// The limits are mirrored around zero, so kStrip29 accepts a deposition potential from -10 to 10
// but a quiet potential from -2.4 to 2.4 only. Without row.boxes no control is bound to the purge
// and stir members, so the dialog leaves them as they were.
StripVariantDialog::StripVariantDialog(const StripVariantRow& row)
    : Dialog(row.dialogId, "Stripping Control") {
    AddCheck("Stripping &Mode Enabled", 344, &m_bStripping, 1);
    AddFloat("Deposition &E (V)", 341, &m_fDepositionE, 2, -row.depositionE, row.depositionE);
    AddFloat("Deposition &Time (sec)", 342, &m_fDepositionTime, 3, 0, 100000);
    AddRadio({"&Initial E", "&Deposition E"}, {201, 202}, &m_iDepositionSource, 4).group =
        "Deposition Potential";
    AddRadio({"&Initial E", "&Quiet E"}, {203, 204}, &m_iQuietSource, 5).group = "Quiet Potential";
    AddFloat("Quiet E (V)", 1191, &m_fQuietE, 6, -row.quietE, row.quietE);
    if (row.boxes) {
        AddCheck("&Purge During Depostion", 322, &m_bPurgeDuringDeposition, 7);
        AddCheck("&Stir During Deposition", 329, &m_bStirDuringDeposition, 8);
    }
    AddButton("&Help", SeriesText::kHelpButton);
}

CStrip29::CStrip29() : StripVariantDialog(kStrip29) {}
CStripping29C::CStripping29C() : StripVariantDialog(kStripping29C) {}

PrecondVariantDialog::PrecondVariantDialog(const PrecondVariantRow& row)
    : Dialog(row.dialogId, "Preconditioning before Run") {
    AddCheck("&Enable Preconditioning", 450, &m_bPrecondition, 1);
    constexpr const char* kGroups[3] = {"First step", "Second step", "Third step"};
    for (const char* frame : kGroups) AddControl(frame, -1, ControlKind::GroupBox);
    // The ids follow no step pattern (the first time is 487, between two potentials), so they are
    // listed rather than computed.
    constexpr int kEIds[3] = {485, 486, 488}, kTimeIds[3] = {487, 351, 352};
    // Each label underlines a different letter, which keeps the three access keys apart.
    constexpr const char* kELabels[3] = {"&Potential (V)", "P&otential (V)", "Pote&ntial (V)"};
    constexpr const char* kTimeLabels[3] = {"&Time (s)", "T&ime (s)", "Ti&me (s)"};
    // Potentials take positions 2 to 4 and times 5 to 7, so all potentials precede the times
    // although each frame shows one of both.
    for (int s = 0; s < 3; ++s)
        AddFloat(kELabels[s], kEIds[s], &m_afStepE[s], 2 + s, -row.stepE, row.stepE).group = kGroups[s];
    for (int s = 0; s < 3; ++s)
        AddFloat(kTimeLabels[s], kTimeIds[s], &m_afStepTime[s], 5 + s, 0, 6400).group = kGroups[s];
    AddCheck("Electrode 2", kElectrode2, &m_bElectrode2, 8);
    if (row.boxes) {
        AddCheck("Stir On", 453, &m_bStirOn, 9);
        AddCheck("Purge On", 454, &m_bPurgeOn, 10);
    }
    AddButton("&Help", SeriesText::kHelpButton);
}

// The base call comes first because the check box must exist before it can be greyed.
bool PrecondVariantDialog::OnInitDialog() {
    const bool ok = Dialog::OnInitDialog();
    // Greyed, yet still exchanged on OK.
    EnableWindow(kElectrode2, m_bElectrode2Allowed != 0);
    return ok;
}

CPrecon29::CPrecon29() : PrecondVariantDialog(kPrecon29) {}
CPrecond29C::CPrecond29C() : PrecondVariantDialog(kPrecond29C) {}
