/*
 * Builds the graph options dialog and supplies the data-form names its list offers for each
 * technique. The constructor ties every control to a member; OnInitDialog then fills the list for
 * m_iTechnique, which must be set by then, and settles the channel flags. OnCommand handles the
 * group boxes and the cursor radio. The eight channel flags are the shared state, and the "All
 * CH", "CH 1-4" and "CH 5-8" flags are worked out from them or imposed on them.
 */
#include "series/OptionDialogs.h"

#include <array>
#include <string>

#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "series/SeriesTexts.h"

namespace {
namespace Id = TechniqueId;
using SeriesText::TechniqueList;

// Takes the count from the array itself, so a title added to an array appears in the list unaided.
// It needs a true array: with a pointer the division would give a wrong count.
#define QEL_LIST(t, a) {t, a, int(sizeof a / sizeof a[0])}
// clang-format off
constexpr TechniqueList kDataLists[] = {
    // This list offers chronoamperometry's first two forms.
    {Id::Ca, kCaFormTitles, CaForm::Cottrell + 1},
    QEL_LIST(Id::Cc, kCcFormTitles),
    QEL_LIST(Id::Swv, kSwvFormTitles),
    QEL_LIST(Id::Acv, kAcvFormTitles),
    {Id::SecondHarmonicAcv, kAcvFormTitles, AcvForm::kSecondHarmonicCount},
    QEL_LIST(Id::AmperometricIt, kItFormTitles),
    QEL_LIST(Id::Be, kBeFormTitles),
    QEL_LIST(Id::Impedance, kImpFormTitles),
    QEL_LIST(Id::Psa, kPotentialFormTitles),
    QEL_LIST(Id::Ocpt, kPotentialFormTitles),
    QEL_LIST(Id::ImpedanceTime, kImpTimeFormTitles),
    QEL_LIST(Id::Dpa, kDpaFormTitles),
    QEL_LIST(Id::Ddpa, kDdpaFormTitles),
    QEL_LIST(Id::SweepStep, kSweepStepFormTitles),
    QEL_LIST(Id::ImpedancePotential, kImpPotentialFormTitles),
    QEL_LIST(Id::FtAcv, kFtAcvFormTitles),
};
// clang-format on
#undef QEL_LIST

// Returns null for a technique without a row, and both callers test for that.
const TechniqueList* DataList(int technique) {
    for (const TechniqueList& l : kDataLists)
        if (l.technique == technique) return &l;
    return nullptr;
}

// The ids have gaps (451 is skipped, and the second four start at 1206), so a channel's id must be
// looked up here, never computed from the first.
constexpr int kChannelIds[8] = {450, 452, 453, 454, 1206, 1207, 1208, 1209};
constexpr int kDataList = 266, kLock = 201, kFree = 202, kAll = 1708, kFirstHalf = 1706,
              kSecondHalf = 1707;
}  // namespace

int Option27DataCount(int technique) {
    const TechniqueList* l = DataList(technique);
    return l ? l->count : 0;
}

// A technique without a list, or an index out of range on either side, gives an empty string, so
// callers always get a valid pointer.
const char* Option27DataItem(int technique, int index) {
    const TechniqueList* l = DataList(technique);
    return l && index >= 0 && index < l->count ? l->items[index] : "";
}

COption27::COption27() : Dialog(430, "Graph Options") {
    // Running order number, raised by each control as it is added. Moving a statement therefore
    // renumbers all that follow: the printer boxes take 1 to 5, "E vs Reference Electrode" 6 and
    // the screen boxes 7 to 11.
    int o = 1;
    const char* prn = "Printer";
    const char* scr = "Screen";
    const char* ch = "Channels";
    for (const char* frame : {prn, scr, ch}) AddControl(frame, -1, ControlKind::GroupBox);
    // Printer and screen show the same five parts of a graph, each under its own ids.
    const auto parts = [&](const char* frame, const std::array<int, 5>& ids,
                           const std::array<int*, 5>& members) {
        static constexpr const char* kParts[5] = {"A&xis", "&Baseline", "H&eader", "Para&m",
                                                  "&Result"};
        // Ids and members are matched to kParts by position, so both arrays must keep the order
        // axis, baseline, header, parameters, result.
        for (int i = 0; i < 5; ++i) AddCheck(kParts[i], ids[i], members[i], o++).group = frame;
    };
    // The X and Y axes offer the same four boxes.
    const auto axisChecks = [&](const std::string& axis, const std::array<int, 4>& ids,
                                const std::array<int*, 4>& members) {
        static constexpr const char* kBoxes[4] = {" &Freeze:", " &Grid", " &Invert", " &Title:"};
        for (int i = 0; i < 4; ++i) AddCheck(axis + kBoxes[i], ids[i], members[i], o++);
    };
    parts(prn, {246, 268, 247, 248, 249},
          {&m_bPrnAxis, &m_bPrnBaseline, &m_bPrnHeader, &m_bPrnParam, &m_bPrnResult});
    AddCheck("E &vs Reference Electrode", 483, &m_bEvsRef, o++);
    parts(scr, {241, 267, 242, 243, 244},
          {&m_bScrAxis, &m_bScrBaseline, &m_bScrHeader, &m_bScrParam, &m_bScrResult});
    axisChecks("X", {253, 245, 251, 259}, {&m_bXFreeze, &m_bXGrid, &m_bXInvert, &m_bXTitle});
    axisChecks("Y", {256, 250, 252, 261}, {&m_bYFreeze, &m_bYGrid, &m_bYInvert, &m_bYTitle});
    AddFloat("Electr&ode Area:", 520, &m_fElectrodeArea, o++);
    AddInt("CV Segments:", 273, &m_iSegFrom, o++, 1, 9999);
    AddInt("T&o:", 274, &m_iSegTo, o++, 1, 9999);
    AddText("Hea&der:", 269, &m_strHeader, o++).maxChars = 120;
    AddText("&Note:", 281, &m_strNote, o++).maxChars = 256;
    AddText("Ref. Ele&ctrode:", 484, &m_strRefElectrode, o++).maxChars = 32;
    // Each axis: its freeze range, scale, title and unit.
    const auto axisEdits = [&](const std::string& axis, const std::array<int, 5>& ids,
                               float* freezeTo, float* freezeFrom, float* scale, std::string* title,
                               std::string* unit) {
        // The "to" end comes before the "from" end, in the ids as in the pointers. Both are float
        // pointers, so swapping them would still compile.
        AddFloat(axis + " freeze T&o:", ids[0], freezeTo, o++);
        AddFloat(axis + " freeze from", ids[1], freezeFrom, o++);
        AddFloat(axis + " &Scale:", ids[2], scale, o++, 0.1, 1);
        AddText(axis + " title", ids[3], title, o++).maxChars = 60;
        AddText(axis + " Unit:", ids[4], unit, o++).maxChars = 10;
    };
    axisEdits("X", {255, 254, 263, 260, 498}, &m_fXFreezeTo, &m_fXFreezeFrom, &m_fXScale,
              &m_strXTitle, &m_strXUnit);
    axisEdits("Y", {258, 257, 264, 262, 499}, &m_fYFreezeTo, &m_fYFreezeFrom, &m_fYScale,
              &m_strYTitle, &m_strYUnit);
    AddCheck("C&urrent Density", 530, &m_bCurrentDensity, o++);
    for (int c = 0; c < 8; ++c) {
        ControlDef& d = AddCheck("Ch " + std::to_string(c + 1), kChannelIds[c], &m_bChannel[c], o++);
        d.group = ch;
        // Two rows of four: c = 5, labelled "Ch 6", lands in row 1, column 1.
        d.gridRow = c / 4;
        d.gridCol = c % 4;
    }
    AddRadio({"Parallel", "Overlay"}, {203, 204}, &m_iMultiFile, o++).group = "Multiple Files";
    // Added without entries, since they depend on the technique; OnInitDialog fills them in.
    AddList("D&ata:", kDataList, &m_iDataType, o++);
    AddCheck("Same channel display for different files", 1381, &m_bSameChannel, o++);
    AddFloat("&Phase:", 275, &m_fPhase, o++, -360, 360);
    AddCheck("CV Time Display", 1528, &m_bCvTime, o++);
    AddCheck("Save files with sellected channels", 1680, &m_bSaveSelected, o++);
    AddCheck("All CH", kAll, &m_bAllChannels, o++).group = ch;
    AddCheck("CH 1-4", kFirstHalf, &m_bChannels1to4, o++).group = ch;
    AddCheck("CH 5-8", kSecondHalf, &m_bChannels5to8, o++).group = ch;
    AddCheck("Apply to Overlay", 1797, &m_bApplyOverlay, o++);
    // Shown from m_bCursorLock; not exchanged.
    AddRadio({"Lock", "Free"}, {kLock, kFree}, &m_lockRadio, 0).group =
        "Cursor Lock to Data Points";
    AddButton("&Help", SeriesText::kHelpButton);
}

bool COption27::OnInitDialog() {
    // Emptied first, so that a second opening does not append the names again.
    ResetContent(kDataList);
    for (int i = 0; i < Option27DataCount(m_iTechnique); ++i)
        AddString(kDataList, Option27DataItem(m_iTechnique, i));
    // With no channel chosen, all eight are switched on. This has to precede the group flags
    // below, which then all become 1.
    bool any = false;
    for (int v : m_bChannel) any = any || v;
    if (!any)
        for (int& v : m_bChannel) v = 1;
    // Tests the half-open range from..to-1. With only channels 1 to 4 set, all(0, 4) gives 1,
    // while all(4, 8) and all(0, 8) give 0.
    const auto all = [this](int from, int to) {
        for (int c = from; c < to; ++c)
            if (!m_bChannel[c]) return 0;
        return 1;
    };
    m_bAllChannels = all(0, 8);
    m_bChannels1to4 = all(0, 4);
    m_bChannels5to8 = all(4, 8);
    const bool ok = Dialog::OnInitDialog();
    // The radio has order 0 and is not exchanged, so it is set by hand, after the base class has
    // run.
    CheckRadioButton(kLock, kFree, m_bCursorLock ? kLock : kFree);
    return ok;
}

void COption27::OnCommand(int id) {
    if (id == kLock || id == kFree) {
        // The choice is stored at the click, as no later exchange would pick it up.
        m_bCursorLock = id == kLock ? 1 : 0;
        return;
    }
    if (id == kAll)
        OnAllChannels();
    else if (id == kFirstHalf)
        OnChannelHalf(0);
    else if (id == kSecondHalf)
        OnChannelHalf(4);
    else
        return;
    // Writes every member back, as the group buttons always did.
    UpdateData(false);
    // UpdateData does not cover this radio, so it is set again from m_bCursorLock.
    CheckRadioButton(kLock, kFree, m_bCursorLock ? kLock : kFree);
}

void COption27::OnAllChannels() {
    // The flag is flipped first and then copied to all channels and both halves. From a state with
    // only channels 1 to 4 on, one click turns everything on and the next turns everything off.
    m_bAllChannels = !m_bAllChannels;
    for (int& v : m_bChannel) v = m_bAllChannels;
    m_bChannels1to4 = m_bChannels5to8 = m_bAllChannels;
}

void COption27::OnChannelHalf(int first) {
    int& mine = first == 0 ? m_bChannels1to4 : m_bChannels5to8;
    const int other = first == 0 ? 4 : 0;
    mine = !mine;
    for (int c = first; c < first + 4; ++c) m_bChannel[c] = mine;
    // With one half off, "All CH" cannot hold, whatever the other half shows.
    if (!mine) {
        m_bAllChannels = 0;
        return;
    }
    bool otherSet = true;
    // Reads the channel flags themselves rather than the other half's flag. With 5 to 8 already
    // on, switching on 1 to 4 finds them all set and turns "All CH" on as well.
    for (int c = other; c < other + 4; ++c) otherSet = otherSet && m_bChannel[c];
    if (otherSet) m_bAllChannels = 1;
}
