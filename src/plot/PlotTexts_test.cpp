// The texts around a plot: number formats, plot messages, parameter printers, header and
// parameter column, processing history, result notes and the result panel. Whole columns
// are compared with text dumps under testdata/golden/texts/ (QEL_UPDATE_GOLDEN=1 rewrites).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <fstream>
#include <sstream>

#include "testing/ShownDocFixture.h"
#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "app/NoteMarks.h"
#include "datafile/DataRecord.h"
#include "platform/TextFormat.h"
#include "cvsim/CvFitEngine.h"
#include "app/AppIds.h"
#include "platform/HeadlessDialogHost.h"
#include "plot/EcView.h"
#include "plot/PanelSearchCache.h"
#include "plot/PlotScenes.h"
#include "plot/ViewPaint.h"
#include "plot/ViewTexts.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ViewSurface.h"
#include "testing/GoldenText.h"
#include "testing/ProgramParts.h"

using Kind = RecordingDrawContext::Kind;

namespace {

// Each cut drops one path part: the file name, then plot, then src. What is left is the source
// root; the closing slash lets a file name be appended directly.
std::string GoldenFolder() {
    std::string here = QEL_SOURCE_DIR "/src/plot/PlotTexts_test.cpp";  // .../src/plot/PlotTexts_test.cpp
    here = here.substr(0, here.rfind('/'));
    here = here.substr(0, here.rfind('/'));
    here = here.substr(0, here.rfind('/'));
    return here + "/testdata/golden/texts/";
}

// One line per text: the text, its logical position, alignment, font and colour.
std::string DumpTexts(const RecordingDrawContext& rec) {
    // Lists the texts in the order they were drawn, so a golden file also fixes the drawing order,
    // not just the wording. Lines, fills and other primitives are passed over.
    std::ostringstream out;
    for (const auto& p : rec.Primitives()) {
        if (p.kind != Kind::Text) continue;
        // Holds only the numbers and the font name. The text itself is streamed separately, so a
        // long title is not cut, while snprintf shortens an overlong font name instead of writing
        // past the buffer.
        char line[160];
        std::snprintf(line, sizeof line, " | x %d y %d align %d | %s %d esc %d w %d | #%06X\n",
                      p.logical[0].x, p.logical[0].y, p.textAlign, p.font.faceName.c_str(),
                      p.font.height, p.font.escapement, p.font.weight, unsigned(p.textColor));
        out << '"' << p.text << '"' << line;
    }
    return out.str();
}

// file is a bare name inside the golden folder.
void CompareGolden(const std::string& file, const std::string& text) {
    CompareWithGolden(GoldenFolder() + file, text);
}

// Compares whole texts: "Slp = 0" does not match "Slp = 0.5", and a trailing space counts.
bool Has(const std::vector<std::string>& texts, const std::string& t) {
    for (const auto& s : texts)
        if (s == t) return true;
    return false;
}

// Looks only at the start of each text, for lines whose value is not worth fixing in the test.
// With EXPECT_FALSE it shows that no line of that kind was written at all.
bool HasPrefix(const std::vector<std::string>& texts, const std::string& prefix) {
    for (const auto& s : texts)
        if (s.rfind(prefix, 0) == 0) return true;
    return false;
}

// A peak of the given height at centre that falls to 1/e of it one width away; a negative height
// is got by subtracting it. width must not be 0.
double Gauss(double x, double centre, double height, double width) {
    const double u = (x - centre) / width;
    return height * std::exp(-u * u);
}

}  // namespace

// Gives each test a new document and a view on it. A test describes the run with Technique,
// supplies the curve with Points, and then either paints the whole page with Paint or calls one
// text pass of the view on the recorder from Column. The view keeps the line position between
// passes, so a test can read from m_fLineIndex how far the column advanced.
class PlotTextsTest : public PlotDocFixture {
protected:
    // The base sets up first, since NewDoc belongs to it. The three screen options start off, so a
    // test sees only the texts it asks for; the print options are left to the tests that need
    // them.
    void SetUp() override {
        PlotDocFixture::SetUp();
        doc = &NewDoc();
        view = std::make_unique<CEcView>(*doc);
        GraphPrefs().showParams = GraphPrefs().showResult = GraphPrefs().showBaseline = 0;
    }
    // The view refers to the document, so it goes before the base fixture clears up.
    void TearDown() override {
        view.reset();
        PlotDocFixture::TearDown();
    }
    // Both sets of technique `id` with n points, dated 5 June 2010 13:05:09.
    void Technique(int id, long n) {
        // Both parameter sets get the same values because the text passes read some from the setup
        // set and some from the data set. The shown range is the whole curve, 0 to n. The short
        // name stays "CV" whatever the id; a test that looks at the name sets it itself.
        for (EcParamBlock* b : {&doc->NextRunParams(SetupWriter::TestBed),
                                &doc->DataSetParams(DataSetWriter::TestBed)}) {
            b->TechniqueId = id;
            b->PointCount = int32_t(n);
            Disp::FirstShownPoint(*b) = 0;
            Disp::ShownEnd(*b) = int32_t(n);
            b->DateTime1 = 2010, b->DateTime2 = 6, b->DateTime3 = 5;
            b->DateTime4 = 13, b->DateTime5 = 5, b->DateTime6 = 9;
        }
        doc->m_strTechShortName = doc->m_strDataTechShortName = "CV";
        doc->m_strDataName = "cv-sample";
        doc->m_bAutoRange = 1;
    }
    // Acquisition points copied into the display arrays as they are.
    void Points(long n, const std::function<void(long, float&, float&)>& f) {
        // Writes no point count and checks no bound: n must fit the document's capacity, and a
        // test that changes the number of points also sets PointCount. A test that needs values
        // derived from the stored ones calls PrepareDisplayData afterwards.
        const DocDataSet::StoredValues stored = doc->NewStoredValues();
        for (long i = 0; i < n; ++i) {
            f(i, stored.x[i], stored.y[i]);
            doc->m_pDataX[i] = stored.x[i];
            doc->m_pDataY[i] = stored.y[i];
        }
    }
    // Every call paints on a new recorder, so its texts are those of this one paint. The printer
    // flag picks the recorder's kind as well as the view's entry point.
    std::unique_ptr<RecordingDrawContext> Paint(bool printer = false) {
        auto rec = std::make_unique<RecordingDrawContext>(1000, 700, printer);
        if (printer) view->PrintOnto(*rec);
        else view->OnDraw(*rec);
        return rec;
    }
    // The column as the paint leaves it for the text passes: line height 100, index 0.
    std::unique_ptr<RecordingDrawContext> Column() {
        auto rec = std::make_unique<RecordingDrawContext>(1000, 700);
        // At this height a line stands at y = 9500 - 100 * index, so the second line is at 9400.
        // Resetting the index matters, since the view would otherwise go on below the previous
        // pass.
        view->m_nLineHeight = 100;
        view->m_fLineIndex = 0;
        return rec;
    }
    // A CV of three 1000-point segments from 0.5 V down to -0.5 V and back: a cathodic
    // peak at -0.1 V on the falling segments, an anodic one at 0.0 V on the rising one.
    void ThreeSegmentCv() {
        // 3000 points match three segments of 1 V / 0.001 V = 1000 points each.
        Technique(0, 3000);
        for (EcParamBlock* b : {&doc->NextRunParams(SetupWriter::TestBed),
                                &doc->DataSetParams(DataSetWriter::TestBed)}) {
            b->InitE = 0.5f, b->HighE = 0.5f, b->LowE = -0.5f, b->InitPN = 0;
            b->SampleInterval = 0.001f, b->ScanRate = 0.1f, Disp::Segments(*b) = 3;
            Disp::FirstShownSegment(*b) = 1, Disp::LastShownSegment(*b) = 3, b->PeakShape = 0;
            Disp::DisplayForm(*b) = 0, Disp::DataChoice(*b) = 0;
        }
        Points(3000, [](long i, float& x, float& y) {
            // The segment is i / 1000 and the place in it k. Point 600 is at -0.1 V on a falling
            // segment, the top of the cathodic peak; point 1500 is at 0.0 V on the rising one, the
            // bottom of the anodic peak. The small term in e is a sloping baseline.
            const long k = i % 1000;
            const bool falling = (i / 1000) % 2 == 0;
            const double e = falling ? 0.5 - 0.001 * k : -0.5 + 0.001 * k;
            x = float(e);
            y = float(falling ? 2e-7 * e + Gauss(e, -0.1, 5e-6, 0.03)
                              : 2e-7 * e - Gauss(e, 0.0, 4e-6, 0.03));
        });
        // After the parameters and the points, since it works from both.
        doc->PrepareDisplayData();
    }
    // Owned by the base fixture; set anew for each test.
    CEcDoc* doc = nullptr;
    std::unique_ptr<CEcView> view;
};

// ---- number formats and messages -------------------------------------------------------------

TEST_F(PlotTextsTest, NumberFormatsWriteTheirExamples) {
    // One row per call: kind picks the method, and precision is ignored for the automatic format.
    struct Row {
        int kind;  // 0 auto, 1 fixed, 2 exponent
        float value;
        int precision;
        const char* text;
    };
    // The rows sit on the edges of FormatAuto. 0.000998 is written with an exponent and 0.000999
    // without; 1000 stays as it is and 1000.0002 becomes "1e+3". 3.00001 counts as the whole
    // number 3, but 2.99999 truncates to 2, is formatted as "3.000" and keeps its point, because
    // trimming stops at two characters. 9.99996 gives "10.00" and so "10.". A precision outside 0
    // to 5 means six decimals.
    const Row rows[] = {
        {0, 2500000, 0, "2.5e+6"},    {0, 1200000, 0, "1.2e+6"},   {0, 1.5e10f, 0, "1.5e+10"},
        {0, 0.0005f, 0, "5e-4"},      {0, -0.000123f, 0, "-1.23e-4"}, {0, 0.000998f, 0, "9.98e-4"},
        {0, 0.000999f, 0, "0.000999"}, {0, 1000, 0, "1000"},       {0, 1000.0002f, 0, "1e+3"},
        {0, 999.99995f, 0, "1000"},   {0, 999.9f, 0, "999.9"},     {0, 123.456f, 0, "123.5"},
        {0, 12.5f, 0, "12.5"},        {0, -3.5f, 0, "-3.5"},       {0, 3.00001f, 0, "3"},
        {0, 2.99999f, 0, "3."},       {0, 9.99996f, 0, "10."},     {0, 0.5f, 0, "0.5"},
        {0, 0.3333333f, 0, "0.3333"}, {0, 0.0123f, 0, "0.0123"},   {0, 0.01f, 0, "0.01"},
        {0, 0.0f, 0, "0"},            {0, -0.0f, 0, "0"},          {0, 5.00003f, 0, "5"},
        {0, -2.00004f, 0, "-2"},      {0, 1e20f, 0, "1e+20"},
        {1, 2, 0, "2"},               {1, 1.23456f, 9, "1.234560"}, {1, -0.5f, -1, "-0.500000"},
        {1, 0, 4, "0.0000"},
        {2, 0.000123f, 3, "1.230e-4"}, {2, 5, 2, "5.00e+0"},       {2, 123456, 0, "1e+5"},
        {2, 1.5e-10f, 2, "1.50e-10"}, {2, 1.23456f, 9, "1.234560e+0"},
    };
    for (const Row& r : rows) {
        const std::string t = r.kind == 0   ? view->FormatAuto(r.value)
                              : r.kind == 1 ? view->FormatFixed(r.value, r.precision)
                                            : view->FormatExponent(r.value, r.precision);
        EXPECT_EQ(t, r.text) << r.kind << " " << r.value << " " << r.precision;
        EXPECT_EQ(view->m_szNumber, r.text);  // kept until the next call
    }
}

TEST_F(PlotTextsTest, PlotMessagesBeepAndShowTheirTextUnderError) {
    const char* texts[] = {ViewTexts::kLandscape, ViewTexts::kNoReverseStep,
                           ViewTexts::kAboveOrBelowZero, ViewTexts::kNoAxisOperation};
    // Codes 1 to 4 pick the texts in order. 0 and 7 have no text but still beep and open a box.
    for (int code : {1, 2, 3, 4, 0, 7}) {
        // The answer has to wait before the box opens. Clearing the recorded boxes and beeps makes
        // the counts below those of this code alone.
        ui->QueueAnswer(IDOK);
        ui->boxes.clear(), ui->beeps.clear();
        view->ShowPlotMessage(code);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].caption, "Error");
        EXPECT_EQ(ui->boxes[0].text, code >= 1 && code <= 4 ? texts[code - 1] : "");
        EXPECT_EQ(ui->beeps.size(), 1u);
    }
}

// Unlike the view's own formats this one also drops the plus sign, "2.5e+003" to "2.5e3", and a
// zero exponent goes completely. Padding blanks at the end stay, and a text without an exponent is
// left alone.
TEST(CvFitTextTest, TrimExponentShortensExponents) {
    const std::pair<const char*, const char*> rows[] = {
        {"1.0e-005", "1.0e-5"}, {"2.5e+003", "2.5e3"}, {"1.500e+000", "1.500"},
        {"Eo1 = 1e-008    ", "Eo1 = 1e-8    "}, {"C = 12.5uF  ", "C = 12.5uF  "}};
    for (const auto& [in, want] : rows) {
        std::string s = in;
        CCvFitEngine::TrimExponent(s);
        EXPECT_EQ(s, want);
    }
}

// ---- parameter printers ------------------------------------------------------------------------

TEST_F(PlotTextsTest, PrintersWriteTheirLineOrNothing) {
    Technique(0, 100);
    // A reference into the document: the rows change it, and the printers read it on the next
    // call.
    EcParamBlock& d = doc->DataSetParams(DataSetWriter::TestBed);
    // set prepares the data set just before the printer runs; arg is the number passed to
    // RunPrinter, used by printers that serve several lines, such as PrintStepE with 2 for E3.
    struct Row {
        const char* printer;
        double arg;
        std::function<void()> set;
        const char* line;  // "" : no line
    };
    // The rows run in order on one data set and build on each other, so they cannot be sorted or
    // dropped singly. The RDE row with rate 2000 needs RdeRunOn from the row before, and the
    // second PrintE1 row writes its line only because StepTime1 has become 0.01 since the first.
    // The pairs mark the limits: a step time just below 0.0099 prints nothing, 0.01 prints. For
    // the charge sensitivity, index 11 is still in A/V, 12 is 1e-6 C/V, 15 is 1e-9 and 20 is 1e-6
    // again.
    const Row rows[] = {
        {"PrintInitE", 0, [&] { d.InitE = 0.25f; }, "Init E (V) = 0.25"},
        {"PrintRdeRateIfOn", 0, [&] { d.RdeRunOn = 1, d.RdeRate = 9.9f; }, ""},
        {"PrintRdeRateIfOn", 0, [&] { d.RdeRunOn = 0, d.RdeRate = 500; }, ""},
        {"PrintRdeRateIfOn", 0, [&] { d.RdeRunOn = 1, d.RdeRate = 500; }, "RDE Rate (rpm) = 500"},
        {"PrintRdeRateIfOn", 0, [&] { d.RdeRate = 2000; }, "RDE Rate (rpm) = 2e+3"},
        {"PrintRdeRate", 0, [&] { d.RdeRunOn = 0, d.RdeRate = 9.9f; }, "RDE Rate (rpm) = 9.9"},
        {"PrintE1", 0, [&] { d.StepE1 = 0.3f, d.StepTime1 = 0.0098f; }, ""},
        {"PrintT1", 0, [&] { d.StepTime1 = 0.0099f; }, ""},  // stored just below 0.0099
        {"PrintT1", 0, [&] { d.StepTime1 = 0.01f; }, "t1 (s) = 0.01"},
        {"PrintE1", 0, [&] {}, "E1 (V) = 0.3"},
        {"PrintMeasTime", 0, [&] { d.HighFreq = 10, d.MeasTime = 2; }, ""},
        {"PrintMeasTime", 0, [&] { d.HighFreq = 10.5f; }, "Meas Time (sec) = 2"},
        {"PrintChargeSensitivity", 0, [&] { d.SensitivityIndex = 11, d.Sensitivity = 1e-12f; },
         "Sensitivity (A/V) = 1e-12"},
        {"PrintChargeSensitivity", 0, [&] { d.SensitivityIndex = 12; }, "Sensitivity (C/V) = 1e-6"},
        {"PrintChargeSensitivity", 0, [&] { d.SensitivityIndex = 15; }, "Sensitivity (C/V) = 1e-9"},
        {"PrintChargeSensitivity", 0, [&] { d.SensitivityIndex = 20; }, "Sensitivity (C/V) = 1e-6"},
        {"PrintSegmentSelection", 0, [&] { Disp::DisplayForm(d) = 0; }, "Segment = 1"},
        {"PrintSegmentSelection", 0, [&] { Disp::DisplayForm(d) = 14; }, "All Segments"},
        {"PrintInitPN", 0, [&] { d.InitPN = 0; }, "Init P/N = N"},
        {"PrintInitPN", 0, [&] { d.InitPN = 0.7f; }, "Init P/N = P"},
        {"PrintImpedanceMode", 0, [&] { d.ImpMode = 2, d.ImpFtMode = 1; }, "Imp GS"},
        {"PrintImpedanceMode", 0, [&] { d.ImpMode = 5, d.ImpFtMode = 0; }, "Imp SF"},
        {"PrintCenterE", 0, [&] { d.CenterE = 0.1234f, d.InitEAtCenter = 1; },
         "Center E (V) = 0.1234"},
        {"PrintPreelectrolysisT", 0, [&] { d.PreelectrolysisTime = 0.0009f; }, ""},
        {"PrintQcmF0", 0, [&] { Disp::QcmFlag(d) = 1; }, ""},  // model 2304: never
        {"PrintScanDirection", 0, [&] { d.ScanDirection = 3; }, ""},
        {"PrintScanDirection", 0, [&] { d.ScanDirection = 1; }, "Scan Direction = Y"},
        {"PrintStepE", 2, [&] { d.StepE3 = -0.2f; }, "E3 (V) = -0.2"},
        {"PrintStepT7", 1, [&] { d.SweepFinalE2 = 4; }, "T8 (s) = 4"},
        {"PrintSensitivityExponent", 6, [&] {}, "Sensitivity (A/V) = 1e-6"},
        {"PrintValueQuietTime", 2.5, [&] {}, "Quiet Time (s) = 2.5"},
        {"PrintTotalDataPoints", 0, [&] { Disp::TotalDataPoints(d) = 4096; },
         "Total Data Points = 4096"},
        {"PrintEndCurrentCondition", 0, [&] { d.EndCurrentMode = 1, d.EndCurrentLevel = 1e-6f; },
         "End i Level (A) = 1e-6"},
        {"PrintEndCurrentCondition", 0, [&] { d.EndCurrentMode = 2; }, ""},
        {"PrintAnodicPulseTime", 0, [&] { d.StepTime3 = 1, d.StepTime1 = 2; },
         "Anadic Pulse Time (s) = 2"},
    };
    for (const Row& r : rows) {
        r.set();
        auto rec = Column();
        // 1 means the name is known, even when the printer decides to write nothing; the unknown
        // name after the loop gives 0.
        EXPECT_EQ(view->RunPrinter(*rec, r.printer, r.arg), 1) << r.printer;
        const auto texts = rec->Texts();
        if (*r.line) {
            ASSERT_EQ(texts.size(), 1u) << r.printer;
            EXPECT_EQ(texts[0], r.line) << r.printer;
            // A written line moves the column by exactly one, and a suppressed one leaves no gap.
            EXPECT_EQ(view->m_fLineIndex, 1.0f);
        } else {
            // texts[0] is read only when the check fails, that is, when there is a text.
            EXPECT_TRUE(texts.empty()) << r.printer << " wrote " << texts[0];
            EXPECT_EQ(view->m_fLineIndex, 0.0f);
        }
    }
    auto rec = Column();
    EXPECT_EQ(view->RunPrinter(*rec, "PrintNothing"), 0);
}

TEST_F(PlotTextsTest, SensitivityLineDescribesTheRecordedData) {
    Technique(0, 100);
    EcParamBlock& d = doc->DataSetParams(DataSetWriter::TestBed);
    // Runs the whole parameter pass on a fresh column, so each check sees the settings as they are
    // at that moment.
    auto column = [&] {
        auto rec = Column();
        view->DrawParameterLines(*rec);
        return rec->Texts();
    };
    // At 0.01 V/s with automatic sensitivity neither form of the line is written; at 0.02 V/s the
    // words appear in place of a value.
    d.ScanRate = 0.01f, d.AutoSensitivity = 1;
    EXPECT_FALSE(HasPrefix(column(), "Sensitivity") || Has(column(), "Auto Sens"));
    d.ScanRate = 0.02f;
    EXPECT_TRUE(Has(column(), "Auto Sens"));
    // The data set's own flag decides, whatever the setup set says now.
    doc->NextRunParams(SetupWriter::TestBed).AutoSensitivity = 1;
    d.AutoSensitivity = 0, d.Sensitivity = 1e-5f;
    EXPECT_TRUE(Has(column(), "Sensitivity (A/V) = 1e-5"));
    EXPECT_FALSE(Has(column(), "Auto Sens"));
}

TEST_F(PlotTextsTest, CompensationLinesFollowModeAndThresholds) {
    // interrupt says whether the current interrupt line is expected for that technique, scan rate
    // and sample interval.
    struct Row {
        int id;
        float rate, interval;
        bool interrupt;
    };
    // For technique 0 the scan rate decides: 0.04 V/s still has the line, 0.0401 does not. For
    // technique 4 it is the sample interval, which must be above 0.02 s: 0.025 has the line, 0.02
    // and 0.019 do not.
    const Row rows[] = {{0, 0.04f, 0.001f, true},  {0, 0.0401f, 0.001f, false},
                        {4, 0.1f, 0.025f, true},   {4, 0.1f, 0.019f, false},
                        {4, 0.1f, 0.02f, false},   {1, 0.01f, 0.001f, true}};
    for (const Row& r : rows) {
        Technique(r.id, 100);
        doc->DataSetParams(DataSetWriter::TestBed).IrCompMethod = 2;
        doc->DataSetParams(DataSetWriter::TestBed).ScanRate = r.rate;
        doc->DataSetParams(DataSetWriter::TestBed).SampleInterval = r.interval;
        auto rec = Column();
        view->DrawParameterLines(*rec);
        EXPECT_EQ(Has(rec->Texts(), ViewTexts::kCurrentInterrupt), r.interrupt)
            << r.id << " " << r.rate << " " << r.interval;
    }
    // The second half turns to the resistance lines, with a compensation test held by the
    // document.
    Technique(26, 100);
    doc->m_bIrCompTestHeld = 1;
    Disp::UncompensatedR(doc->DataSetParams(DataSetWriter::TestBed)) = 12;
    // A compensated resistance of 0.0009 hides both lines and 0.001 shows both. The loop ends on
    // 0.001, and the check after it depends on that: with no test held, the compensated value
    // still prints and the uncompensated one is gone.
    for (float comp : {0.0009f, 0.001f}) {
        Disp::PositiveFeedbackR(doc->DataSetParams(DataSetWriter::TestBed)) = comp;
        auto rec = Column();
        view->DrawParameterLines(*rec);
        const bool shown = comp >= 0.001f;
        EXPECT_EQ(HasPrefix(rec->Texts(), "Comp R (ohm) = "), shown);
        EXPECT_EQ(Has(rec->Texts(), "UC R (ohm) = 12"), shown);
    }
    doc->m_bIrCompTestHeld = 0;
    auto rec = Column();
    view->DrawParameterLines(*rec);
    EXPECT_TRUE(Has(rec->Texts(), "Comp R (ohm) = 0.001"));
    EXPECT_FALSE(HasPrefix(rec->Texts(), "UC R"));
}

TEST_F(PlotTextsTest, ImpedanceOrderPrintsTheBandsTheScanReaches) {
    Technique(14, 100);
    EcParamBlock& d = doc->DataSetParams(DataSetWriter::TestBed);
    // The lowest frequency, 0.05 Hz, lies in the band from 0.01 to 0.1 Hz, so that band is the
    // last one printed and the two below it stay out. Cycles2 belongs to the band from 0.1 to 1 Hz
    // and Cycles3 to the next; all the fields are set so that a missing line cannot be due to a
    // zero.
    d.HighFreq = 100000, d.LowFreq = 0.05f, d.MeasTime = 3, d.ImpMode = 1;
    d.Cycles1 = 10, d.Cycles2 = 5, d.Cycles3 = 2, d.Cycles4 = 1, d.Cycles5 = 1;
    auto rec = Column();
    view->DrawParameterLines(*rec);
    const auto t = rec->Texts();
    EXPECT_TRUE(Has(t, "Imp SF"));
    EXPECT_TRUE(Has(t, "Cycles (.1-1Hz) = 5"));
    EXPECT_TRUE(Has(t, "Cycles (.01-.1Hz) = 2"));
    EXPECT_FALSE(HasPrefix(t, "Cycles (.001"));
    EXPECT_FALSE(HasPrefix(t, "Cycles (.0001"));
    // Model 2304 never prints the measurement time or the 1-10 Hz cycles.
    EXPECT_FALSE(HasPrefix(t, "Meas Time"));
    EXPECT_FALSE(HasPrefix(t, "Cycles (1-10Hz)"));
}

// ---- header, parameter column and page foot ---------------------------------------------------

TEST_F(PlotTextsTest, HeaderLinesNameDateTechniqueAndFile) {
    Technique(0, 100);
    auto rec = Column();
    view->DrawHeaderLines(*rec);
    const auto t = rec->Texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], "June 5, 2010   13:05:09");
    EXPECT_EQ(t[1], "Tech: CV");
    EXPECT_EQ(t[2], "File: cv-sample");
    // Three lines and a gap of half a line before whatever follows.
    EXPECT_EQ(view->m_fLineIndex, 3.5f);
    // Lines stand at x 8000 from the top of the column down.
    EXPECT_EQ(rec->Primitives()[1].logical[0].x, 8000);
    EXPECT_EQ(rec->Primitives()[1].logical[0].y, 9400);

    // A month outside 1..12 has no abbreviation and reads nothing beyond the table.
    doc->DataSetParams(DataSetWriter::TestBed).DateTime2 = 13;
    rec = Column();
    view->DrawHeaderLines(*rec);
    // The month and the blank after it are gone; the rest of the date is unchanged.
    EXPECT_EQ(rec->Texts()[0], "5, 2010   13:05:09");

    // A long title is written whole.
    doc->m_strDataName = std::string(300, 'x');
    rec = Column();
    view->DrawHeaderLines(*rec);
    // 300 characters of title and the six of "File: ".
    EXPECT_EQ(rec->Texts()[2].size(), 306u);

    // During a multi-file print the record's technique and file name.
    doc->m_bBatchPrint = 1;
    doc->m_strDataTechShortName = "CA";
    doc->m_batchFileName = "/data/run7.bin";
    rec = Column();
    view->DrawHeaderLines(*rec);
    EXPECT_EQ(rec->Texts()[1], "Tech: CA");
    EXPECT_EQ(rec->Texts()[2], "File: run7");
}

// The marks a run left in the drawn data's note stand under the file line, above the results
// worked out from those data: on screen from the document, on a page of Print Multiple Files
// from the printed file's own note. A user's text that reads like a mark is not one.
TEST_F(PlotTextsTest, HeaderLinesCarryTheRunsMarks) {
    Technique(0, 100);
    // Built from the program's own format, so the test follows if the wording of the mark changes.
    const std::string bad = Format(NoteMarks::kBadFormat, 1, "41");
    // A note and the marks expected from it. The last case types similar words in brackets and
    // must give none.
    struct Case {
        std::string note;
        bool overflow, badReadings;
    } cases[] = {
        {"Pt disk", false, false},
        {"Pt disk " + bad, false, true},
        {std::string("Pt disk ") + NoteMarks::kOverflow, true, false},
        {std::string(NoteMarks::kOverflow) + " " + bad, true, true},
        {"[Bad readings: typed] [Overflow!: typed]", false, false},
    };
    // Whatever follows the date, technique and file lines; the texts of the marks are compared in
    // order, overflow first.
    auto marks = [](const std::vector<std::string>& t) {
        std::vector<std::string> m;
        for (size_t i = 3; i < t.size(); ++i) m.push_back(t[i]);
        return m;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        std::vector<std::string> expected;
        if (c.overflow) expected.push_back("Overflow!");
        if (c.badReadings) expected.push_back("Bad readings!");
        // The window: the document's data.
        doc->m_strDataNote = c.note;
        auto rec = Column();
        view->DrawHeaderLines(*rec);
        EXPECT_EQ(marks(rec->Texts()), expected);
        // Each mark takes one line on top of the 3.5 of the plain header.
        EXPECT_EQ(view->m_fLineIndex, 3.5f + float(expected.size()));
        // A page of Print Multiple Files: the record's note, whatever the document holds.
        DataRecord record;
        record.m_file.m_strNote = c.note;
        // Emptied so that a mark can only have come from the record.
        doc->m_strDataNote = "";
        // Points to a local of this loop pass, so it is cleared again before the record goes out
        // of scope.
        view->m_pPrintRecord = &record;
        rec = Column();
        view->DrawHeaderLines(*rec);
        view->m_pPrintRecord = nullptr;
        EXPECT_EQ(marks(rec->Texts()), expected);
    }
}

TEST_F(PlotTextsTest, ColumnAndFootFollowTheOptions) {
    Technique(0, 200);
    Points(200, [](long i, float& x, float& y) { x = float(i) * 0.001f, y = float(i) * 1e-8f; });
    // The flags go on the setup set, from which the processing line is written; the points stay as
    // they are.
    Disp::SmoothingHistory(doc->NextRunParams(SetupWriter::TestBed)) =
        doc->NextRunParams(SetupWriter::TestBed).ProcDerivative1 = 1;
    doc->m_strDataNote = "sample note";
    // showParams is still off from SetUp, so now both the screen and the paper are without the
    // parameter column. The processing line and the note belong to the paper's foot and appear
    // there regardless.
    GraphPrefs().printParams = GraphPrefs().printResult = 0;
    // Param off: no header and no parameters, on screen and on paper.
    auto screen = Paint();
    EXPECT_FALSE(HasPrefix(screen->Texts(), "Tech: "));
    EXPECT_FALSE(HasPrefix(screen->Texts(), "DataProc:"));
    EXPECT_FALSE(Has(screen->Texts(), "sample note"));
    auto paper = Paint(true);
    EXPECT_FALSE(HasPrefix(paper->Texts(), "Tech: "));
    EXPECT_TRUE(Has(paper->Texts(), "DataProc:  Smoothing; 1st Deriv; "));
    EXPECT_TRUE(Has(paper->Texts(), "sample note"));

    GraphPrefs().showParams = 1;
    EXPECT_TRUE(HasPrefix(Paint()->Texts(), "Tech: "));
    // An analysis plot shows none of these texts.
    doc->m_bXYPlot = 1;
    // The print options go on here, so a missing text is due to the analysis plot and not to an
    // option.
    GraphPrefs().printParams = GraphPrefs().printResult = 1;
    const auto t = Paint(true)->Texts();
    EXPECT_FALSE(HasPrefix(t, "Tech: "));
    EXPECT_FALSE(HasPrefix(t, "DataProc:"));
    EXPECT_FALSE(Has(t, "sample note"));
}

TEST_F(PlotTextsTest, ProcessedCvPageGolden) {
    // Compares every text of a printed page, axis labels included, so a change of fonts or
    // positions shows up as well.
    ThreeSegmentCv();
    Disp::SmoothingHistory(doc->NextRunParams(SetupWriter::TestBed)) =
        doc->NextRunParams(SetupWriter::TestBed).ProcDerivative1 = 1;
    doc->m_strDataNote = "electrode B, 0.1 M KCl";
    GraphPrefs().printParams = 1;
    // Keeps the peak results out of this page; the panel has golden files of its own.
    GraphPrefs().printResult = 0;
    CompareGolden("cv-processed-page.txt", DumpTexts(*Paint(true)));
}

// One parameter column per offered technique (and three that the build reaches only through
// old data), written by the parameter pass alone.
TEST_F(PlotTextsTest, ParameterColumnsGolden) {
    std::string all;
    // The order of the ids is the order of the blocks in the golden file.
    for (int id : {0, 1, 3, 4, 5, 12, 14, 17, 26, 28, 2, 19, 29}) {
        Technique(id, 100);
        EcParamBlock& d = doc->DataSetParams(DataSetWriter::TestBed);
        // Each technique gets the same values, so the columns differ only in the lines a technique
        // prints and in how it words them. The fields are set again on every pass and go only to
        // the data set, which the parameter pass describes.
        d.InitE = -0.2f, d.FinalE = 0.6f, d.HighE = 0.8f, d.LowE = -0.4f, d.InitPN = 1;
        d.ScanRate = 0.05f, d.SampleInterval = 0.002f, d.QuietTime = 2, Disp::Segments(d) = 2;
        d.Sensitivity = 1e-6f, d.SensitivityIndex = 5, d.PulseWidth = 0.25f, d.IncrE = 0.004f;
        d.PreelectrolysisTime = 10, d.PreelectrolysisE = 0.1f, d.EndCurrentRatio = 1;
        Disp::RunDuration(d) = 400, d.Frequency = 1000, d.Amplitude = 0.005f, d.HighFreq = 100000;
        d.LowFreq = 0.01f, d.Cycles2 = 2, d.Cycles3 = 1, d.Cycles4 = 1, d.ImpMode = 0;
        d.StepTime1 = 0.5f, d.StepTime2 = 1, d.StepE1 = 0.2f, d.StepE2 = -0.2f, d.StepE3 = 0.1f;
        d.StepTime3 = 0.2f;
        auto rec = Column();
        view->DrawParameterLines(*rec);
        // The heading tells which technique a difference in the golden file belongs to.
        all += "== technique " + std::to_string(id) + "\n" + DumpTexts(*rec);
    }
    CompareGolden("parameter-columns.txt", all);
}

// ---- result notes ---------------------------------------------------------------------------------

TEST_F(PlotTextsTest, ResultNotesOfTheLine) {
    // Two points are too few for the fit: the points lie on y = x, yet slope, intercept and
    // correlation are all written as 0.
    Technique(0, 2);
    doc->m_bXYPlot = doc->m_bXYPlotFit = 1;
    Points(2, [](long i, float& x, float& y) { x = float(i), y = float(i); });
    auto rec = Column();
    view->DrawResultNotes(*rec);
    auto t = rec->Texts();
    EXPECT_TRUE(Has(t, "Slp = 0"));
    EXPECT_TRUE(Has(t, "Int = 0"));
    EXPECT_TRUE(Has(t, "Cor = 0.00000"));
    // Three lines and the closing half line.
    EXPECT_EQ(view->m_fLineIndex, 3.5f);

    // A vertical line: nothing divides by zero.
    doc->DataSetParams(DataSetWriter::TestBed).PointCount = 5;
    Points(5, [](long i, float& x, float& y) { x = 1, y = float(i); });
    rec = Column();
    view->DrawResultNotes(*rec);
    EXPECT_TRUE(Has(rec->Texts(), "Slp = 0"));

    // "Intercept = 0": the exact line through the origin over every point; ignored for the
    // plot of Ep against the log of the scan rate.
    const long big = 150000;
    // Points writes without a bound check, so the capacity is checked before the arrays are
    // filled.
    ASSERT_LE(big, doc->m_nCapacity);
    doc->DataSetParams(DataSetWriter::TestBed).PointCount = int32_t(big);
    Points(big, [](long i, float& x, float& y) { x = float(i + 1), y = 2.0f * float(i + 1) + 3; });
    // Changes from the X-Y plot to the peak parameter plot, which has the zero intercept option.
    doc->m_bXYPlot = 0;
    doc->m_bPeakParamPlot = doc->m_bPeakParamLinearFit = 1;
    doc->m_bPeakParamZeroIntercept = 1;
    doc->m_iPeakParamPlotType = doc->m_iPeakParamPlotShown = 1;
    rec = Column();
    view->DrawResultNotes(*rec);
    // The expected slope of a line through the origin, the sum of x y over the sum of x squared.
    // For y = 2x + 3 over 150000 points it is about 2.00003, so the tolerance of 1e-5 still tells
    // it from the slope 2 of the ordinary fit.
    double sxy = 0, sxx = 0;
    for (long i = 0; i < big; ++i) sxy += double(i + 1) * (2.0 * (i + 1) + 3), sxx += double(i + 1) * (i + 1);
    EXPECT_NEAR(view->m_fSlope, sxy / sxx, 1e-5);
    EXPECT_TRUE(Has(rec->Texts(), "Int = 0"));
    // Same points and option, but plot type 2: the fit keeps its own intercept, giving back 2 and
    // 3.
    doc->m_iPeakParamPlotType = doc->m_iPeakParamPlotShown = 2;
    rec = Column();
    view->DrawResultNotes(*rec);
    EXPECT_NEAR(view->m_fSlope, 2.0, 1e-4);
    EXPECT_NEAR(view->m_fIntercept, 3.0, 0.05);
}

TEST_F(PlotTextsTest, ConcentrationNotes) {
    Technique(0, 5);
    Points(5, [](long i, float& x, float& y) { x = float(i), y = float(2 * i); });
    // The same result of 0 is used for both plots: calibration writes no concentration line for
    // it, standard addition does.
    doc->m_fConcentrationResult = 0;
    doc->m_bCalibrationShown = doc->m_bXYPlotFit = 1;
    auto rec = Column();
    view->DrawResultNotes(*rec);
    EXPECT_FALSE(HasPrefix(rec->Texts(), "Conc."));
    doc->m_bCalibrationShown = 0;
    doc->m_bStdAdditionShown = 1;
    // The notes print these stored values. The points themselves have a slope of 2, so "Slp = 1.5"
    // shows that nothing was fitted again.
    doc->m_fStdAddSlope = 1.5f, doc->m_fStdAddIntercept = 4, doc->m_fStdAddCorrelation = 0.99f;
    rec = Column();
    view->DrawResultNotes(*rec);
    const auto t = rec->Texts();
    EXPECT_TRUE(Has(t, "Conc. = 0"));
    EXPECT_TRUE(Has(t, "Slp = 1.5"));
    EXPECT_FALSE(HasPrefix(t, "Int ="));  // standard addition lists no intercept
}

TEST_F(PlotTextsTest, PolarisationResistanceNotes) {
    Technique(1, 5);
    // Selects the notes with the zero-current potential and the polarisation resistance.
    doc->m_bSpecialPlot = 1;
    // A flat line: resistance 1e20; it touches zero at its first point.
    Points(5, [](long i, float& x, float& y) { x = 0.1f * float(i), y = 0; });
    auto rec = Column();
    view->DrawResultNotes(*rec);
    auto t = rec->Texts();
    // The trailing blank is part of the text as drawn.
    EXPECT_TRUE(Has(t, "E (V, i=0) = 0.000 "));
    EXPECT_TRUE(Has(t, "Polar. R = 1e+20 ohm"));
    EXPECT_EQ(view->m_fLineIndex, 3.5f);
    // An exact zero point counts as a crossing with its neighbour.
    Points(5, [](long i, float& x, float& y) { x = 0.1f * float(i), y = 1e-6f * float(2 - i); });
    rec = Column();
    view->DrawResultNotes(*rec);
    EXPECT_TRUE(Has(rec->Texts(), "E (V, i=0) = 0.200 "));
    // Never crossing zero: no zero-current note; density gives the area unit.
    Points(5, [](long i, float& x, float& y) { x = 0.1f * float(i), y = 1e-6f * float(i + 1); });
    // Set on the setup set alone, and that is enough to change the unit; the number stays, as the
    // points are not divided.
    doc->NextRunParams(SetupWriter::TestBed).CurrentDensity = 1;
    rec = Column();
    view->DrawResultNotes(*rec);
    t = rec->Texts();
    EXPECT_FALSE(HasPrefix(t, "E (V, i=0)"));
    EXPECT_TRUE(Has(t, "R = 1e+5 ohm cm^2"));
    EXPECT_TRUE(Has(t, "Cor = 1.00000"));
}

TEST_F(PlotTextsTest, SteepLineIsClippedToThePlot) {
    // The mapping to the page depends on the two axis directions, so they are fixed before the
    // line is mapped.
    g_bCurrentAxisUp = 1, g_bPotentialAxisLeft = 0;
    view->m_fXMin = 0, view->m_fXMax = 1, view->m_fYMin = 0, view->m_fYMax = 1;
    // y = 10 x leaves the top of the plot at x = 0.1. The plot runs from 2000 to 9500 on the page,
    // so that point is at 2000 + 0.1 * 7500 = 2750, while the start (0, 0) is the corner at 2000,
    // 2000.
    view->m_fSlope = 10, view->m_fIntercept = 0;
    view->m_nLinePointCounter = 1;
    view->ClampRangeToAxis(0, 0, 1);
    EXPECT_EQ(view->m_nLinePointCounter, 2);
    EXPECT_EQ(view->m_ptLine[1][0].x, 2000);
    EXPECT_EQ(view->m_ptLine[1][0].y, 2000);
    EXPECT_EQ(view->m_ptLine[1][1].y, 9500);
    EXPECT_EQ(view->m_ptLine[1][1].x, 2750);  // x = 0.1 on the top edge
    // At x = 0.5 the line is at 5, outside the plot, so entry 2 of the table keeps its zeros.
    view->DataToLogicalIfInside(2, 0.5f, 0);
    EXPECT_EQ(view->m_ptLine[2][0].x, 0);
    EXPECT_EQ(view->m_ptLine[2][0].y, 0);
}

TEST_F(PlotTextsTest, LevichReportGolden) {
    std::string all;
    // Runs both plot types with each report parameter on the same five points, so a difference
    // between two blocks comes from the report choice alone.
    for (int type : {3, 4}) {
        for (int param = 0; param <= 4; ++param) {
            Technique(0, 5);
            Points(5, [](long i, float& x, float& y) {
                x = float(i + 1), y = 2e-5f * float(i + 1) + 1e-5f;
            });
            // Set again on each pass; together they ask for the plot, its fitted line and the
            // report below it.
            doc->m_bPeakParamPlot = doc->m_bPeakParamLinearFit = doc->m_bPeakParamReport = 1;
            doc->m_iPeakParamPlotType = doc->m_iPeakParamPlotShown = type;
            doc->m_iPeakParamReportParam = param;
            auto rec = Column();
            view->DrawResultNotes(*rec);
            all += "== type " + std::to_string(type) + " parameter " + std::to_string(param) + "\n" +
                   DumpTexts(*rec);
            if (type == 3 && param == 3) {
                EXPECT_TRUE(HasPrefix(rec->Texts(), "Electron transfer no = "));
                EXPECT_NE(rec->Texts().back().find('e'), std::string::npos);
            }
        }
    }
    CompareGolden("levich-reports.txt", all);
}

// ---- result panel ---------------------------------------------------------------------------------

TEST_F(PlotTextsTest, CvPanelListsEachSegmentGolden) {
    ThreeSegmentCv();
    // The whole paint takes its options from the preferences, whereas a direct call of the panel
    // further down is switched on in the view itself.
    GraphPrefs().showResult = GraphPrefs().showBaseline = 1;
    auto rec = Paint();
    const auto t = rec->Texts();
    EXPECT_TRUE(Has(t, "Segment 1:"));
    EXPECT_TRUE(Has(t, "Segment 2:"));
    EXPECT_TRUE(Has(t, "Segment 3:"));
    EXPECT_TRUE(Has(t, "Ep = -0.100V"));
    EXPECT_TRUE(Has(t, "Ep = 0.000V"));
    // Baselines and drops inverted on the curve: two per peak.
    size_t inverted = 0;
    for (const auto& p : rec->Primitives())
        if (p.kind == Kind::Line && p.rop2 == R2_NOT) ++inverted;
    // Three segments with one peak each give at least six such lines.
    EXPECT_GE(inverted, 6u);
    // The shown range and peak shape are put back.
    EXPECT_EQ(doc->m_data.PeakShape, 0);
    CompareGolden("cv-segments-1-3.txt", DumpTexts(*rec));

    // A last segment below the first: one segment.
    Disp::FirstShownSegment(doc->DataSetParams(DataSetWriter::TestBed)) = 2,
    Disp::LastShownSegment(doc->DataSetParams(DataSetWriter::TestBed)) = 1;
    rec = Column();
    // Needed because DrawResultPanel is called without a paint around it.
    view->m_bResultOption = 1;
    view->DrawResultPanel(*rec);
    EXPECT_TRUE(Has(rec->Texts(), "Segment 2:"));
    EXPECT_FALSE(Has(rec->Texts(), "Segment 1:"));
}

// In current-density mode the panel's peaks are found in the divided currents: per cm^2.
TEST_F(PlotTextsTest, CurrentDensityPeaksArePerSquareCentimetre) {
    ThreeSegmentCv();
    view->m_bResultOption = 1;
    g_bReportPeakCurrent = g_bReportPeakArea = 1;
    // Keeps only the peak currents and areas, the two results that scale with the area. The order
    // is that of the panel, so the plain and the density lists can be compared entry by entry.
    auto peakTexts = [&] {
        auto rec = Column();
        view->DrawResultPanel(*rec);
        std::vector<std::string> out;
        for (const std::string& t : rec->Texts())
            if (t.rfind("ip = ", 0) == 0 || t.rfind("Ap = ", 0) == 0) out.push_back(t);
        return out;
    };
    const auto plain = peakTexts();
    // Without this an empty panel would pass the loop below unnoticed.
    ASSERT_FALSE(plain.empty());
    for (EcParamBlock* b :
         {&doc->NextRunParams(SetupWriter::TestBed), &doc->DataSetParams(DataSetWriter::TestBed)})
        b->CurrentDensity = 1, Disp::ElectrodeArea(*b) = 0.5f;
    // Divides the shown currents by the new area; setting the parameters alone would leave the
    // drawn values as they were.
    doc->PrepareDisplayData();
    const auto density = peakTexts();
    ASSERT_EQ(density.size(), plain.size());
    for (size_t k = 0; k < plain.size(); ++k) {
        const bool current = plain[k][0] == 'i';
        const std::string unit = current ? "A" : "C";
        ASSERT_EQ(plain[k].substr(plain[k].size() - unit.size()), unit) << plain[k];
        // The last characters are the unit letter and the five of "/cm^2".
        ASSERT_EQ(density[k].substr(density[k].size() - unit.size() - 5), unit + "/cm^2") << density[k];
        // Twice the value over half a square centimetre.
        const double a = std::stod(plain[k].substr(5)), b = std::stod(density[k].substr(5));
        // The tolerance is 0.1 % of the expected value and covers the rounding of the printed
        // digits.
        EXPECT_NEAR(b, 2 * a, 0.002 * std::fabs(a)) << density[k];
    }
    // An area that cannot divide leaves the currents, and their unit, as measured.
    for (EcParamBlock* b :
         {&doc->NextRunParams(SetupWriter::TestBed), &doc->DataSetParams(DataSetWriter::TestBed)})
        Disp::ElectrodeArea(*b) = 0;
    doc->PrepareDisplayData();
    EXPECT_EQ(peakTexts(), plain);
}

// A repaint of unchanged data takes the peaks found before; each thing the results depend
// on, changed, gives the results a new view (one that never searched before) gives.
TEST_F(PlotTextsTest, PanelSearchesOncePerChangeOfWhatItReads) {
    ThreeSegmentCv();
    g_bReportPeakCurrent = g_bReportPeakArea = 1;
    // No paint has set the axis range here, and the marker lines need one for their places on the
    // page.
    view->m_fXMin = -0.5f, view->m_fXMax = 0.5f, view->m_fYMin = -6e-6f, view->m_fYMax = 6e-6f;
    // Texts and marker lines with their places.
    auto drawn = [&](CEcView& v) {
        v.m_bResultOption = v.m_bBaselineOption = 1;
        v.m_fXMin = view->m_fXMin, v.m_fXMax = view->m_fXMax;
        v.m_fYMin = view->m_fYMin, v.m_fYMax = view->m_fYMax;
        auto rec = std::make_unique<RecordingDrawContext>(1000, 700);
        v.m_nLineHeight = 100;
        v.m_fLineIndex = 0;
        v.DrawResultPanel(*rec);
        std::string out = DumpTexts(*rec);
        for (const auto& p : rec->Primitives())
            if (p.kind == Kind::Line)
                out += "line " + std::to_string(p.logical[0].x) + "," + std::to_string(p.logical[0].y) +
                       " " + std::to_string(p.logical[1].x) + "," + std::to_string(p.logical[1].y) + "\n";
        return out;
    };
    // The reference: a view made on the spot has nothing kept from earlier, so its result comes
    // from the current data.
    auto fresh = [&] {
        CEcView other(*doc);
        return drawn(other);
    };
    // The counter is shared by all views and keeps running, so only differences are compared.
    const long before = PanelSearchCache::Searches();
    const std::string first = drawn(*view);
    EXPECT_EQ(PanelSearchCache::Searches(), before + 3);  // one a segment
    EXPECT_NE(first.find("Segment 3:"), std::string::npos);
    EXPECT_NE(first.find("line "), std::string::npos);
    EXPECT_EQ(drawn(*view), first);
    EXPECT_EQ(drawn(*view), first);
    // Two repaints later the count has not moved.
    EXPECT_EQ(PanelSearchCache::Searches(), before + 3);
    // A printed panel keeps nothing and searches copies of the points in the work arrays;
    // the window's searches read the drawn points where they lie. Both find the same.
    doc->m_bBatchPrint = 1;
    EXPECT_EQ(fresh(), first);
    EXPECT_EQ(drawn(*view), first);
    // Three segments for the new view and three more for the fixture's own, which does not use its
    // kept results while printing.
    EXPECT_EQ(PanelSearchCache::Searches(), before + 9);
    doc->m_bBatchPrint = 0;

    // what names the change in a failure message. The changes add up: each is applied on top of
    // those before it.
    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"data multiplied by Math Operation",
         [&] {
             // The dialog runs inside the command, so its answers are queued before the command is
             // invoked.
             ui->QueueDialog("Math Operation", [](HeadlessDialogHost& h) {
                 h.SelectRadio(201, 2), h.SetText(1762, "3");
                 h.Press(IDOK);
             });
             // A failed ASSERT leaves only this lambda; the loop below goes on with its own
             // checks.
             ASSERT_TRUE(doc->Commands().Invoke(AppIds::ID_DATAPROC_MATHOPERATION));
         }},
        {"segments 2 to 2",
         [&] {
             Disp::FirstShownSegment(doc->DataSetParams(DataSetWriter::TestBed)) =
                 Disp::LastShownSegment(doc->DataSetParams(DataSetWriter::TestBed)) = 2;
         }},
        {"current density",
         [&] {
             for (EcParamBlock* b : {&doc->NextRunParams(SetupWriter::TestBed),
                                     &doc->DataSetParams(DataSetWriter::TestBed)})
                 b->CurrentDensity = 1, Disp::ElectrodeArea(*b) = 0.5f;
             doc->PrepareDisplayData();
         }},
        {"diffusive peaks", [&] { doc->DataSetParams(DataSetWriter::TestBed).PeakShape = 1; }},
        // Shown values changed where no counter moves (a result shown without replacing the
        // stored values is written so).
        {"shown values edited in place",
         [&] {
             // These points lie in segment 2, at -0.02 to 0.02 V around its peak. That is the only
             // segment still shown after the earlier change, so an edit elsewhere would not alter
             // the panel.
             for (int k = 1480; k < 1520; ++k) doc->m_pDataY[k] += 2e-5f;
         }},
    };
    std::string last = first;
    for (const Change& c : changes) {
        c.apply();
        const long searches = PanelSearchCache::Searches();
        const std::string now = drawn(*view);
        // The change must cause a new search, alter the output, and lead to the same output a new
        // view gives.
        EXPECT_GT(PanelSearchCache::Searches(), searches) << c.what;
        EXPECT_NE(now, last) << c.what;
        EXPECT_EQ(now, fresh()) << c.what;
        // Read again because the call of fresh() just above has searched too.
        const long after = PanelSearchCache::Searches();
        EXPECT_EQ(drawn(*view), now) << c.what;
        EXPECT_EQ(PanelSearchCache::Searches(), after) << c.what;
        // The next change is compared with this state, not with the first one.
        last = now;
    }
}

TEST_F(PlotTextsTest, PanelGatesAndRoom) {
    ThreeSegmentCv();
    view->m_bResultOption = 1;
    // Each call starts a new column, so an empty recorder means that the panel drew nothing in
    // that call.
    auto panel = [&] {
        auto rec = Column();
        view->DrawResultPanel(*rec);
        return rec;
    };
    EXPECT_TRUE(Has(panel()->Texts(), "Segment 1:"));
    // Each gate is closed alone and opened again before the next, so an empty panel can be put
    // down to the one just set. The first check, with all of them open, shows that the panel has
    // something to draw.
    doc->DataSetParams(DataSetWriter::TestBed).ProcDerivative2 = 1;
    EXPECT_TRUE(panel()->Primitives().empty());
    doc->DataSetParams(DataSetWriter::TestBed).ProcDerivative2 = 0;
    Disp::ScanReversed(doc->DataSetParams(DataSetWriter::TestBed)) = 1;  // scan reversed
    EXPECT_TRUE(panel()->Primitives().empty());
    Disp::ScanReversed(doc->DataSetParams(DataSetWriter::TestBed)) = 0;
    // The two are set together: this combination shows something other than the current, so there
    // are no peaks to report.
    Disp::QcmFlag(doc->DataSetParams(DataSetWriter::TestBed)) = 1,
    Disp::DataChoice(doc->DataSetParams(DataSetWriter::TestBed)) = 1;
    EXPECT_TRUE(panel()->Primitives().empty());
    Disp::QcmFlag(doc->DataSetParams(DataSetWriter::TestBed)) = 0,
    Disp::DataChoice(doc->DataSetParams(DataSetWriter::TestBed)) = 0;

    // All report options off: nothing to head, no texts and no half-line gaps.
    g_bReportPeakPotential = g_bReportHalfPeakPotential = g_bReportPeakCurrent = g_bReportPeakArea = 0;
    auto rec = panel();
    EXPECT_EQ(rec->Texts().size(), 0u);
    // The column has not moved, so whatever is drawn next starts at the top.
    EXPECT_EQ(view->m_fLineIndex, 0.0f);
    g_bReportPeakPotential = g_bReportPeakCurrent = g_bReportPeakArea = 1;

    // A full column writes no texts but still marks every peak.
    view->m_bBaselineOption = 1;
    // The marker lines need an axis range, which no paint has set here.
    view->m_fXMin = -0.5f, view->m_fXMax = 0.5f, view->m_fYMin = -6e-6f, view->m_fYMax = 6e-6f;
    rec = Column();
    view->m_fLineIndex = 90;  // 9500 - 9000 < 3.5 line heights
    view->DrawResultPanel(*rec);
    EXPECT_TRUE(rec->Texts().empty());
    size_t lines = 0;
    for (const auto& p : rec->Primitives())
        if (p.kind == Kind::Line) ++lines;
    // Two lines for each of the three peaks, as with a column that has room.
    EXPECT_GE(lines, 6u);

    // Fewer than 5 points: nothing.
    doc->DataSetParams(DataSetWriter::TestBed).PointCount = 4;
    // Four points are one short of what the panel needs; the curve in the arrays is unchanged.
    EXPECT_TRUE(panel()->Primitives().empty());
}

TEST_F(PlotTextsTest, TafelCorrosionLinesGolden) {
    Technique(3, 100);
    view->m_bResultOption = 1;
    auto rec = Column();
    view->DrawResultPanel(*rec);
    EXPECT_TRUE(rec->Texts().empty());  // no calculation yet
    // Only the cathodic results are filled in. The anodic slope stays 0, and its lines are left
    // out.
    doc->m_bCorrosionResults = 1;
    doc->m_fCathodicTafelSlope = -8.123f, doc->m_fCathodicIntercept = -7.5f;
    doc->m_fLinearPolarizationR = 1234.56f, doc->m_fCorrosionCurrent = 2.5e-7f;
    doc->m_fCorrRateMilYear = 0.114f, doc->m_fCorrRateAngsMin = 0.0482f, doc->m_fCorrRateGramHour = 2.6e-7f;
    rec = Column();
    view->DrawResultPanel(*rec);
    // Written without decimals, so 1234.56 is rounded up.
    EXPECT_TRUE(Has(rec->Texts(), "Lin Pol R (ohm)=1235"));
    EXPECT_FALSE(HasPrefix(rec->Texts(), "Ano "));
    EXPECT_EQ(rec->Primitives().front().logical[0].y, 9400);  // after an empty line
    CompareGolden("tafel-corrosion.txt", DumpTexts(*rec));
}

// The intercepts are read where the fitted lines cross the drawn log axis: of the current per
// cm^2 where the curve shows it so, named with that unit; the slopes and the corrosion current
// stay as found.
TEST_F(PlotTextsTest, TafelInterceptsArePerAreaWhereTheCurveIs) {
    // Dividing by the area adds -log10(area) to an intercept. For 0.05 cm^2 that is +1.301, taking
    // -5.978 to -4.677; for 2000 cm^2 it is -3.301, giving -9.279. An area of 1 leaves the number
    // and changes only the unit. With density off or an area of 0 the text is that of the plain
    // current.
    struct Case {
        int density;
        float area;
        const char* cathodic;
        const char* anodic;
    } cases[] = {
        {0, 0.05f, "Cat Int (log i)=-5.978", "Ano Int (log i)=-6.500"},
        {1, 0.05f, "Cat Int (log A/cm^2)=-4.677", "Ano Int (log A/cm^2)=-5.199"},
        {1, 1.0f, "Cat Int (log A/cm^2)=-5.978", "Ano Int (log A/cm^2)=-6.500"},
        {1, 2000.0f, "Cat Int (log A/cm^2)=-9.279", "Ano Int (log A/cm^2)=-9.801"},
        {1, 0.0f, "Cat Int (log i)=-5.978", "Ano Int (log i)=-6.500"},  // no area to divide by
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.density) + " " + std::to_string(c.area));
        Technique(3, 100);
        // Plain currents, not logarithms; the display values are made from them by
        // PrepareDisplayData once density and area are set.
        Points(100, [](long i, float& x, float& y) {
            x = -0.3f + 0.006f * float(i);
            y = float(1e-6 * std::exp(20.0 * x));
        });
        for (EcParamBlock* b : {&doc->NextRunParams(SetupWriter::TestBed),
                                &doc->DataSetParams(DataSetWriter::TestBed)})
            b->CurrentDensity = c.density, Disp::ElectrodeArea(*b) = c.area;
        doc->PrepareDisplayData();
        view->m_bResultOption = 1;
        doc->m_bCorrosionResults = 1;
        // The same fitted values for each case, so the expected texts differ only through the
        // area.
        doc->m_fCathodicTafelSlope = -8.123f, doc->m_fCathodicIntercept = -5.978f;
        doc->m_fAnodicTafelSlope = 6.5f, doc->m_fAnodicIntercept = -6.5f;
        doc->m_fCorrosionCurrent = 2.5e-7f;
        auto rec = Column();
        view->DrawResultPanel(*rec);
        const auto t = rec->Texts();
        EXPECT_TRUE(Has(t, c.cathodic));
        EXPECT_TRUE(Has(t, c.anodic));
        EXPECT_TRUE(Has(t, "Cat Slp (1/V)=-8.123"));
        EXPECT_TRUE(Has(t, "Corr i (A)=2.500e-007"));
    }
}

TEST_F(PlotTextsTest, LsvSolarAndLinearPolarisation) {
    // -0.1 .. 0.6 V in 10 mV steps; the current changes sign between 0.50 and 0.51 V.
    Technique(1, 71);
    for (EcParamBlock* b :
         {&doc->NextRunParams(SetupWriter::TestBed), &doc->DataSetParams(DataSetWriter::TestBed)})
        Disp::DataChoice(*b) = 2;
    // In effect a step: -1e-3 A up to 0.50 V and +1e-3 A from 0.51 V on.
    Points(71, [](long i, float& x, float& y) {
        x = -0.1f + 0.01f * float(i);
        y = float(-1e-3 + 1e-3 * std::exp((x - 0.505) / 0.001) * 0 + (x > 0.505 ? 2e-3 : 0));
    });
    view->m_bResultOption = 1;
    auto rec = Column();
    view->DrawResultPanel(*rec);
    auto t = rec->Texts();
    // The current at 0 V with its sign dropped.
    EXPECT_TRUE(Has(t, "Isc (A) = 1.000e-003"));
    // The potential of the last point before the sign changes, not a value between the two points.
    // The largest power lies on the same point, as the current is constant up to there.
    EXPECT_TRUE(Has(t, "Voc (V) = 0.500"));
    EXPECT_TRUE(Has(t, "Pwr Max E (V) = 0.500"));
    EXPECT_TRUE(HasPrefix(t, "FF = PM/Voc/Isc = "));
    EXPECT_FALSE(HasPrefix(t, "Efficiency"));
    std::string all = "== solar, no density\n" + DumpTexts(*rec);

    // Density on: Jsc and the efficiency; an intensity of 0 gives no efficiency.
    doc->DataSetParams(DataSetWriter::TestBed).CurrentDensity = 1;
    rec = Column();
    view->DrawResultPanel(*rec);
    t = rec->Texts();
    EXPECT_TRUE(Has(t, "Jsc (A/cm^2) = 1.000e-003"));
    EXPECT_TRUE(HasPrefix(t, "Efficiency = "));
    all += "== solar, density\n" + DumpTexts(*rec);
    // The intensity is read from the setup set, so it is enough to clear it there; it is put back
    // for the blocks that follow.
    Disp::Intensity(doc->NextRunParams(SetupWriter::TestBed)) = 0;
    rec = Column();
    view->DrawResultPanel(*rec);
    EXPECT_FALSE(HasPrefix(rec->Texts(), "Efficiency"));
    Disp::Intensity(doc->NextRunParams(SetupWriter::TestBed)) = 1;

    // Power - E.
    for (EcParamBlock* b :
         {&doc->NextRunParams(SetupWriter::TestBed), &doc->DataSetParams(DataSetWriter::TestBed)})
        Disp::DataChoice(*b) = 3;
    doc->DataSetParams(DataSetWriter::TestBed).CurrentDensity = 0;
    // Power is written to the display array only; the stored currents stay, as they would after a
    // change of the shown quantity.
    for (long i = 0; i < 71; ++i) doc->m_pDataY[i] = doc->AcqY()[i] * doc->m_pDataX[i];
    rec = Column();
    view->DrawResultPanel(*rec);
    all += "== power - E\n" + DumpTexts(*rec);

    // No sign change at a positive potential: no Voc, zero maximum power, no fill factor.
    for (EcParamBlock* b :
         {&doc->NextRunParams(SetupWriter::TestBed), &doc->DataSetParams(DataSetWriter::TestBed)})
        Disp::DataChoice(*b) = 2;
    // Starts at 0.002 V, so no point is at or below 0 V, and the current keeps its sign
    // throughout.
    Points(71, [](long i, float& x, float& y) { x = 0.002f + 0.005f * float(i), y = -1e-3f; });
    rec = Column();
    view->DrawResultPanel(*rec);
    t = rec->Texts();
    EXPECT_TRUE(Has(t, "Isc (A) = 1.000e-003"));  // the first point counts as 0 V
    EXPECT_FALSE(HasPrefix(t, "Voc"));
    EXPECT_TRUE(Has(t, "Pwr Max (W) = 0.000e+000"));
    EXPECT_FALSE(HasPrefix(t, "FF"));

    // A second working electrode: no solar lines.
    Disp::SecondChannel(doc->NextRunParams(SetupWriter::TestBed)) = 1;
    rec = Column();
    view->DrawResultPanel(*rec);
    EXPECT_FALSE(HasPrefix(rec->Texts(), "Isc"));
    Disp::SecondChannel(doc->NextRunParams(SetupWriter::TestBed)) = 0;

    // Linear Pol Res: zero crossing, resistance and correlation, then the window's peaks.
    for (EcParamBlock* b :
         {&doc->NextRunParams(SetupWriter::TestBed), &doc->DataSetParams(DataSetWriter::TestBed)})
        Disp::DataChoice(*b) = 1;
    // The line y = x / 500 passes zero at point 15 and has a resistance of 500 ohm.
    Points(31, [](long i, float& x, float& y) { x = -0.015f + 0.001f * float(i), y = x / 500.0f; });
    // The curve is shorter than before, so both the count and the end of the shown range come
    // down; otherwise the old points after the 31st would take part.
    doc->DataSetParams(DataSetWriter::TestBed).PointCount = 31,
    Disp::ShownEnd(doc->DataSetParams(DataSetWriter::TestBed)) = 31;
    rec = Column();
    view->DrawResultPanel(*rec);
    t = rec->Texts();
    EXPECT_TRUE(Has(t, "E (V, i=0) = 0.000 "));
    EXPECT_TRUE(HasPrefix(t, "Polar. R = 500"));
    EXPECT_TRUE(Has(t, "Cor = 1.00000"));
    all += "== linear pol res\n" + DumpTexts(*rec);
    CompareGolden("lsv-results.txt", all);
}

TEST_F(PlotTextsTest, StepChargeAndMottSchottkyBlocks) {
    std::string all;
    view->m_bResultOption = 1;
    // Bulk electrolysis: charge in 0..N-1, current in N..2N-1.
    Technique(12, 10);
    Points(20, [](long i, float& x, float& y) { x = float(i % 10), y = i < 10 ? 0.01f * float(i) : 1e-4f; });
    auto rec = Column();
    view->DrawResultPanel(*rec);
    // The last charge, 0.01 * 9, and below it the last current.
    EXPECT_TRUE(Has(rec->Texts(), "Total Q = 9.0000e-2C"));
    EXPECT_TRUE(Has(rec->Texts(), "End i = 1.0000e-4A"));
    all += "== bulk electrolysis\n" + DumpTexts(*rec);
    // With a preelectrolysis time set, the panel adds the residual current kept in
    // ElectrolysisResult.
    doc->DataSetParams(DataSetWriter::TestBed).PreelectrolysisTime = 10,
    doc->DataSetParams(DataSetWriter::TestBed).ElectrolysisResult = 2.5e-6f;
    rec = Column();
    view->DrawResultPanel(*rec);
    EXPECT_TRUE(Has(rec->Texts(), "Residue i = 2.5000e-6A"));
    all += "== bulk electrolysis, preelectrolysis\n" + DumpTexts(*rec);

    // Mott-Schottky: line, slope, flat-band potential; a flat line has none.
    Technique(28, 11);
    for (EcParamBlock* b :
         {&doc->NextRunParams(SetupWriter::TestBed), &doc->DataSetParams(DataSetWriter::TestBed)})
        Disp::DisplayForm(*b) = 17;
    // y is zero at -0.2 V, the expected flat-band potential, and the slope is 2e9.
    Points(11, [](long i, float& x, float& y) { x = -0.5f + 0.1f * float(i), y = 2e9f * (x + 0.2f); });
    // Set by hand for the fitted line, which is drawn into the plot.
    view->m_fXMin = -0.5f, view->m_fXMax = 0.5f, view->m_fYMin = 0, view->m_fYMax = 2e9f;
    rec = Column();
    view->DrawResultPanel(*rec);
    EXPECT_TRUE(Has(rec->Texts(), "Ufb = -0.200"));
    EXPECT_TRUE(Has(rec->Texts(), "Slp = 2.000e+9"));
    all += "== mott-schottky\n" + DumpTexts(*rec);
    // A flat line does not cross zero, so there is no flat-band potential to write; the
    // correlation line still comes.
    Points(11, [](long i, float& x, float& y) { x = -0.5f + 0.1f * float(i), y = 1e9f; });
    rec = Column();
    view->DrawResultPanel(*rec);
    EXPECT_FALSE(HasPrefix(rec->Texts(), "Ufb"));
    EXPECT_TRUE(HasPrefix(rec->Texts(), "Cor = "));
    CompareGolden("step-charge-ms.txt", all);
}

TEST_F(PlotTextsTest, CottrellAndAnsonLines) {
    view->m_bResultOption = 1;
    std::string all;
    // One CA step of 1000 points: the line through points 200..999 of the Cottrell plot.
    Technique(4, 1000);
    // Segments and points per step together describe the step structure, and they are set in both
    // parameter sets.
    for (EcParamBlock* b :
         {&doc->NextRunParams(SetupWriter::TestBed), &doc->DataSetParams(DataSetWriter::TestBed)})
        Disp::PointsPerStep(*b) = 1000, Disp::Segments(*b) = 1;
    Points(1000, [](long i, float& x, float& y) {
        // Time starts at 0.001 s, since 1 / sqrt(0) is infinite. On the Cottrell plot these points
        // form a straight line.
        x = 0.001f * float(i + 1), y = float(1e-5 / std::sqrt(0.001 * double(i + 1)));
    });
    auto rec = Column();
    view->DrawResultPanel(*rec);
    auto t = rec->Texts();
    EXPECT_TRUE(Has(t, "Forward:"));
    EXPECT_FALSE(Has(t, "Reverse:"));
    all += "== CA one step\n" + DumpTexts(*rec);

    // CC of two 500-point steps: the second fit over 600..999.
    Technique(5, 1000);
    for (EcParamBlock* b :
         {&doc->NextRunParams(SetupWriter::TestBed), &doc->DataSetParams(DataSetWriter::TestBed)})
        Disp::PointsPerStep(*b) = 500, Disp::Segments(*b) = 2;
    Points(1000, [](long i, float& x, float& y) {
        x = 0.001f * float(i + 1), y = float(1e-6 * std::sqrt(0.001 * double(i + 1)));
    });
    rec = Column();
    view->DrawResultPanel(*rec);
    t = rec->Texts();
    EXPECT_TRUE(Has(t, "Forward:"));
    EXPECT_TRUE(Has(t, "Reverse:"));
    all += "== CC two steps\n" + DumpTexts(*rec);

    // No step structure: one step over every point, nothing read before the arrays.
    Disp::PointsPerStep(doc->NextRunParams(SetupWriter::TestBed)) =
        Disp::PointsPerStep(doc->DataSetParams(DataSetWriter::TestBed)) = 0;
    rec = Column();
    view->DrawResultPanel(*rec);
    EXPECT_FALSE(Has(rec->Texts(), "Reverse:"));
    CompareGolden("cottrell-anson.txt", all);
}

TEST_F(PlotTextsTest, CvFitConstantsGolden) {
    ThreeSegmentCv();
    // One shown segment, as a fit result belongs to a single sweep in this test; its peak list has
    // to give way to the constants.
    Disp::LastShownSegment(doc->DataSetParams(DataSetWriter::TestBed)) = 1;
    doc->m_bCvFitResult = 1, doc->m_fCvFitError = 0.01f;
    CEcDoc::CvFitResults& r = doc->m_cvFitResults;
    r.reactionCount = 2;
    // Filled by position, so the values follow the order of the struct's members. The two
    // reactions differ in kind and in which entries are marked.
    r.reactions[0] = {0, 0.012f, 1e-8f, 0.5f, 0, 0, 1};
    r.reactions[1] = {3, 150.0f, 2.5e3f, 0, 1, 0, 0};
    r.capacitanceOff = 0, r.capacitance = 12.5f, r.capacitanceFixed = 1;
    view->m_bResultOption = 1;
    auto rec = Column();
    // A start other than 0 shows that the constants neither advance the column nor reset it.
    view->m_fLineIndex = 2;
    view->DrawResultPanel(*rec);
    const auto t = rec->Texts();
    EXPECT_TRUE(Has(t, "DecideK    "));
    EXPECT_FALSE(HasPrefix(t, "Segment"));
    EXPECT_EQ(view->m_fLineIndex, 2.0f);  // the constants do not advance the column
    CompareGolden("cv-fit-constants.txt", DumpTexts(*rec));
}

// The review scenes of whole pages show the results they are named after.
TEST(PlotTextScenes, ViewScenesShowTheirResults) {
    // This test has no fixture, so it sets the globals, colours and fonts itself.
    ResetGlobalsForTests();
    SetDefaultColors();
    SetDefaultFonts();
    // Prefixes only, as the exact values belong to the golden files; each scene lists the results
    // it exists to show.
    const std::pair<const char*, std::vector<const char*>> scenes[] = {
        {"cv-peaks", {"Segment 1:", "Segment 2:", "Segment 3:", "Ep = ", "ip = ", "Ap = "}},
        {"lsv-solar", {"Jsc (A/cm^2) = ", "Voc (V) = ", "Pwr Max (W/cm^2) = ", "FF = PM/Voc/Isc = ", "Efficiency = "}},
        {"tafel-corrosion", {"Cat Slp (1/V)=", "Lin Pol R (ohm)=", "Corr i (A)="}},
        {"ca-cottrell-fit", {"Forward:", "Reverse:", "Slp = "}},
        {"impe-ufb", {"Ufb = ", "Slp = "}},
        {"analysis-levich", {"Slp = ", "Electron transfer no = ", "Diffusion coe (cm^2/s) = "}},
        {"cv-processed", {"Tech: CV", "DataProc:  Smoothing; 1st Deriv; "}},
    };
    for (const auto& [name, want] : scenes) {
        const PlotScene* scene = nullptr;
        for (const PlotScene& s : PlotScenes())
            if (s.name == name) scene = &s;
        ASSERT_NE(scene, nullptr) << name;
        RecordingDrawContext rec(scene->width, scene->height, scene->printer);
        // Read before drawing, to compare after it: the scene turns the option on for itself.
        const int shown = GraphPrefs().showResult;
        ASSERT_EQ(DrawPlotScene(name, rec), 1);
        for (const char* w : want) EXPECT_TRUE(HasPrefix(rec.Texts(), w)) << name << ": " << w;
        // With this variable set, the texts of each scene go to stderr for reading; it does not
        // affect the checks.
        if (std::getenv("QEL_DUMP_SCENES")) std::fputs(DumpTexts(rec).c_str(), stderr);
        EXPECT_EQ(GraphPrefs().showResult, shown);  // the scene's settings are put back
    }
}

// Data with no finite value leave the frame empty; the plot says why, and the values stay as
// they were read.
TEST_F(PlotTextsTest, DataWithoutAFiniteValueAreNamedOnThePlot) {
    // NaN and infinity are tried apart, since a test for one need not catch the other.
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        const char* name;
        float x, y;
        bool noted;
    } cases[] = {{"NaN currents", 0.1f, nan, true},   {"infinite currents", 0.1f, inf, true},
                 {"NaN potentials", nan, 1e-6f, true}, {"finite values", 0.1f, 1e-6f, false}};
    for (const Case& c : cases) {
        Technique(0, 50);
        Points(50, [&](long i, float& x, float& y) {
            // A NaN base stays NaN whatever is added, so in that case every potential is NaN.
            x = c.x + 0.001f * float(i);
            y = c.y;
        });
        // A copy of the stored currents from before the paints.
        const std::vector<float> before(doc->AcqY(), doc->AcqY() + 50);
        // Painted twice, with the texts taken from the second paint, so the note must also be
        // right on a repaint.
        Paint();
        const auto texts = Paint()->Texts();
        EXPECT_EQ(Has(texts, ViewTexts::kNoFiniteData), c.noted) << c.name;
        // Compares the bytes, because a NaN is not equal to itself and a comparison by value would
        // fail on unchanged data.
        EXPECT_EQ(0, std::memcmp(before.data(), doc->AcqY(), 50 * sizeof(float))) << c.name;
    }
    // One finite point among the rest is drawn, and the note stays away.
    Technique(0, 50);
    // Point 7 alone has a current; the potentials are finite throughout.
    Points(50, [&](long i, float& x, float& y) { x = 0.001f * float(i), y = i == 7 ? 1e-6f : nan; });
    Paint();
    EXPECT_FALSE(Has(Paint()->Texts(), ViewTexts::kNoFiniteData));
}
