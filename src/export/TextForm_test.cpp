// The Text File Format dialog and the report window.
#include "export/TextForm.h"

#include <gtest/gtest.h>

#include "export/ExportTable.h"
#include "export/ListRep.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"

using namespace ExportIds;

namespace {
// The settings of a first start, as the caller copies them in.
void FirstStart(CTextForm& f) {
    f.m_bMemo = f.m_bParams = f.m_bResults = f.m_bNumData = 1;
    f.m_iSeparator = 0, f.m_nSigFigs = 4, f.m_iTextInt = 1, f.m_iSegFrom = 1, f.m_iSegTo = 1;
    f.m_fSegments = 6;
}
}  // namespace

TEST(TextForm, FirstStartShowsTheDefaultsAndTheSegmentCount) {
    ScriptedUi ui;
    CTextForm f;
    FirstStart(f);
    HeadlessDialogHost host(f);
    host.Init();
    for (int id : {IDC_MEMO, IDC_PARAMETERS, IDC_RESULTS, IDC_NUMERIC_DATA})
        EXPECT_EQ(f.IsDlgButtonChecked(id), 1) << id;
    EXPECT_EQ(f.GetCurSel(IDC_SEP_COMMA), 0);
    EXPECT_EQ(f.GetDlgItemText(IDC_SIG_FIGURES), "4");
    EXPECT_EQ(f.GetDlgItemText(IDC_POINT_INTERVAL), "1");
    EXPECT_EQ(f.GetDlgItemText(IDC_SEG_FROM), "1");
    EXPECT_EQ(f.GetDlgItemText(IDC_SEG_TO), "6");
}

TEST(TextForm, OutOfRangeValuesKeepItOpen) {
    const struct {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {IDC_SIG_FIGURES, "11", "Enter an integer between 3 and 10."},
        {IDC_POINT_INTERVAL, "0", "Enter an integer between 1 and 10000."},
        {IDC_COMPARE, "501", "Enter an integer between 0 and 500."},
    };
    for (const auto& c : cases) {
        ScriptedUi ui;
        CTextForm f;
        FirstStart(f);
        HeadlessDialogHost host(f);
        host.Init();
        host.SetText(c.id, c.text);
        host.Press(IDOK);
        EXPECT_FALSE(host.Ended()) << c.id;
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
    }
}

// "CV Selected Segments": switched off, From and To return to 1 and the segment count, and
// every control shows its member again (typed values are lost).
TEST(TextForm, CvSelectedSegmentsResetsTheRange) {
    ScriptedUi ui;
    CTextForm f;
    FirstStart(f);
    f.m_bCvSelected = 1, f.m_iSegFrom = 2, f.m_iSegTo = 3;
    HeadlessDialogHost host(f);
    host.Init();
    EXPECT_EQ(f.GetDlgItemText(IDC_SEG_FROM), "2");
    host.SetText(IDC_SIG_FIGURES, "7");
    host.SetCheck(IDC_CV_SELECTED, 0);
    EXPECT_EQ(f.m_bCvSelected, 0);
    EXPECT_EQ(f.GetDlgItemText(IDC_SEG_FROM), "1");
    EXPECT_EQ(f.GetDlgItemText(IDC_SEG_TO), "6");
    EXPECT_EQ(f.GetDlgItemText(IDC_SIG_FIGURES), "4");
    host.Press(IDOK);
    EXPECT_TRUE(host.Ended());
    EXPECT_EQ(f.m_iSegTo, 6);
}

// A segment count that tells no segments leaves every segment in the range, and a range the
// dialog's own OK takes.
TEST(TextForm, ACountBelowOneKeepsEverySegment) {
    for (const float segments : {-1.0f, 0.0f, 0.5f}) {
        ScriptedUi ui;
        CTextForm f;
        FirstStart(f);
        f.m_fSegments = segments;
        HeadlessDialogHost host(f);
        host.Init();
        EXPECT_EQ(f.GetDlgItemText(IDC_SEG_FROM), "1") << segments;
        EXPECT_EQ(f.GetDlgItemText(IDC_SEG_TO), "1000000") << segments;
        host.Press(IDOK);
        EXPECT_TRUE(host.Ended()) << segments;
        EXPECT_TRUE(ui.boxes.empty()) << segments;
    }
}

TEST(ListRep, BareLineFeedsBecomeLines) {
    ScriptedUi ui;
    CListRep r;
    r.m_strReport = "Report\nline 2\n";
    HeadlessDialogHost host(r);
    host.Init();
    EXPECT_EQ(r.GetDlgItemText(IDC_LISTING), "Report\r\nline 2\r\n");
    EXPECT_EQ(r.Caption(), "Analytical Report");
}
