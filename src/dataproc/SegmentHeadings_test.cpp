// A CV's result panel and its listing head a segment's results with "Segment k:" only where
// the segment has results to show: data processed into a curve without peaks (an integral,
// a derivative) shows no empty headings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "app/WordFields.h"
#include "datafile/FileCommands.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "testing/DocTestFixture.h"
#include "testing/FileBytes.h"

using namespace AppIds;

namespace {

constexpr int kSegmentPoints = 1000;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

class SegmentHeadingsTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        ResetViewGlobalsForTests();
        SetDefaultColors();
        SetDefaultFonts();
        g_bReportPeakPotential = g_bReportPeakCurrent = g_bReportPeakArea = 1;
        GraphPrefs().showResult = 1;
        g_bTextMemo = g_bTextParameters = 0;
        g_bTextNumericData = 0, g_bTextResults = 1;
        g_bTextSegmentSeparator = 0, g_bTextCvSelectedSegments = 0;
    }

    // A CV of `segments` sweeps between 0.5 and -0.5 V, the first going down. With `returns`
    // every sweep has a peak on a sloping background, cathodic (positive) going down, anodic
    // going up; without, only the first sweep has one and the rest carry a constant charging
    // current.
    CEcDoc& Cv(int segments, bool returns) {
        CEcDoc& d = NewDoc();
        EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = 0;
        const int n = segments * kSegmentPoints;
        s.PointCount = n;
        s.InitE = s.HighE = 0.5f;
        s.LowE = -0.5f;
        s.InitPN = 0;
        s.ScanRate = 0.1f;
        s.SampleInterval = 0.001f;
        Disp::Segments(s) = float(segments);
        Disp::FirstShownSegment(s) = 1, Disp::LastShownSegment(s) = segments;
        for (int i = 0; i < n; ++i) {
            const int k = i / kSegmentPoints, j = i % kSegmentPoints;
            const bool down = k % 2 == 0;
            const double E = down ? 0.5 - 0.001 * j : -0.5 + 0.001 * j;
            const double u = (E - (down ? -0.1 : 0.0)) / 0.03;
            const double charging = down ? 2e-8 : -2e-8;
            const double peak = returns || k == 0 ? (down ? 5e-6 : -4e-6) * std::exp(-u * u) : 0;
            d.NewStoredValues().x[i] = float(E);
            d.NewStoredValues().y[i] = float((returns ? 2e-7 * E : charging) + peak);
        }
        d.CopySetupToData();
        d.m_bAutoRange = 1;
        d.PrepareDisplayData();
        return d;
    }

    std::vector<std::string> Panel(CEcDoc& d) {
        CEcView view(d);
        RecordingDrawContext first(1000, 700), rec(1000, 700);
        view.OnDraw(first);
        view.OnDraw(rec);
        return rec.Texts();
    }
    std::vector<std::string> Listing(CEcDoc& d) {
        d.m_strTextPath = Home() + "/listing.txt";
        EXPECT_EQ(ListData(d, 1), 1);
        return Lines(FileText(d.m_strTextPath));
    }
};

// The segments headed in `texts`, in order; a heading followed by another heading or by
// nothing (an empty line ends the listing's block) counts as empty.
struct Headings {
    std::vector<int> segments;
    int empty = 0;
};
Headings HeadingsOf(const std::vector<std::string>& texts) {
    Headings h;
    for (size_t k = 0; k < texts.size(); ++k) {
        int segment = 0;
        char colon = 0;
        if (std::sscanf(texts[k].c_str(), "Segment %d%c", &segment, &colon) != 2 || colon != ':')
            continue;
        h.segments.push_back(segment);
        if (k + 1 == texts.size() || texts[k + 1].empty() || texts[k + 1].rfind("Segment ", 0) == 0)
            ++h.empty;
    }
    return h;
}

// Over raw, integrated and differentiated CVs of one to three segments, shown and listed: no
// heading stands over nothing, and the raw data head exactly the segments with a peak.
TEST_F(SegmentHeadingsTest, OnlySegmentsWithResultsAreHeaded) {
    struct Processing {
        const char* name;
        int id;  // 0: as measured
        const char* dialog;
        int keep;  // the result replaces the data
    };
    const Processing processings[] = {
        {"as measured", 0, "", 0},
        {"integral", ID_DATAPROC_INTEGRATION, "Integration", 0},
        {"integral kept", ID_DATAPROC_INTEGRATION, "Integration", 1},
        {"derivative", ID_DATAPROC_DERIVATIVES, "Derivative", 0},
        {"derivative kept", ID_DATAPROC_DERIVATIVES, "Derivative", 1},
    };
    for (bool returns : {true, false})
        for (int segments = 1; segments <= 3; ++segments)
            for (const Processing& p : processings) {
                SCOPED_TRACE(std::string(p.name) + ", " + std::to_string(segments) + " segments" +
                             (returns ? ", a peak in every sweep" : ", a peak in the first sweep"));
                CEcDoc& d = Cv(segments, returns);
                if (p.id) {
                    ui->QueueDialog(p.dialog, [&p](HeadlessDialogHost& h) {
                        h.SetCheck(172, p.keep);
                        h.Press(IDOK);
                    });
                    ASSERT_TRUE(d.Commands().Invoke(p.id));
                }
                const Headings panel = HeadingsOf(Panel(d));
                const Headings listed = HeadingsOf(Listing(d));
                EXPECT_EQ(panel.empty, 0);
                EXPECT_EQ(listed.empty, 0);
                if (p.id == 0) {
                    std::vector<int> peaked{1};
                    for (int k = 2; returns && k <= segments; ++k) peaked.push_back(k);
                    EXPECT_EQ(panel.segments, peaked);
                    EXPECT_EQ(listed.segments, peaked);
                }
            }
}

// With no peak value chosen for the report there is nothing to head.
TEST_F(SegmentHeadingsTest, NothingReportedHeadsNoSegment) {
    CEcDoc& d = Cv(3, true);
    ASSERT_EQ(HeadingsOf(Panel(d)).segments.size(), 3u);
    ASSERT_EQ(HeadingsOf(Listing(d)).segments.size(), 3u);
    g_bReportPeakPotential = g_bReportPeakCurrent = g_bReportPeakArea = 0;
    g_bReportHalfPeakPotential = 0;
    EXPECT_TRUE(HeadingsOf(Panel(d)).segments.empty());
    EXPECT_TRUE(HeadingsOf(Listing(d)).segments.empty());
}

}  // namespace
