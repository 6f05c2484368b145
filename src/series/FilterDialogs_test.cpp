#include "series/FilterDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"

namespace {

TEST(FilterDialogs, AutomaticStagesShowTheCutOffOfTheRun) {
    // Sweep at v V/s: the signal filter's automatic index is 8 - U(2000 v), U(x) =
    // trunc(log10 x + 0.999); the short list's is 5 - U(2000 v).
    const struct {
        float rate;
        const char* from32k;  // index 8 - U(2000 v) in the 32K list
        const char* shortList;
    } kCases[] = {{0.1f, "32 Hz", "150 Hz"}, {1.0f, "320 Hz", "None"}};
    for (const auto& c : kCases) {
        ScriptedUi ui;
        CFlt27A one;
        one.m_fScanRate = c.rate;
        HeadlessDialogHost h(one);
        h.Init();
        EXPECT_EQ(one.GetDlgItemText(314), c.from32k) << c.rate;
        EXPECT_EQ(one.m_strFilter[0], c.from32k);
        EXPECT_EQ(one.GetCurSel(317), 0);  // the list still says "Automatic"
        CFilter26 d;
        d.m_fScanRate = c.rate;
        HeadlessDialogHost hd(d);
        hd.Init();
        EXPECT_EQ(d.GetDlgItemText(315), c.shortList) << c.rate;
    }
}

TEST(FilterDialogs, AChoiceChangesItsOwnStageOnly) {
    ScriptedUi ui;
    CFilter24B dlg;
    HeadlessDialogHost h(dlg);
    h.Init();
    std::string before[5];
    for (int s = 0; s < 5; ++s) {
        before[s] = dlg.m_strFilter[s];
        EXPECT_FALSE(before[s].empty()) << s;
        EXPECT_NE(before[s], "Automatic") << s;
    }
    h.Select(319, 1);  // signal filter: None
    EXPECT_EQ(dlg.GetDlgItemText(316), "None");
    EXPECT_EQ(dlg.m_iFilter[2], 1);
    h.Select(317, 6);
    EXPECT_EQ(dlg.GetDlgItemText(314), "15 Hz");
    EXPECT_EQ(dlg.GetDlgItemText(322), before[4]);
    h.Press(IDOK);
    EXPECT_TRUE(h.Ended());
}

TEST(FilterDialogs, AdjustedPicksReportWhatTheStageAllows) {
    // Whatever the gain stages allow, the member holds the index of the entry shown and the
    // list keeps the user's pick.
    for (int pick = 1; pick <= 8; ++pick) {
        ScriptedUi ui;
        CFilter29 dlg;
        dlg.m_iSensitivity = 3;
        HeadlessDialogHost h(dlg);
        h.Init();
        h.Select(318, pick);
        const auto& items = dlg.Ctl(318).items;
        ASSERT_GE(dlg.m_iFilter[0], 0);
        ASSERT_LT(dlg.m_iFilter[0], int(items.size()));
        EXPECT_EQ(items[size_t(dlg.m_iFilter[0])], dlg.GetDlgItemText(315)) << pick;
        EXPECT_EQ(dlg.GetCurSel(318), pick);
    }
}

TEST(FilterDialogs, FirstStageOfTheEightEntryListNeverRunsPastIt) {
    // Very slow sweeps push the automatic index one past the list; the last entry shows.
    for (float rate : {1e-6f, 1e-4f, 0.01f, 0.1f, 10.0f, 1000.0f}) {
        ScriptedUi ui;
        CFilter28 dlg;
        dlg.m_fScanRate = rate;
        HeadlessDialogHost h(dlg);
        h.Init();
        const auto& items = dlg.Ctl(1216).items;
        ASSERT_EQ(items.size(), 8u);
        EXPECT_NE(std::find(items.begin(), items.end(), dlg.GetDlgItemText(1217)), items.end()) << rate;
    }
    CFilter28 dlg;
    EXPECT_EQ(dlg.Caption(), "Filter Settting");
}

TEST(FilterDialogs, TwoWayCutOffRule) {
    const struct {
        int technique;
        float rate, interval;
        int cutoff;
    } kCases[] = {{1, 0.1f, 0.001f, 1}, {1, 0.2f, 0.001f, 0}, {0, 0.10001f, 0.001f, 1},
                  {11, 0.1f, 0.01f, 1}, {11, 0.1f, 0.001f, 0}, {-3, 0.01f, 1.0f, 0}};
    for (const auto& c : kCases) {
        ScriptedUi ui;
        CFilter27 dlg;
        dlg.m_bAutomatic = 1;
        dlg.m_iTechnique = c.technique;
        dlg.m_fScanRate = c.rate;
        dlg.m_fSampleInterval = c.interval;
        HeadlessDialogHost h(dlg);
        h.Init();
        EXPECT_EQ(dlg.Ctl(201 + c.cutoff).check, 1) << c.technique << " " << c.rate;
        h.SelectRadio(201, 1 - c.cutoff);  // undone while automatic
        EXPECT_EQ(dlg.Ctl(201 + c.cutoff).check, 1);
        h.Press(IDOK);
        EXPECT_EQ(dlg.m_iCutoff, c.cutoff);
    }
    ScriptedUi ui;
    CFilter27 manual;
    HeadlessDialogHost h(manual);
    h.Init();
    EXPECT_EQ(manual.Ctl(201).check + manual.Ctl(202).check, 0);
    h.SelectRadio(201, 0);
    EXPECT_EQ(manual.m_iCutoff, 0);
    h.Click(450);  // automatic at 0.1 V/s, technique 0: 16 Hz
    EXPECT_EQ(manual.Ctl(202).check, 1);
    EXPECT_EQ(manual.m_iCutoff, 1);
}

}  // namespace
