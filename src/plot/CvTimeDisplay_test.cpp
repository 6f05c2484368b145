// Graph Options' CV Time Display with the document's CV shown alone, with further CV files
// overlaid and in parallel panels: every frame's X title names the quantity its curve is drawn
// against, and its labels are of that quantity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "catalogue/TechniqueId.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "testing/ShownDocFixture.h"
#include "testing/plot/MapRecordReader.h"
#include "datafile/FileCommands.h"

namespace {

using Kind = RecordingDrawContext::Kind;

// The forms a CV's data are shown in: its current, the second working electrode's current,
// the auxiliary voltage. Each keeps the potential, or the time, as X.
enum class Form { Current, SecondCurrent, Voltage };
const char* NameOf(Form f) {
    return f == Form::Current ? "current" : f == Form::SecondCurrent ? "second current" : "voltage";
}

// A two-sweep CV of 400 points from 0.5 V to -0.5 V and back at 0.1 V/s (20 s in all), in `form`.
CDataFile Cv(float e0, Form form) {
    constexpr long n = 400;
    CDataFile f;
    EcParamBlock& d = f.m_data;
    d.TechniqueId = TechniqueId::Cv;
    d.SetWholeCurve(int32_t(n));
    d.HighE = 0.5f, d.LowE = -0.5f, d.InitE = 0.5f;
    d.ScanRate = 0.1f, d.SampleInterval = d.IncrE = 2.0f / float(n);
    Disp::Segments(d) = 2;
    Disp::FirstShownSegment(d) = 1, Disp::LastShownSegment(d) = 2;
    d.Sensitivity = 1e-5f, Disp::Intensity(d) = 1;
    Disp::SecondChannel(d) = form == Form::SecondCurrent;
    Disp::AuxSignalRecording(d) = form == Form::Voltage;
    Disp::DataChoice(d) = form == Form::Current ? 0 : 1;
    f.m_strTechShortName = "CV";
    f.m_strTechLongName = "Cyclic Voltammetry";
    const int signals = form == Form::Current ? 1 : 2;
    for (int k = 0; k < signals; ++k) {
        for (long i = 0; i < n; ++i) {
            const long j = i < n / 2 ? i : n - i;
            const float x = 0.5f - d.SampleInterval * float(j);
            f.m_rawX.push_back(x);
            f.m_rawY.push_back(float(k + 1) * 1e-6f / (1.0f + std::exp(38.9f * (x - e0))));
        }
    }
    return f;
}

// A frame's X title and its labels, left to right.
struct XAxis {
    std::string title;
    std::vector<double> labels;
};

bool Number(const std::string& t, double& v) {
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return !t.empty() && end == t.c_str() + t.size();
}

// The X axis drawn between device columns [from, to): the labels are the one row of numbers.
XAxis XAxisIn(const std::vector<RecordingDrawContext::Primitive>& page, int from, int to) {
    XAxis a;
    std::map<int, std::vector<std::pair<int, double>>> rows;
    for (const auto& p : page) {
        if (p.kind != Kind::Text || p.device.empty()) continue;
        const int x = p.device[0].x;
        if (x < from || x >= to || p.font.escapement != 0) continue;
        double v = 0;
        if (p.text == "Time / sec" || p.text == "Potential / V") a.title = p.text;
        else if (Number(p.text, v)) rows[p.device[0].y].push_back({x, v});
    }
    for (auto& [y, row] : rows) {
        if (row.size() < 3 || row.size() <= a.labels.size()) continue;
        std::sort(row.begin(), row.end());
        a.labels.clear();
        for (const auto& [x, v] : row) a.labels.push_back(v);
    }
    return a;
}

// The title names what the labels count: 20 s of the run, left to right; or the potentials
// from 0.5 V to -0.5 V, positive to the left.
void ExpectTitledAsDrawn(const XAxis& a, bool time) {
    ASSERT_GE(a.labels.size(), 3u) << a.title;
    EXPECT_EQ(a.title, time ? "Time / sec" : "Potential / V");
    if (time) {
        EXPECT_LT(a.labels.front(), a.labels.back());
        EXPECT_GE(a.labels.back(), 15.0);
    } else {
        EXPECT_GT(a.labels.front(), a.labels.back());
        for (double v : a.labels) EXPECT_LE(std::fabs(v), 0.6) << v;
    }
}

class CvTimeDisplay : public PlotDocFixture {
protected:
    void SetUp() override {
        PlotDocFixture::SetUp();
        SetRecordReader(&reader);
        GraphPrefs().showResult = GraphPrefs().showHeader = 1;
        timeDisplay = GraphPrefs().cvTimeDisplay;
    }
    void TearDown() override {
        GraphPrefs().cvTimeDisplay = timeDisplay;
        SetRecordReader(nullptr);
        PlotDocFixture::TearDown();
    }
    // The document's own CV in `form`, shown in plot mode `mode` with a.bin as the further file.
    CEcDoc& CvDoc(Form form, int mode) {
        reader.files["/data/a.bin"] = Cv(-0.1f, form);
        CEcDoc& d = NewDoc();
        const CDataFile own = Cv(0.1f, form);
        for (EcParamBlock* b :
             {&d.NextRunParams(SetupWriter::TestBed), &d.DataSetParams(DataSetWriter::TestBed)})
            *b = own.m_data;
        const DocDataSet::StoredValues stored = d.NewStoredValues();
        for (size_t i = 0; i < own.m_rawX.size(); ++i) {
            stored.x[i] = own.m_rawX[i];
            stored.y[i] = own.m_rawY[i];
        }
        d.m_strTechShortName = own.m_strTechShortName;
        d.m_strTechLongName = own.m_strTechLongName;
        d.m_strDataName = "own data";
        d.m_nDisplayMode = mode;
        if (mode != 0) {
            d.m_strSeriesList = d.m_strSeriesRest = "/data/a.bin";
            d.m_nSeriesFiles = 1;
        }
        d.PrepareDisplayData();
        d.m_bAutoRange = 1;
        return d;
    }
    std::vector<RecordingDrawContext::Primitive> Paint(CEcDoc& d) {
        CEcView view(d);
        RecordingDrawContext first(1000, 700), rec(1000, 700);
        view.OnDraw(first);  // a new view's first paint lays the window out
        view.OnDraw(rec);
        return rec.Primitives();
    }
    static bool Has(const std::vector<RecordingDrawContext::Primitive>& page, const std::string& text) {
        return std::any_of(page.begin(), page.end(),
                           [&](const auto& p) { return p.kind == Kind::Text && p.text == text; });
    }
    // The texts drawn, in order, joined: a legend text too long for its room goes on in the
    // next line.
    static bool Says(const std::vector<RecordingDrawContext::Primitive>& page, const std::string& text) {
        std::string written;
        for (const auto& p : page)
            if (p.kind == Kind::Text) written += p.text;
        return written.find(text) != std::string::npos;
    }
    MapReader reader;
    int timeDisplay = 0;
};

// The document's own sweep is put on a time axis, a further file's keeps its potentials (its
// derivation has no time display): each frame is titled, and runs, as what it draws. An
// overlaid file drawn against other quantities than the frame's is left out and named.
TEST_F(CvTimeDisplay, EveryFrameIsTitledAsWhatItDraws) {
    for (Form form : {Form::Current, Form::SecondCurrent, Form::Voltage}) {
        for (int time : {0, 1}) {
            GraphPrefs().cvTimeDisplay = time;
            for (int mode : {0, 1, 2}) {
                SCOPED_TRACE(std::string(NameOf(form)) + (time ? ", time display" : ", potential") +
                             (mode == 0 ? ", present" : mode == 1 ? ", overlay" : ", parallel"));
                CEcDoc& d = CvDoc(form, mode);
                const auto page = Paint(d);
                if (mode == 2) {
                    ExpectTitledAsDrawn(XAxisIn(page, 0, 500), time);
                    ExpectTitledAsDrawn(XAxisIn(page, 500, 1000), false);
                    EXPECT_TRUE(Has(page, "a.bin"));
                    continue;
                }
                ExpectTitledAsDrawn(XAxisIn(page, 0, 1000), time);
                if (mode == 1) {
                    EXPECT_EQ(Has(page, "a.bin"), !time);
                    EXPECT_EQ(Says(page, "a.bin: not drawn, Potential / V"), time == 1);
                }
            }
        }
    }
}

// File/Print Multiple Files prints each file as its record derives it: against its potentials.
TEST_F(CvTimeDisplay, APrintedFileIsTitledAsWhatItDraws) {
    for (Form form : {Form::Current, Form::SecondCurrent, Form::Voltage}) {
        SCOPED_TRACE(NameOf(form));
        CEcDoc& own = CvDoc(form, 0);
        own.m_nSaveMode = 1;
        own.m_strSavePath = Home() + "/cv.bin";
        ASSERT_EQ(SaveDataAs(own), 1);
        SetRecordReader(nullptr);  // the file as saved
        for (int time : {0, 1}) {
            GraphPrefs().cvTimeDisplay = time;
            ui->printedPages.clear();
            ui->QueueFileOpen(FileAnswer{true, {own.m_strSavePath}, 1});
            ASSERT_TRUE(NewDoc().Commands().Invoke(AppIds::ID_FILE_PRINTMULTIPLEFILES));
            ASSERT_EQ(ui->printedPages.size(), 1u);
            ExpectTitledAsDrawn(XAxisIn(ui->printedPages[0]->Primitives(), 0, 1 << 30), false);
        }
        SetRecordReader(&reader);
    }
}

}  // namespace
