/*
 * Builds the dialogs for baseline work and for choosing the files and channel they concern. The
 * two baseline dialogs declare their controls in the constructor and inherit the filling of the
 * channel and segment lists, which depends on the technique and segment count set beforehand. The
 * two file choosers are not dialogs themselves: they pass a request to the current user interface
 * and store its answer only when a file was chosen.
 */
#include "series/BaselineDialogs.h"

#include "platform/Ui.h"
#include "catalogue/TechniqueCatalogue.h"
#include "series/SeriesTexts.h"

namespace {
// Both baseline dialogs must create their lists under kChannelList and kSegmentList, because the
// shared OnInitDialog finds them by these ids alone.
constexpr int kChannelList = 1448, kSegmentList = 1162, kViewBaseline = 1312,
              kViewDifference = 1313, kOverrideBox = 172;
}

// `segments` is also an output: a sweep with 14 segments yields "1" to "10" and leaves the
// caller's count at 10. A count of zero or less gives an empty list, as does a technique without
// baseline segments.
std::vector<std::string> BaselineSegmentItems(int technique, int& segments) {
    std::vector<std::string> items;
    switch (TechniqueCatalogue::Row(technique).baseline) {
        case BaselineSegments::Sweep:
            if (segments > 10) segments = 10;
            for (int s = 1; s <= segments; ++s) items.push_back(std::to_string(s));
            break;
        case BaselineSegments::DifferenceForwardReverse:
            items = {"Difference", "Forward", "Reverse"};
            break;
        case BaselineSegments::ForwardReverse: items = {"Forward", "Reverse"}; break;
        case BaselineSegments::SweepStep:
            // The twelve segments, without the three "All" entries of the graph list.
            items.assign(SeriesText::kSweepStepSegments, SeriesText::kSweepStepSegments + 12);
            break;
        case BaselineSegments::None: break;
    }
    return items;
}

ChannelSegmentDialog::ChannelSegmentDialog(int resourceId, const char* caption)
    : Dialog(resourceId, caption) {}

// Set m_iTechnique and m_nSegments before opening; the latter may come back reduced. The lists are
// emptied first, so opening the dialog again does not double the entries.
bool ChannelSegmentDialog::OnInitDialog() {
    ResetContent(kChannelList);
    for (int c = 1; c <= 8; ++c) AddString(kChannelList, std::to_string(c));
    ResetContent(kSegmentList);
    for (const std::string& s : BaselineSegmentItems(m_iTechnique, m_nSegments))
        AddString(kSegmentList, s);
    // Called last so that the lists already hold their items when the base class initialises the
    // dialog.
    return Dialog::OnInitDialog();
}

CBasecr27::CBasecr27() : ChannelSegmentDialog(695, "Baseline Fitting & Subtraction") {
    AddInt("Baseline Fitting Orders:", 1314, &m_iFitOrder, 1, 1, 9);
    AddControl("Two Sides of Peak Foot", -1, ControlKind::GroupBox);
    constexpr int kFootIds[10] = {349, 350, 353, 354, 355, 356, 357, 358, 359, 360};
    // Five From/To pairs, one per grid row. For i = 5 the caption is "To", the id 356, the member
    // m_fFootLimit[5], the exchange position 7 and the cell row 2, column 1. Positions 2 to 11 are
    // used up here, so the next control starts at 12.
    for (int i = 0; i < 10; ++i) {
        ControlDef& d =
            AddFloat(i % 2 ? "To" : "From", kFootIds[i], &m_fFootLimit[i], 2 + i, -10, 10);
        d.group = "Two Sides of Peak Foot";
        d.gridRow = i / 2;
        d.gridCol = i % 2;
    }
    AddRadio({"No Action", "Difference", "Baseline"}, {201, 202, 203}, &m_iSaveMode, 12).group =
        "Save to Override Original Data";
    AddRadio({"Orthogonal L.S.", "Least Square"}, {204, 205}, &m_iFitMethod, 13).group =
        "Fitting Algorithm";
    AddList("Channel:", kChannelList, &m_iChannel, 14);
    AddList("Data Seg:", kSegmentList, &m_iDataSeg, 15);
    AddButton("View Baseline", kViewBaseline);
    AddButton("View Difference", kViewDifference);
    AddButton("&Help", SeriesText::kHelpButton);
}

// Closes through OnOK like a normal confirmation, with one flag telling the caller which preview
// was asked for. The flags are never cleared here, so an object used again needs them reset.
void CBasecr27::OnCommand(int id) {
    if (id != kViewBaseline && id != kViewDifference) return;
    (id == kViewBaseline ? m_bViewBaseline : m_bViewDifference) = 1;
    OnOK();
}

CBaseln27::CBaseln27() : ChannelSegmentDialog(693, "Baseline Correction") {
    AddCheck(SeriesText::kOverridePresentData, kOverrideBox, &m_bOverride, 1);
    AddList("Channel:", kChannelList, &m_iChannel, 2);
    AddList("Data Seg:", kSegmentList, &m_iDataSeg, 3);
}

// Captions and ids pair up by position, so both lists must keep the same order and length.
CChan::CChan() : Dialog(804, "Data File Channel Assignment") {
    AddRadio({"Channel 1", "Channel 2", "Channel 3", "Channel 4", "Channel 5", "Channel 6",
              "Channel 7", "Channel 8"},
             {201, 202, 203, 204, 205, 206, 207, 208}, &m_iChannel, 1);
}

int CBkgndSub::DoModal() {
    FileChoice choice;
    choice.filters = SeriesText::kBinFilter;
    // The override box travels with the file choice itself, so the exchange has a control.
    choice.checkLabel = SeriesText::kOverridePresentData;
    choice.checkState = m_bOverride;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    // An empty path list counts as a cancel, which keeps `paths[0]` below valid and leaves both
    // members as they were.
    if (!answer.ok || answer.paths.empty()) return IDCANCEL;
    // A negative state means the answer says nothing about the box, so the earlier setting stays.
    if (answer.checkState >= 0) m_bOverride = answer.checkState;
    m_strPath = answer.paths[0];
    return IDOK;
}

int CCmdlgck2::DoModal() {
    FileChoice choice;
    choice.filters = "*.bin";
    choice.multiple = true;
    choice.checkLabel = SeriesText::kOverride;
    choice.checkState = m_bOverride;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return IDCANCEL;
    if (answer.checkState >= 0) m_bOverride = answer.checkState;
    // Replaces the earlier selection as a whole; after a cancel the old paths remain.
    m_paths = answer.paths;
    return IDOK;
}
