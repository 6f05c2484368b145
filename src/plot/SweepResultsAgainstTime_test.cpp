// A CV's peak results are the data's whatever axis shows them: with CV Time Display the panel,
// the printed page and the listing give the same heights and areas as against potential, and
// a position named and united as what the axis shows.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "datafile/FileCommands.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "testing/ShownDocFixture.h"

namespace {

using Kind = RecordingDrawContext::Kind;

// Independent figures of the fixture's peaks: Gaussian peaks of height h and width w over a
// linear background, at 0.1 V/s with 1 mV between points.
constexpr double kScanRate = 0.1, kInterval = 0.001, kWidth = 0.03;
constexpr double kCathodicHeight = 5e-6, kAnodicHeight = 4e-6;
// The time of point i on the time axis: one sample time for the first point.
double TimeOf(long i) { return kInterval / kScanRate * double(i + 1); }

double Gauss(double e, double centre, double height) {
    const double u = (e - centre) / kWidth;
    return height * std::exp(-u * u);
}

// The figure after `prefix` in a result line, and the unit after it.
struct Figure {
    double value = 0;
    std::string unit;
};
Figure FigureOf(const std::string& line, size_t prefix) {
    Figure f;
    size_t used = 0;
    f.value = std::stod(line.substr(prefix), &used);
    f.unit = line.substr(prefix + used);
    return f;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
        out.push_back(l);
    }
    return out;
}

// The result lines of one output: segment headings, positions, heights and areas.
std::vector<std::string> ResultLines(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& t : texts)
        for (const char* p : {"Segment ", "Ep = ", "tp = ", "ip = ", "Ap = ", "Eh = "})
            if (t.rfind(p, 0) == 0 && (p[0] != 'S' || (t.size() > 8 && std::isdigit(t[8]))))
                out.push_back(t);
    return out;
}

class SweepResultsAgainstTime : public PlotDocFixture {
protected:
    void SetUp() override {
        PlotDocFixture::SetUp();
        GraphPrefs().showParams = GraphPrefs().showHeader = 0;
        GraphPrefs().showResult = GraphPrefs().showBaseline = 1;
        g_bReportPeakPotential = g_bReportPeakCurrent = g_bReportPeakArea = 1;
        g_bReportHalfPeakPotential = 0;
        g_bTextResults = 1, g_bTextNumericData = 0;
        timeDisplay = GraphPrefs().cvTimeDisplay;
    }
    void TearDown() override {
        GraphPrefs().cvTimeDisplay = timeDisplay;
        PlotDocFixture::TearDown();
    }
    // Three 1000-point segments from 0.5 V down to -0.5 V and back: a cathodic peak at -0.1 V
    // on the falling segments, an anodic one at 0.0 V on the rising one.
    CEcDoc& Cv(float area) {
        CEcDoc& d = NewDoc();
        constexpr long n = 3000;
        for (EcParamBlock* b :
             {&d.NextRunParams(SetupWriter::TestBed), &d.DataSetParams(DataSetWriter::TestBed)}) {
            b->TechniqueId = 0;
            b->SetWholeCurve(int32_t(n));
            b->InitE = 0.5f, b->HighE = 0.5f, b->LowE = -0.5f, b->InitPN = 0;
            b->SampleInterval = float(kInterval), b->ScanRate = float(kScanRate);
            Disp::Segments(*b) = 3;
            Disp::FirstShownSegment(*b) = 1, Disp::LastShownSegment(*b) = 3, b->PeakShape = 0;
            b->Sensitivity = 1e-5f;
            b->CurrentDensity = area > 0 ? 1 : 0;
            Disp::ElectrodeArea(*b) = area > 0 ? area : 1;
        }
        const DocDataSet::StoredValues stored = d.NewStoredValues();
        for (long i = 0; i < n; ++i) {
            const long k = i % 1000;
            const bool falling = (i / 1000) % 2 == 0;
            const double e = falling ? 0.5 - kInterval * double(k) : -0.5 + kInterval * double(k);
            stored.x[i] = float(e);
            stored.y[i] = float(falling ? 2e-7 * e + Gauss(e, -0.1, kCathodicHeight)
                                        : 2e-7 * e - Gauss(e, 0.0, kAnodicHeight));
        }
        d.m_strTechShortName = d.m_strDataTechShortName = "CV";
        d.m_strDataName = "cv";
        d.m_bAutoRange = 1;
        d.CopySetupToData();  // the data's own parameters, which the listing lists
        d.PrepareDisplayData();
        return d;
    }
    int timeDisplay = 0;
};

enum class Output { Panel, Print, Listing };
const char* NameOf(Output o) {
    return o == Output::Panel ? "panel" : o == Output::Print ? "print" : "listing";
}

// The texts of one output of `d`; the panel is painted twice, so its kept search is read too.
std::vector<std::string> Texts(CEcDoc& d, Output o, bool zoomed, const std::string& home) {
    if (o == Output::Listing) {
        d.m_strTextPath = home + "/listed.txt";
        if (ListData(d, 1) != 1) return {};
        std::ifstream in(d.m_strTextPath, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return Lines(s.str());
    }
    CEcView view(d);
    RecordingDrawContext first(1000, 700);
    view.OnDraw(first);  // lays the window out and finds the full range
    if (zoomed) {
        // The middle of the drawn X range: the first cathodic peak is inside, the others out.
        const float lo = view.m_fXMin, hi = view.m_fXMax;
        d.m_bZoomed = 1;
        view.m_fXMin = lo + 0.1f * (hi - lo), view.m_fXMax = lo + 0.45f * (hi - lo);
    }
    RecordingDrawContext rec(1000, 700, o == Output::Print);
    if (o == Output::Print) {
        view.PrintOnto(rec);
    } else {
        view.OnDraw(rec);
        rec.Clear();
        view.OnDraw(rec);
    }
    return rec.Texts();
}

// Time display x per area x X inverted x zoomed x panel, print and listing: the heights and
// areas are those found against potential, which match the peaks' own; the position is a
// potential in volts, or on a time axis the peak's time in seconds.
TEST_F(SweepResultsAgainstTime, HeightsAndAreasAreTheDatasAndPositionsAreWhatTheAxisShows) {
    const double peakSum = std::sqrt(std::acos(-1.0)) * kWidth / kScanRate;  // charge per amp
    for (float area : {0.0f, 0.25f}) {
        const double per = area > 0 ? 1.0 / area : 1.0;
        const std::string unitArea = area > 0 ? "/cm^2" : "";
        // Segment 1: cathodic at point 600; 2: anodic at 1500; 3: cathodic at 2600.
        const struct {
            long index;
            double potential, height;
        } peaks[3] = {{600, -0.1, kCathodicHeight}, {1500, 0.0, -kAnodicHeight},
                      {2600, -0.1, kCathodicHeight}};
        for (Output out : {Output::Panel, Output::Print, Output::Listing}) {
            std::vector<std::string> reference;
            for (int time : {0, 1}) {
                for (int inverted : {0, 1}) {
                    for (int zoomed : {0, 1}) {
                        if (out == Output::Listing && zoomed) continue;  // the listing has no zoom
                        SCOPED_TRACE(std::string(NameOf(out)) + (time ? ", time" : ", potential") +
                                     (area > 0 ? ", per area" : "") +
                                     (inverted ? ", X inverted" : "") + (zoomed ? ", zoomed" : ""));
                        GraphPrefs().cvTimeDisplay = time;
                        CEcDoc& d = Cv(area);
                        d.m_graphView.xReversed = inverted;
                        const std::vector<std::string> lines =
                            ResultLines(Texts(d, out, zoomed, Home()));
                        // The listing lists the stored potentials: its positions stay potentials.
                        const bool byTime = time && out != Output::Listing;
                        std::vector<std::string> amounts;
                        int segment = 0, positions = 0;
                        for (const std::string& l : lines) {
                            if (l.rfind("Segment ", 0) == 0) {
                                segment = std::stoi(l.substr(8));
                                continue;
                            }
                            ASSERT_GE(segment, 1) << l;
                            ASSERT_LE(segment, 3) << l;
                            const auto& peak = peaks[segment - 1];
                            if (l.rfind("ip = ", 0) == 0 || l.rfind("Ap = ", 0) == 0) {
                                amounts.push_back(l);
                                const Figure f = FigureOf(l, 5);
                                const bool height = l[0] == 'i';
                                const double want = peak.height * per * (height ? 1 : peakSum);
                                EXPECT_NEAR(f.value, want, 0.03 * std::fabs(want)) << l;
                                EXPECT_EQ(f.unit, (height ? "A" : "C") + unitArea) << l;
                                continue;
                            }
                            if (l.rfind("Eh = ", 0) == 0) continue;
                            ++positions;
                            const Figure f = FigureOf(l, 5);
                            if (byTime) {
                                EXPECT_EQ(l.substr(0, 5), "tp = ") << l;
                                EXPECT_EQ(f.unit, "s") << l;
                                EXPECT_NEAR(f.value, TimeOf(peak.index), 0.02) << l;
                            } else {
                                EXPECT_EQ(l.substr(0, 5), "Ep = ") << l;
                                EXPECT_EQ(f.unit, "V") << l;
                                EXPECT_NEAR(f.value, peak.potential, 0.002) << l;
                            }
                        }
                        EXPECT_EQ(positions, 3);

                        if (reference.empty()) reference = amounts;
                        else EXPECT_EQ(amounts, reference);
                    }
                }
            }
        }
    }
}

// The peak's markers stand where the curve is drawn: against time, the drop from each peak
// meets the drawn curve at the peak, not at a potential read as seconds.
TEST_F(SweepResultsAgainstTime, MarkersStandOnTheDrawnPeaks) {
    for (int time : {0, 1}) {
        SCOPED_TRACE(time ? "time" : "potential");
        GraphPrefs().cvTimeDisplay = time;
        CEcDoc& d = Cv(0);
        CEcView view(d);
        RecordingDrawContext first(1000, 700), rec(1000, 700);
        view.OnDraw(first);
        view.OnDraw(rec);
        std::vector<POINT> curve;
        std::vector<std::pair<POINT, POINT>> drops;
        for (const auto& p : rec.Primitives()) {
            if (p.device.size() < 2) continue;
            if (p.kind == Kind::Line && p.rop2 == R2_NOT) {
                // The inverted lines are the baselines and drops; a drop is vertical.
                if (p.device[0].x == p.device[1].x) drops.push_back({p.device[0], p.device[1]});
            } else if (p.kind == Kind::Polyline || p.kind == Kind::Line) {
                curve.insert(curve.end(), p.device.begin(), p.device.end());
            }
        }
        ASSERT_EQ(drops.size(), 3u);
        for (const auto& [a, b] : drops) {
            bool meets = false;
            for (const POINT& c : curve)
                for (const POINT& end : {a, b})
                    meets = meets || (std::abs(c.x - end.x) <= 2 && std::abs(c.y - end.y) <= 3);
            EXPECT_TRUE(meets) << a.x << "," << a.y << " - " << b.x << "," << b.y;
        }
    }
}

}  // namespace
