// The other series' settings dialogs: the limits of every ranged field and each family's
// own rules.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/TextFormat.h"
#include "series/BaselineDialogs.h"
#include "series/FitLimitDialogs.h"
#include "series/OptionDialogs.h"
#include "series/RepetitiveRunDialog.h"
#include "series/RunStatusDialogs.h"
#include "series/SeriesDialogs.h"
#include "series/StripPrecondDialogs.h"
#include "catalogue/TechniqueId.h"

namespace {

// Builds a dialog from the catalogue by its class name, so the tables below can name dialogs as
// text. An unknown name gives a null pointer, which callers should check before use.
std::unique_ptr<Dialog> Make(const std::string& name) {
    for (const SeriesDialogClass& c : SeriesDialogClasses())
        if (c.name == name) return c.create();
    return nullptr;
}

// Opens the dialog with every ranged field at its lower limit, types `text` into `id` and
// presses OK; true when the dialog closed. `messages` gets the boxes shown.
bool OkWith(Dialog& dlg, int id, const std::string& text, std::vector<std::string>* messages = nullptr) {
    // Collects the message boxes raised while the dialog is driven, so a refusal can be read
    // afterwards without anyone pressing a button.
    ScriptedUi ui;
    HeadlessDialogHost h(dlg);
    h.Init();
    // A field still at 0 may lie outside its own range and would be refused first. With the others
    // at their minimum, the outcome depends on the one field under test.
    for (const ControlDef& d : dlg.Controls())
        if (d.hasRange && d.order > 0) h.SetText(d.id, FormatDialogFloat(d.min));
    // Comes after the loop, which would otherwise overwrite the text with the field's minimum.
    h.SetText(id, text);
    h.Press(IDOK);
    if (messages)
        for (const auto& b : ui.boxes) messages->push_back(b.text);
    return h.Ended();
}

// One row per ranged field. The dialog is part of the key because the same control id can have
// different limits: 1179 ends at 0.25 in CRunSta26B, at 2 in CRunSta26A and at 0.01 in CRunSta29.
struct Limit {
    const char* dialog;
    int id;
    const char* lo;
    const char* hi;
    const char* below;  // nullptr: nothing below to refuse (no lower bound of its own)
    const char* above;
};

TEST(SeriesDialogs, EveryRangedFieldAcceptsItsLimitsAndRefusesBeyond) {
    // clang-format off
    const Limit kLimits[] = {
        {"COption27", 273, "1", "9999", "0", "10000"},
        {"COption27", 274, "1", "9999", "0", "10000"},
        {"COption27", 263, "0.1", "1", "0.05", "1.1"},
        {"COption27", 264, "0.1", "1", "0.05", "1.1"},
        {"COption27", 275, "-360", "360", "-361", "400"},
        {"CFitR", 350, "0.001", "1e+12", "0", "2e+12"},
        {"CFitR", 353, "-1e+12", "1e+12", "-2e+12", "2e+12"},
        {"CFitR", 354, "0.001", "1e+12", "0", "2e+12"},
        {"CFitC", 350, "1e-12", "1", "1e-13", "2"},
        {"CFitC", 353, "1e-12", "1", "1e-13", "2"},
        {"CFitL", 350, "1e-12", "1000", "1e-13", "1001"},
        {"CFitQ", 354, "1e-12", "1000", "1e-13", "1001"},
        {"CFitT", 353, "1e-12", "1000", "1e-13", "1001"},
        {"CFitO", 350, "1e-12", "1000", "1e-13", "1001"},
        {"CBasecr27", 1314, "1", "9", "0", "10"},
        {"CBasecr27", 349, "-10", "10", "-10.1", "10.1"},
        {"CBasecr27", 360, "-10", "10", "-10.1", "10.1"},
        {"CMrun29", 297, "1", "999999", "0", "1000000"},
        {"CStrip29", 341, "-10", "10", "-10.1", "10.1"},
        {"CStrip29", 342, "0", "100000", "-1", "100001"},
        {"CStrip29", 1191, "-2.4", "2.4", "-2.5", "2.5"},
        {"CStripping29C", 341, "-5", "5", "-5.1", "5.1"},
        {"CStripping29C", 1191, "-5", "5", "-5.1", "5.1"},
        {"CPrecon29", 486, "-2.4", "2.4", "-2.5", "2.5"},
        {"CPrecon29", 352, "0", "6400", "-1", "6401"},
        {"CPrecond29C", 488, "-5", "5", "-5.1", "5.1"},
        {"CRunSta26B", 334, "0", "20", "-1", "21"},
        {"CRunSta26B", 1060, "0", "2", "-0.1", "2.1"},
        {"CRunSta26B", 1061, "0", "100000", "-1", "100001"},
        {"CRunSta26B", 1179, "0", "0.25", "-0.1", "0.26"},
        {"CRunSta26B", 1245, "0", "1", "-0.1", "1.1"},
        {"CRunSta26B", 1410, "-1", "1", "-1.1", "1.1"},
        {"CRunSta23a", 1061, "0", "100000", "-1", "100001"},
        {"CRunSta25", 1060, "0", "0.01", "-0.1", "0.011"},
        {"CRunSta26", 1060, "0", "2", "-0.1", "2.1"},
        {"CRunSta26", 1062, "0", "0.01", "-0.1", "0.011"},
        {"CRunSta26A", 1179, "0", "2", "-0.1", "2.1"},
        {"CRunSta29", 1062, "0", "0.02", "-0.1", "0.021"},
        {"CRunSta29", 1179, "0", "0.01", "-0.1", "0.011"},
        {"CRunSta32", 1061, "0", "1e+08", "-1", "1.01e+08"},
        {"CRunSta32", 1060, "0", "3", "-0.1", "3.1"},
    };
    // clang-format on
    for (const Limit& l : kLimits) {
        SCOPED_TRACE(std::string(l.dialog) + " " + std::to_string(l.id));
        for (const char* ok : {l.lo, l.hi}) {
            // A new dialog for each value, so that no text, focus or closed state carries over
            // from the one before.
            auto dlg = Make(l.dialog);
            ASSERT_NE(dlg, nullptr);
            EXPECT_TRUE(OkWith(*dlg, l.id, ok)) << ok;
        }
        for (const char* bad : {l.below, l.above}) {
            auto dlg = Make(l.dialog);
            std::vector<std::string> messages;
            EXPECT_FALSE(OkWith(*dlg, l.id, bad, &messages)) << bad;
            // Exactly one box, because checking stops at the first refused field. Stopping the
            // test here also protects the access to messages[0] below.
            ASSERT_EQ(messages.size(), 1u) << bad;
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(messages[0].rfind("Enter a", 0), 0u) << messages[0];
            // The focus goes to the refused field, so the user can correct it at once.
            EXPECT_EQ(dlg->FocusId(), l.id);
        }
    }
}

// Two separate guards hold a text to its length: typing is cut off at the limit, and OK checks the
// length again for text that did not come from typing.
TEST(SeriesDialogs, TextLimitsOfTheGraphOptionsAndFitNames) {
    const struct {
        const char* dialog;
        int id;
        int chars;
    } kTexts[] = {{"COption27", 269, 120}, {"COption27", 281, 256}, {"COption27", 484, 32},
                  {"COption27", 260, 60},  {"COption27", 499, 10},  {"CFitR", 349, 9},
                  {"CFitO", 349, 9}};
    for (const auto& t : kTexts) {
        SCOPED_TRACE(std::string(t.dialog) + " " + std::to_string(t.id));
        auto fits = Make(t.dialog);
        EXPECT_TRUE(OkWith(*fits, t.id, std::string(size_t(t.chars), 'a')));
        // Typing stops at the limit; a longer text the owner put in is refused on OK.
        ScriptedUi ui;
        auto longer = Make(t.dialog);
        HeadlessDialogHost h(*longer);
        h.Init();
        // Five characters too many are typed. For field 269, with a limit of 120, 125 go in and
        // 120 remain.
        h.SetText(t.id, std::string(size_t(t.chars) + 5, 'b'));
        EXPECT_EQ(longer->GetDlgItemText(t.id).size(), size_t(t.chars));
        // As in OkWith, the numbers are made valid first, so the single box counted below can only
        // concern the text.
        for (const ControlDef& d : longer->Controls())
            if (d.hasRange) h.SetText(d.id, FormatDialogFloat(d.min));
        // Sets the text from the program's side, which the typing limit does not cut. One
        // character over the limit is enough to be refused on OK.
        longer->SetDlgItemText(t.id, std::string(size_t(t.chars) + 1, 'a'));
        h.Press(IDOK);
        EXPECT_FALSE(h.Ended());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, "Enter no more than " + std::to_string(t.chars) + " characters.");
    }
}

// The focus after a refusal shows which field is checked first. In CFitC, fields 350 and 353 both
// refuse 0, yet the focus lands on 353, so it is checked before 350 despite its higher id.
// Reordering the exchange would change which error a user sees first.
TEST(SeriesDialogs, FitLimitsReportTheFirstValueInTheirExchangeOrder) {
    // All values left at 0: the resistor stops at its initial value, the capacitor and the
    // inductor at their minimum.
    const struct {
        std::unique_ptr<Dialog> dlg;
        int focus;
    } kCases[] = {{std::make_unique<CFitR>(), 350}, {std::make_unique<CFitC>(), 353},
                  {std::make_unique<CFitL>(), 353}, {std::make_unique<CFitQ>(), 350}};
    for (const auto& c : kCases) {
        ScriptedUi ui;
        HeadlessDialogHost h(*c.dlg);
        h.Init();
        h.Press(IDOK);
        EXPECT_FALSE(h.Ended());
        EXPECT_EQ(c.dlg->FocusId(), c.focus) << c.dlg->Caption();
    }
    CFitR r;
    EXPECT_EQ(r.Caption(), "Resistor Fitting");
    CFitQ q;
    EXPECT_EQ(q.Caption(), "Conatant Phase Element Fitting");
}

// The technique must be set before Init, since the list is filled when the dialog opens. A
// technique without data choices, such as 0, gives an empty list.
TEST(SeriesDialogs, GraphOptionsDataListFollowsTheTechnique) {
    const struct {
        int technique;
        int count;
        const char* first;
        const char* last;
    } kLists[] = {{0, 0, "", ""},
                  {9, 5, "Absolute Current", "Resistance"},
                  {10, 3, "Absolute Current", "Phase -  E"},
                  {14, 15, "Nyquist:   Z\"  -  Z'", "Interactive 3D Graphics"},
                  {26, 3, "Potential - time", "dt/dE - potential"},
                  {27, 15, "Segment 1:  Sweep", "All Segments"},
                  {28, 19, "log Z  -  E", "1/(Cp*Cp)  -  E     Mott-Schottky"},
                  {41, 16, "Original", "Spectrum"}};
    for (const auto& l : kLists) {
        SCOPED_TRACE(l.technique);
        ScriptedUi ui;
        COption27 dlg;
        dlg.m_iTechnique = l.technique;
        HeadlessDialogHost h(dlg);
        h.Init();
        const auto& items = dlg.Ctl(266).items;
        // Stops the test on a wrong count, and the check below skips empty lists, because front
        // and back are undefined on an empty vector.
        ASSERT_EQ(int(items.size()), l.count);
        if (l.count) {
            EXPECT_EQ(items.front(), l.first);
            EXPECT_EQ(items.back(), l.last);
        }
        // Filling the list selects nothing, even when it has entries.
        EXPECT_EQ(dlg.Ctl(266).sel, -1);
    }
}

// The eight channel flags are the real state, and the two group boxes and the All box are derived
// from them. A click on a group changes its own four channels, after which the derived flags are
// worked out again.
TEST(SeriesDialogs, GraphOptionsChannelGroups) {
    ScriptedUi ui;
    {
        // No channel chosen: all eight and the three groups show ticked.
        COption27 dlg;
        HeadlessDialogHost h(dlg);
        h.Init();
        for (int id : {450, 452, 453, 454, 1206, 1207, 1208, 1209, 1706, 1707, 1708})
            EXPECT_EQ(dlg.Ctl(id).check, 1) << id;
        EXPECT_EQ(dlg.Ctl(202).check, 1);  // "Free"
    }
    COption27 dlg;
    // Indexes 4 to 7 are CH5 to CH8, so one group starts complete and the other empty.
    for (int c = 4; c < 8; ++c) dlg.m_bChannel[c] = 1;
    dlg.m_bCursorLock = 1;
    HeadlessDialogHost h(dlg);
    h.Init();
    EXPECT_EQ(dlg.Ctl(201).check, 1);
    EXPECT_EQ(dlg.m_bChannels1to4, 0);
    EXPECT_EQ(dlg.m_bAllChannels, 0);
    h.Click(1706);  // CH 1-4 on: with 5-8 set, all are set
    for (int c = 0; c < 8; ++c) EXPECT_EQ(dlg.m_bChannel[c], 1) << c;
    EXPECT_EQ(dlg.m_bAllChannels, 1);
    EXPECT_EQ(dlg.Ctl(1708).check, 1);
    // Clearing a group must not restore an earlier state or touch the other four channels. All
    // goes off because it needs both groups.
    h.Click(1706);  // and off again: 5-8 stay
    for (int c = 0; c < 8; ++c) EXPECT_EQ(dlg.m_bChannel[c], c >= 4) << c;
    EXPECT_EQ(dlg.m_bAllChannels, 0);
    EXPECT_EQ(dlg.Ctl(452).check, 0);
    h.Click(1708);  // All on
    for (int c = 0; c < 8; ++c) EXPECT_EQ(dlg.m_bChannel[c], 1);
    EXPECT_EQ(dlg.m_bChannels1to4 + dlg.m_bChannels5to8, 2);
    // Picks the second button of the group that starts at 201, which is 202, "Free", and so
    // releases the cursor lock.
    h.SelectRadio(201, 1);
    EXPECT_EQ(dlg.m_bCursorLock, 0);
}

// For technique 0 the segment list follows the segment count but stops at ten entries, while
// techniques 8, 18 and 27 have lists of fixed wording. Technique 14 offers no segments at all.
TEST(SeriesDialogs, BaselineSegmentListsAndPreview) {
    ScriptedUi ui;
    const struct {
        int technique, segments, count;
        const char* last;
    } kCases[] = {{0, 14, 10, "10"}, {0, 3, 3, "3"},          {8, 1, 3, "Reverse"},
                  {18, 1, 2, "Reverse"}, {27, 1, 12, "Segment 12: Step"}, {14, 5, 0, ""}};
    for (const auto& c : kCases) {
        CBaseln27 dlg;
        dlg.m_iTechnique = c.technique;
        dlg.m_nSegments = c.segments;
        HeadlessDialogHost h(dlg);
        h.Init();
        const auto& items = dlg.Ctl(1162).items;
        ASSERT_EQ(int(items.size()), c.count) << c.technique;
        if (c.count) {
            EXPECT_EQ(items.back(), c.last);
        }
        EXPECT_EQ(dlg.Ctl(1448).items.size(), 8u);
        h.Press(IDOK);
        // With nothing selected, OK stores -1, not the first segment.
        EXPECT_EQ(dlg.m_iDataSeg, -1);
        if (c.technique == TechniqueId::Cv && c.segments == 14) {
            // The cap is written back to the member: 14 segments come back as 10 after OK.
            EXPECT_EQ(dlg.m_nSegments, 10);
        }
    }
    // A preview goes through the checks: refused order, flag set, still open.
    CBasecr27 dlg;
    HeadlessDialogHost h(dlg);
    h.Init();
    // The order is still 0, below its minimum of 1, so the dialog stays open. The flag is set
    // before the check and is not withdrawn by the refusal.
    h.Press(1313);
    EXPECT_EQ(dlg.m_bViewDifference, 1);
    EXPECT_FALSE(h.Ended());
    // Order 3 is within 1 to 9, so the other preview button now passes the check and closes the
    // dialog with IDOK, as the OK button would.
    h.SetText(1314, "3");
    h.Press(1312);
    EXPECT_TRUE(h.Ended());
    EXPECT_EQ(h.Result(), IDOK);
    EXPECT_EQ(dlg.m_bViewBaseline, 1);
    EXPECT_EQ(dlg.m_iFitOrder, 3);
}

TEST(SeriesDialogs, FileChoicesCarryTheirOverrideBox) {
    ScriptedUi ui;
    // The last value in the queued answer is the state of the override box. The answer has to be
    // queued before DoModal, which takes it.
    ui.QueueFileOpen({true, {"/data/bg.bin"}, 1, 1});
    CBkgndSub bg;
    EXPECT_EQ(bg.DoModal(), IDOK);
    EXPECT_EQ(bg.m_bOverride, 1);
    EXPECT_EQ(bg.m_strPath, "/data/bg.bin");
    ui.QueueFileOpen({false, {}, 1, 0});
    EXPECT_EQ(bg.DoModal(), IDCANCEL);
    EXPECT_EQ(bg.m_bOverride, 1);  // Cancel changes nothing
    CCmdlgck2 multi;
    multi.m_bOverride = 1;
    // A box state of -1 leaves m_bOverride at the value it had, here 1.
    ui.QueueFileOpen({true, {"/d/a.bin", "/d/b.bin"}, 1, -1});
    EXPECT_EQ(multi.DoModal(), IDOK);
    EXPECT_EQ(multi.m_bOverride, 1);
    EXPECT_EQ(multi.m_paths.size(), 2u);
}

// The base name is the chosen path without its extension. The folders with a dot in their name
// make sure that the dot is looked for in the file name, and the last row does the same with
// backslashes.
TEST(SeriesDialogs, RepetitiveRunsBrowseAndStart) {
    const struct {
        const char* chosen;
        const char* base;
        const char* folder;
    } kCases[] = {{"/data/run1.bin", "/data/run1", "/data"},
                  {"/exp.old/run1.bin", "/exp.old/run1", "/exp.old"},
                  {"C:\\exp.old\\run1.bin", "C:\\exp.old\\run1", "C:\\exp.old"}};
    for (const auto& c : kCases) {
        ScriptedUi ui;
        CMrun29 dlg;
        dlg.m_nRuns = 2;
        dlg.m_iPrompt = 1;
        HeadlessDialogHost h(dlg);
        h.Init();
        // Packs two radio buttons into one number: 2 means that 202 is on and 201 is off, while 3
        // would mean both were on.
        EXPECT_EQ(dlg.Ctl(201).check + 2 * dlg.Ctl(202).check, 2);  // "Manual"
        ui.QueueFileOpen({true, {c.chosen}, 1, -1});
        h.Press(1230);
        EXPECT_EQ(dlg.m_strBaseName, c.base);
        EXPECT_EQ(dlg.m_strFolder, c.folder);
        EXPECT_EQ(dlg.GetDlgItemText(298), c.base);
    }
    ScriptedUi ui;
    CMrun29 dlg;
    HeadlessDialogHost h(dlg);
    h.Init();
    EXPECT_EQ(dlg.Ctl(1161).items[3], "Sigmoidal");
    h.Press(1309);  // 0 runs: refused, the request stays
    EXPECT_FALSE(h.Ended());
    // The start request survives the refusal, so a caller must look at the dialog's result as well
    // as at this flag.
    EXPECT_EQ(dlg.m_bStartNow, 1);
    h.SetText(297, "5");
    h.Press(1309);
    EXPECT_TRUE(h.Ended());
    EXPECT_EQ(dlg.m_nRuns, 5);
}

TEST(SeriesDialogs, PreconditioningGreysElectrodeTwoButExchangesIt) {
    ScriptedUi ui;
    CPrecon29 dlg;
    dlg.m_bElectrode2 = 1;
    HeadlessDialogHost h(dlg);
    h.Init();
    // A greyed box still takes part in the exchange on OK. Clearing it from the program turns the
    // member from 1 to 0, although a user could not have clicked it.
    EXPECT_FALSE(dlg.Ctl(452).enabled);
    EXPECT_EQ(dlg.FindControl(453), nullptr);  // no stir box in this series
    dlg.Ctl(452).check = 0;  // whatever the box holds goes back on OK
    h.Press(IDOK);
    EXPECT_TRUE(h.Ended());
    EXPECT_EQ(dlg.m_bElectrode2, 0);
    CPrecond29C c;
    EXPECT_NE(c.FindControl(453), nullptr);
    CStrip29 s;
    EXPECT_EQ(s.FindControl(322), nullptr);
    CStripping29C s2;
    EXPECT_NE(s2.FindControl(322), nullptr);
}

// Some dialogs cannot offer smoothing for some techniques. The box then shows the grey state 2
// whatever the member holds, and this depends on both: technique 14 is locked in CRunSta23a but
// free in CRunSta23b.
TEST(SeriesDialogs, RunStatusSmoothingAndCompensationBoxes) {
    const struct {
        const char* dialog;
        int technique;
        bool locked;
    } kCases[] = {{"CRunSta26B", 12, true},  {"CRunSta26B", 14, false}, {"CRunSta23a", 14, true},
                  {"CRunSta23b", 14, false}, {"CRunSta25", 12, true},   {"CRunSta26A", 14, true},
                  {"CRunSta26B", 0, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + std::to_string(c.technique));
        ScriptedUi ui;
        auto dlg = Make(c.dialog);
        // Valid only because every name in the table above is a run status dialog. A row naming
        // another kind of dialog would make this cast undefined.
        auto& rs = static_cast<SeriesRunStatusDialog&>(*dlg);
        rs.m_iTechnique = c.technique;
        rs.m_bSmoothAfterRun = 1;
        HeadlessDialogHost h(rs);
        h.Init();
        EXPECT_EQ(rs.Ctl(363).check, c.locked ? 2 : 1);
        // The click reaches the member even when the box is locked: it falls from 1 to 0 while the
        // box goes on showing 2.
        h.Click(363);
        EXPECT_EQ(rs.m_bSmoothAfterRun, 0);
        EXPECT_EQ(rs.Ctl(363).check, c.locked ? 2 : 0);
        h.Press(IDOK);
        EXPECT_TRUE(h.Ended());
        EXPECT_EQ(rs.m_bSmoothAfterRun, 0);
    }
    ScriptedUi ui;
    CRunSta26B dlg;
    dlg.m_bIrCompNextRun = 1;  // test mode without a valid test: greyed, member kept
    HeadlessDialogHost h(dlg);
    h.Init();
    EXPECT_EQ(dlg.Ctl(372).check, 2);
    for (int i = 0; i < 3; ++i) h.Click(372);
    EXPECT_EQ(dlg.m_bIrCompNextRun, 1);
    EXPECT_EQ(dlg.Ctl(372).check, 2);
    CRunSta24 noIr;
    EXPECT_EQ(noIr.FindControl(372), nullptr);
    CRunSta25 quiet;
    EXPECT_EQ(quiet.m_iAbortQuietTime, 0);
    EXPECT_EQ(quiet.FindControl(506), nullptr);
    // Run closes as OK; a refused value keeps the dialog open with the flag set.
    CRunSta26B run;
    HeadlessDialogHost hr(run);
    hr.Init();
    // One above the limit of 100000, so Run is refused, and the same button succeeds once the
    // value is back on the limit.
    hr.SetText(1061, "100001");
    hr.Press(361);
    EXPECT_FALSE(hr.Ended());
    EXPECT_EQ(run.m_bRun, 1);
    hr.SetText(1061, "100000");
    hr.Press(361);
    EXPECT_EQ(hr.Result(), IDOK);
}

TEST(SeriesDialogs, RunStatusUnavailableOptionsStayOff) {
    ScriptedUi ui;
    CRunSta29 dlg;
    dlg.m_bHasStir = 1;
    dlg.m_bPurgeBetweenRuns = 1;  // the instrument has no purge line
    dlg.m_bKnock = 1;
    HeadlessDialogHost h(dlg);
    h.Init();
    EXPECT_EQ(dlg.Ctl(322).check, 2);
    EXPECT_EQ(dlg.Ctl(1216).check, 2);
    EXPECT_EQ(dlg.Ctl(329).check, 0);
    // Repeated clicks must not move the stir box out of its grey state.
    for (int i = 0; i < 3; ++i) {
        h.Click(322);
        h.Click(1204);
    }
    h.Click(329);
    EXPECT_EQ(dlg.Ctl(322).check, 2);
    EXPECT_EQ(dlg.Ctl(329).check, 1);
    h.Press(IDOK);
    EXPECT_TRUE(h.Ended());
    // OK resets the purge and knock members to 0, although both were set to 1 before the dialog
    // opened.
    EXPECT_EQ(dlg.m_bPurgeBetweenRuns, 0);
    EXPECT_EQ(dlg.m_bExternalTrigger, 0);
    EXPECT_EQ(dlg.m_bKnock, 0);
    EXPECT_EQ(dlg.m_bStirBetweenRuns, 1);
    EXPECT_EQ(dlg.m_iAbortQuietTime, 0);
}

TEST(SeriesDialogs, RunStatusChannelsKeepTheCurrentOne) {
    ScriptedUi ui;
    CRunSta32 dlg;
    // Channel indexes start at 0, so 2 is CH3, whose box is 1221 + 2 = 1223.
    dlg.m_iCurrentChannel = 2;
    HeadlessDialogHost h(dlg);
    h.Init();
    // Gives the eight boxes as a string with CH1 on the left, so that one comparison covers the
    // whole row.
    const auto shown = [&] {
        std::string s;
        for (int c = 0; c < 8; ++c) s += char('0' + dlg.Ctl(1221 + c).check);
        return s;
    };
    EXPECT_EQ(shown(), "00100000");
    h.Click(1223);  // CH3 cannot be cleared
    EXPECT_EQ(shown(), "00100000");
    h.Click(1221);
    EXPECT_EQ(shown(), "10100000");
    h.Click(1221);
    EXPECT_EQ(shown(), "00100000");
    h.Click(1229);  // All: every channel
    EXPECT_EQ(shown(), "11111111");
    h.Click(1229);  // All again: back to the current one alone
    EXPECT_EQ(shown(), "00100000");
    // Ticking the other seven channels one by one completes the set, and All must then switch on
    // by itself.
    for (int c : {0, 1, 3, 4, 5, 6, 7}) h.Click(1221 + c);
    EXPECT_EQ(dlg.m_bApplyAll, 1);
    // The member and the All box have to agree after OK as well, when the exchange has run.
    h.Press(IDOK);
    EXPECT_EQ(dlg.m_bApplyAll, dlg.Ctl(1229).check);
}

}  // namespace
