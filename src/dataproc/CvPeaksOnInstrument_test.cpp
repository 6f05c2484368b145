// The peaks a CV lists, on runs of the software instrument's reversible couple one after
// another as a user makes them: each segment lists the couple's one peak, in the listing and
// on the results panel, whatever the scan rate and however many segments. A run that starts
// where the last one left the electrode begins with readings that repeat for tens of
// millivolts (a current below the converter's step): no peak is taken from them.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "datafile/FileCommands.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "testing/run/DocOnInstrument.h"

namespace {

constexpr double kE0 = 0.12;  // V

// A listed peak: its segment, position and height.
struct Listed {
    int segment = 0;
    double e = 0, ip = 0;
};

// The peaks of result lines: "Segment k:" headings, then "Ep = ...V" and "ip = ...A" pairs.
std::vector<Listed> PeaksOf(const std::vector<std::string>& lines) {
    std::vector<Listed> out;
    int segment = 0;
    for (std::string l : lines) {
        while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
        if (l.rfind("Segment ", 0) == 0 && l.size() > 8 && std::isdigit(static_cast<unsigned char>(l[8])))
            segment = std::stoi(l.substr(8));
        else if (l.rfind("Ep = ", 0) == 0)
            out.push_back({segment, std::stod(l.substr(5)), 0});
        else if (l.rfind("ip = ", 0) == 0 && !out.empty())
            out.back().ip = std::stod(l.substr(5));
    }
    return out;
}

class CvPeaksOnInstrument : public DocOnInstrument {
protected:
    CvPeaksOnInstrument() : DocOnInstrument(false) {}
    void SetUp() override {
        DocOnInstrument::SetUp();
        if (IsSkipped()) return;
        Connect();
        ResetViewGlobalsForTests();
        GraphPrefs().showParams = GraphPrefs().showHeader = 0;
        GraphPrefs().showResult = 1;
        g_bReportPeakArea = g_bReportHalfPeakPotential = 0;
        g_bReportPeakPotential = g_bReportPeakCurrent = 1;
        g_bTextResults = 1, g_bTextNumericData = 0;
    }

    std::vector<std::string> Listing() {
        doc->m_strTextPath = Home() + "/listed.txt";
        if (ListData(*doc, 1) != 1) return {};
        std::ifstream in(doc->m_strTextPath, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    std::vector<std::string> Panel() {
        CEcView view(*doc);
        RecordingDrawContext rec(1600, 1400);
        view.OnDraw(rec);
        return rec.Texts();
    }
};

// Scan rates 0.01 to 10 V/s x 1, 2 and 6 segments, each run after the one before on the same
// cell (from 0.5 V, 1 mV steps, a quiet second, 1 mA/V): one peak per segment, cathodic on the
// odd segments and anodic on the even, near E0' -+ 28.5 mV, in the listing and on the panel.
TEST_F(CvPeaksOnInstrument, EachSegmentListsTheCouplesOnePeak) {
    emu::CellParams p;
    p.oxidised = 2e-6;
    p.diffusion = 8e-6;
    p.formalPotential = kE0;
    cell->SelectModel(7, p, double(inst->Now()) / 1e6);
    for (float rate : {0.01f, 0.1f, 1.0f, 5.0f, 10.0f, 5.0f, 2.0f})
        for (int segments : {1, 2, 6}) {
            SCOPED_TRACE(testing::Message() << rate << " V/s, " << segments << " segments");
            EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
            SetCvFromOxidised(s, -0.3f, segments, rate);
            s.Sensitivity = 1e-3f, s.SensitivityIndex = 2;
            s.InitE = s.HighE = 0.5f;
            s.QuietTime = 1;
            Disp::FirstShownSegment(s) = 1, Disp::LastShownSegment(s) = segments;
            doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
            PumpMessages();
            ASSERT_EQ(doc->m_bRunFailed, 0);
            ASSERT_EQ(doc->m_setup.PointCount, 800 * segments);
            for (const char* where : {"listing", "panel"}) {
                SCOPED_TRACE(where);
                const std::vector<std::string> lines =
                    std::string(where) == "listing" ? Listing() : Panel();
                const std::vector<Listed> peaks = PeaksOf(lines);
                std::string shown;
                for (const std::string& l : lines) shown += l + "\n";
                ASSERT_EQ(peaks.size(), size_t(segments)) << shown;
                for (int k = 0; k < segments; ++k) {
                    const Listed& q = peaks[size_t(k)];
                    const bool cathodic = k % 2 == 0;
                    EXPECT_EQ(q.segment, k + 1);
                    EXPECT_NEAR(q.e, cathodic ? kE0 - 0.0285 : kE0 + 0.0285, 0.012) << "segment " << k + 1;
                    EXPECT_EQ(q.ip > 0, cathodic) << "segment " << k + 1 << ": " << q.ip;
                }
            }
        }
}

}  // namespace
