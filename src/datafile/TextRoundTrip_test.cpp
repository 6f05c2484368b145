// The program's own text files read back: a run of each offered technique saved as CSV (File/
// Save As) and as text (File/Convert to Text of its data file), then opened through File/Open
// and through File/Import Text File, gives the data, the parameters and the results it had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/EcApp.h"
#include "app/Globals.h"
#include "app/NoteMarks.h"
#include "datafile/DataFileFormat.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"
#include "testing/FileBytes.h"
#include "testing/ShownDocFixture.h"
#include "datafile/FileCommands.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/TextFormat.h"

namespace fs = std::filesystem;

namespace {

std::string Text(const std::string& path) {
    const std::vector<uint8_t> b = FileBytes(path);
    return std::string(b.begin(), b.end());
}

float Gauss(float e, float e0, float width) {
    const float u = (e - e0) / width;
    return std::exp(-u * u);
}

// A data set as the run of technique `id` over `steps` segments or steps leaves it: the
// values follow closed forms (peaks on a sweep, the Cottrell and Anson laws, a Randles cell).
void MakeRun(CEcDoc& d, int id, int steps) {
    d.NextRunParams(SetupWriter::TestBed).TechniqueId = id;
    d.SetDefaultParameters();
    EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
    s.SourceExperiment = 1;
    s.DateTime1 = 2024, s.DateTime2 = 3, s.DateTime3 = 14;
    s.DateTime4 = 9, s.DateTime5 = 26, s.DateTime6 = 53;
    s.AutoSensitivity = 0, s.Sensitivity = 1e-5f, s.SensitivityIndex = 4;
    d.m_strHeader = "Ferrocene 1 mM";
    d.m_strNote = "glassy carbon";
    float* X = d.NewStoredValues().x;
    float* Y = d.NewStoredValues().y;
    int n = 0;
    switch (id) {
        case TechniqueId::Cv: {
            // 0 V up to 0.5 V, down to -0.1 V, up again: 5 mV a point.
            s.InitE = 0, s.HighE = 0.5f, s.LowE = -0.1f, s.InitPN = 1, s.ScanRate = 0.1f;
            s.SampleInterval = 0.005f, Disp::Segments(s) = float(steps);
            Disp::FirstShownSegment(s) = 1, Disp::LastShownSegment(s) = steps;
            n = steps == 1 ? 101 : 340;
            for (int i = 0; i < n; ++i) {
                const bool up = i <= 100 || i > 220;
                const float e = i <= 100   ? 0.005f * float(i)
                                : i <= 220 ? 0.5f - 0.005f * float(i - 100)
                                           : -0.1f + 0.005f * float(i - 220);
                X[i] = e;
                // The peaks stand on a sloping charging current, as measured ones do.
                Y[i] = up ? 1e-5f * Gauss(e, 0.25f, 0.05f) + 2e-7f + 1e-7f * e
                          : -8e-6f * Gauss(e, 0.19f, 0.05f) - 2e-7f + 1e-7f * e;
            }
            break;
        }
        case TechniqueId::Lsv:
            // The segment count stays the dialog's default, which an LSV does not use.
            s.InitE = 0, s.FinalE = 0.5f, s.ScanRate = 0.05f, s.SampleInterval = 0.005f;
            Disp::FirstShownSegment(s) = 1, Disp::LastShownSegment(s) = int32_t(Disp::Segments(s));
            n = 101;
            for (int i = 0; i < n; ++i) {
                X[i] = 0.005f * float(i);
                Y[i] = 5e-6f * Gauss(X[i], 0.3f, 0.05f) + 1e-7f + 2e-7f * X[i];
            }
            break;
        case TechniqueId::Tafel:
            s.InitE = -0.2f, s.FinalE = 0.2f, s.ScanRate = 0.001f, s.SampleInterval = 0.01f;
            Disp::Segments(s) = float(steps);
            Disp::FirstShownSegment(s) = 1, Disp::LastShownSegment(s) = steps;
            n = steps == 1 ? 41 : 81;
            for (int i = 0; i < n; ++i) {
                const float e = i <= 40 ? -0.2f + 0.01f * float(i) : 0.2f - 0.01f * float(i - 40);
                X[i] = e;
                Y[i] = 1e-6f * (std::exp(e / 0.05f) - std::exp(-e / 0.05f)) + 1e-9f;
            }
            break;
        case TechniqueId::Ca:
        case TechniqueId::Cc: {
            // Steps of 100 points of 10 ms.
            const int per = 100;
            s.InitE = 0, s.HighE = 0.5f, s.LowE = 0, s.FinalE = 0, s.InitPN = 1;
            Disp::Segments(s) = float(steps), s.PulseWidth = 1, s.SampleInterval = 0.01f;
            Disp::PointsPerStep(s) = per;
            n = steps * per;
            for (int i = 0; i < n; ++i) {
                const float t = 0.01f * float(i + 1), in = 0.01f * float(i % per + 1);
                X[i] = t;
                if (id == TechniqueId::Ca)
                    Y[i] = i / per == 1 ? -2e-6f * (1 / std::sqrt(in) - 1 / std::sqrt(t))
                                        : 2e-6f / std::sqrt(in);
                else
                    Y[i] = i < per
                               ? 2e-6f * std::sqrt(t) + 1e-7f
                               : 2e-6f * (std::sqrt(1.0f) + std::sqrt(in) - std::sqrt(t)) + 1e-7f;
            }
            if (id == TechniqueId::Cc) s.SensitivityIndex = 13, s.Sensitivity = 1e-7f;
            break;
        }
        case TechniqueId::Be:
            s.InitE = 0.6f, s.EndCurrentRatio = 1, s.SampleInterval = 1;
            s.PreelectrolysisTime = float(steps - 1) * 60, s.PreelectrolysisE = 0.1f;
            s.ElectrolysisResult = steps > 1 ? 3.25e-7f : 0;
            n = 60;
            for (int i = 0; i < n; ++i) {
                X[i] = float(i + 1);
                Y[i] = 2e-3f * (1 - std::exp(-0.05f * X[i]));
                Y[n + i] = 1e-4f * std::exp(-0.05f * X[i]);
            }
            break;
        case TechniqueId::Ocpt:
            s.SampleInterval = 0.1f, Disp::RunDuration(s) = 4;
            n = 40;
            for (int i = 0; i < n; ++i) {
                X[i] = 0.1f * float(i + 1);
                Y[i] = 0.2f + 0.05f * std::exp(-0.1f * float(i));
            }
            break;
        default:
            if (!TechniqueSets::kImpedanceMeasurement.Has(id)) break;
            s.InitE = 0.1f, s.Amplitude = 0.005f, s.Frequency = 1000, s.HighFreq = 1e5f,
            s.LowFreq = 1;
            s.SampleInterval = 1, Disp::RunDuration(s) = 20, s.FinalE = 0.95f, s.IncrE = 0.05f;
            n = 20;
            for (int i = 0; i < n; ++i) {
                const float f = std::pow(10.0f, 5.0f - 0.25f * float(i));
                X[i] = id == TechniqueId::Impedance       ? f
                       : id == TechniqueId::ImpedanceTime ? float(i + 1)
                                                          : -0.5f + 0.05f * float(i);
                // A Randles cell: 100 ohm in series with 1 kohm parallel to 1 uF.
                const std::complex<float> z =
                    100.0f + 1000.0f / (1.0f + std::complex<float>(0, 2 * 3.14159265f * f * 1e-3f));
                Y[i] = z.real();
                Y[n + i] = z.imag();
            }
            if (steps == 2) {
                // A circuit fitted over points 5 to 14: its spectrum after the measured one.
                Disp::FittedData(s) = 1;
                d.m_iImpFit_Be = 5, d.m_iImpFit_End = 15;
                for (int i = 5; i < 15; ++i)
                    Y[2 * n + i] = 1.01f * Y[i], Y[3 * n + i] = 0.98f * Y[n + i];
            }
            break;
    }
    // The run takes its window from Init E and Final E where the dialog gives no other.
    if (id != TechniqueId::Cv && id != TechniqueId::Ca && id != TechniqueId::Ocpt) {
        s.HighE = std::max(s.InitE, s.FinalE), s.LowE = std::min(s.InitE, s.FinalE);
        s.InitPN = s.InitE < s.FinalE ? 1.0f : 0.0f;
    }
    s.PointCount = n;
    Disp::FirstShownPoint(s) = 0, Disp::ShownEnd(s) = n;
    // X repeated for the second signal, as the runs store it.
    if (StoredValuesPerArray(s) > n) std::copy(X, X + n, X + n);
    d.CopySetupToData();
    d.PrepareDisplayData();
}

// The numbers of a line, each with the unit of its last printed figure, and the text
// between them.
void Split(const std::string& line, std::string& text, std::vector<double>& numbers,
           std::vector<double>& units) {
    text.clear();
    numbers.clear();
    units.clear();
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        const bool starts = std::isdigit(static_cast<unsigned char>(c)) ||
                            ((c == '-' || c == '+' || c == '.') && i + 1 < line.size() &&
                             std::isdigit(static_cast<unsigned char>(line[i + 1])));
        char* end = nullptr;
        const double v = starts ? std::strtod(line.c_str() + i, &end) : 0;
        if (!starts || end == line.c_str() + i) {
            text += c;
            ++i;
            continue;
        }
        const std::string token(line.c_str() + i, static_cast<const char*>(end));
        const size_t point = token.find('.'), e = token.find_first_of("eE");
        const int decimals = point == std::string::npos
                                 ? 0
                                 : int((e == std::string::npos ? token.size() : e) - point - 1);
        const int exponent = e == std::string::npos ? 0 : std::atoi(token.c_str() + e + 1);
        numbers.push_back(v);
        units.push_back(std::pow(10.0, exponent - decimals));
        text += '#';
        i = size_t(end - line.c_str());
    }
}

// Two listings agree but for the "File:" line, which names each text's own file. Values
// worked out again from the listed ones (4 figures) may differ in their last figure: the
// magnitude and phase of an impedance, the log of a current, the results (a fit's intercept
// near zero and its correlation by more).
void ExpectSameListing(const std::string& want, const std::string& got) {
    const std::vector<std::string> a = TextLines(want), b = TextLines(got);
    EXPECT_EQ(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] == b[i] || (a[i].rfind("File: ", 0) == 0 && b[i].rfind("File: ", 0) == 0))
            continue;
        std::string ta, tb;
        std::vector<double> va, vb, ua, ub;
        Split(a[i], ta, va, ua);
        Split(b[i], tb, vb, ub);
        bool near = ta == tb && va.size() == vb.size();
        const bool intercept = a[i].rfind("Int = ", 0) == 0, cor = a[i].rfind("Cor = ", 0) == 0;
        for (size_t k = 0; near && k < va.size(); ++k) {
            const double tolerance = intercept ? 2e-8
                                     : cor     ? 1e-3
                                               : std::max(1.5 * ua[k], 2e-3 * std::fabs(va[k]));
            near = std::fabs(va[k] - vb[k]) <= tolerance;
        }
        if (near) continue;
        ADD_FAILURE() << "line " << i + 1 << ": \"" << a[i] << "\" reads back as \"" << b[i]
                      << "\"";
        if (const char* dump = std::getenv("RT_DUMP")) {
            static int k = 0;
            std::ofstream(std::string(dump) + std::to_string(k) + "-want.txt") << want;
            std::ofstream(std::string(dump) + std::to_string(k++) + "-got.txt") << got;
        }
        return;
    }
}

struct Technique {
    const char* name;
    int id, steps;
};

// clang-format off
const Technique kRuns[] = {
    {"CV 1 segment", TechniqueId::Cv, 1},       {"CV 3 segments", TechniqueId::Cv, 3},
    {"LSV", TechniqueId::Lsv, 1},
    {"Tafel 1 segment", TechniqueId::Tafel, 1}, {"Tafel 2 segments", TechniqueId::Tafel, 2},
    {"CA 1 step", TechniqueId::Ca, 1},          {"CA 2 steps", TechniqueId::Ca, 2},
    {"CA 3 steps", TechniqueId::Ca, 3},
    {"CC 1 step", TechniqueId::Cc, 1},          {"CC 2 steps", TechniqueId::Cc, 2},
    {"BE", TechniqueId::Be, 1},                 {"BE with preelectrolysis", TechniqueId::Be, 2},
    {"IMP", TechniqueId::Impedance, 1},         {"IMP with a fitted circuit", TechniqueId::Impedance, 2},
    {"IMPT", TechniqueId::ImpedanceTime, 1},
    {"OCPT", TechniqueId::Ocpt, 1},
    {"IMPE", TechniqueId::ImpedancePotential, 1},
};
// clang-format on

class TextRoundTripTest : public ListingDocFixture {
protected:
    void SetUp() override {
        ListingDocFixture::SetUp();
        g_bTextMemo = g_bTextParameters = g_bTextResults = g_bTextNumericData = 1;
        g_bTextCvSelectedSegments = 0;
        g_nTextPointInterval = 1;
        g_nTextSigFigures = 4;
        g_nTextCompareLimit = 0;
        g_bReportPeakPotential = g_bReportHalfPeakPotential = g_bReportPeakCurrent = 1;
        g_bReportPeakArea = 1;
        g_bCathodicPositive = 0;  // the anodic peaks of the runs below are positive
        // An application with a main window, in which File/Open and Import make documents.
        app = std::make_unique<CEcApp>();
        app->SetFrameLink(&frame);
    }
    void TearDown() override {
        app.reset();
        ListingDocFixture::TearDown();
    }
    std::unique_ptr<CEcApp> app;
    // The document File/Open (or Import) makes of `path`; null when none was made.
    CEcDoc* Open(CEcDoc& from, const std::string& path, bool import) {
        const int before = app->GetDocumentCount();
        ui->QueueFileOpen(FileAnswer{true, {path}, import ? 1 : 4});
        if (import)
            from.Commands().Invoke(AppIds::ID_FILE_IMPORTTEXTFILE);
        else
            app->OnFileOpen();
        return app->GetDocumentCount() > before ? app->GetDocument(app->GetDocumentCount() - 1)
                                                : nullptr;
    }
};

TEST_F(TextRoundTripTest, EveryOfferedTechniqueComesBackFromItsCsvAndTextFiles) {
    for (const Technique& t : kRuns) {
        CEcDoc& a = NewDoc();
        MakeRun(a, t.id, t.steps);
        const std::string stem =
            Home() + "/run" + std::to_string(t.id) + "-" + std::to_string(t.steps);
        const std::string bin = stem + ".bin", csv = stem + ".csv", txt = stem + ".txt";
        // CSV: Save As; text: Convert to Text of the data file, each value on its own line
        // for one of the runs, tabs or spaces between them for the others.
        g_bTextSegmentSeparator = 0;
        ui->QueueFileSave(FileAnswer{true, {bin}, 1});
        ASSERT_TRUE(a.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
        ui->QueueFileSave(FileAnswer{true, {csv}, 3});
        ASSERT_TRUE(a.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
        const std::string want = ListingText(a, "want.txt");
        for (int separator : {1, 2, 3}) {
            g_nTextSeparator = separator;
            g_bTextSegmentSeparator = separator != 2;
            fs::remove(txt);  // no question whether to replace it
            ui->QueueFileOpen(FileAnswer{true, {bin}, 1});
            a.Commands().Invoke(AppIds::ID_FILE_CONVERTTOTEXT);
            g_nTextSeparator = 0;
            g_bTextSegmentSeparator = 0;
            for (const std::string& file : {csv, txt}) {
                if (file == csv && separator != 1) continue;
                for (bool import : {false, true}) {
                    SCOPED_TRACE(
                        std::string(t.name) +
                        (file == csv ? " CSV" : " text, separator " + std::to_string(separator)) +
                        (import ? " by Import Text" : " by File/Open"));
                    ui->boxes.clear();
                    CEcDoc* b = Open(a, file, import);
                    ASSERT_NE(b, nullptr) << (ui->boxes.empty() ? "" : ui->boxes.back().text);
                    EXPECT_EQ(ui->Texts(), std::vector<std::string>{});
                    const EcParamBlock &p = a.m_data, &q = b->m_data;
                    EXPECT_EQ(q.TechniqueId, p.TechniqueId);
                    EXPECT_EQ(q.PointCount, p.PointCount);
                    EXPECT_EQ(Disp::PointsPerStep(q), Disp::PointsPerStep(p));
                    EXPECT_EQ(q.SourceExperiment, 1);
                    EXPECT_EQ(Disp::FirstShownPoint(q), Disp::FirstShownPoint(p));
                    EXPECT_EQ(Disp::ShownEnd(q), Disp::ShownEnd(p));
                    EXPECT_EQ(Disp::FittedData(q), Disp::FittedData(p));
                    if (Disp::FittedData(p)) {
                        EXPECT_EQ(b->m_iImpFit_Be, a.m_iImpFit_Be);
                        EXPECT_EQ(b->m_iImpFit_End, a.m_iImpFit_End);
                    }
                    // The values as listed: potentials to the millivolt, the rest to four figures.
                    const long k = StoredValuesPerArray(p);
                    long wrong = 0, first = -1;
                    for (long i = 0; i < k; ++i) {
                        const float x = a.AcqX()[size_t(i)], y = a.AcqY()[size_t(i)];
                        if (std::fabs(b->AcqX()[size_t(i)] - x) > 1e-3 * std::fabs(x) + 6e-4 ||
                            std::fabs(b->AcqY()[size_t(i)] - y) > 1e-3 * std::fabs(y) + 1e-15)
                            ++wrong, first = first < 0 ? i : first;
                    }
                    EXPECT_EQ(wrong, 0) << "first at " << first << " of " << k;
                    ExpectSameListing(want, ListingText(*b, "got.txt"));
                    if (std::getenv("RT_FIELDS"))
                        for (const ParamField& f : ParamFieldTable())
                            if (f.inData && GetParamValue(p, f) != GetParamValue(q, f))
                                std::printf("%s: %g -> %g\n", f.name, GetParamValue(p, f),
                                            GetParamValue(q, f));
                    app->CloseDocument(b);
                }
            }
        }
    }
}

// The listings checked in as the writer's golden texts, opened as a user opens them: the
// results they list come back from their own data lines.
TEST_F(TextRoundTripTest, TheGoldenListingsOpenWithTheResultsTheyList) {
    auto results = [](const std::string& text) {
        std::string out;
        bool in = false;
        for (const std::string& l : TextLines(text)) {
            if (l == "Results:")
                in = true;
            else if (in && l.find('/') != std::string::npos)
                break;
            if (in) out += l + "\n";
        }
        return out;
    };
    // The techniques whose listings have results. (The CV golden is left out: its currents
    // away from the peaks are one constant value, and peaks measured against a baseline of
    // four figures there are not those measured against the writer's floats.)
    for (const char* name : {"lsv.txt", "ca.txt", "cc.txt", "be.txt", "be-preelectrolysis.txt"}) {
        SCOPED_TRACE(name);
        const std::string golden =
            Text(std::string(QEL_SOURCE_DIR) + "/testdata/golden/export/" + name);
        ASSERT_FALSE(golden.empty());
        const std::string path = Home() + "/" + name;
        std::ofstream(path, std::ios::binary) << golden;
        ui->boxes.clear();
        CEcDoc& d = NewDoc();
        CEcDoc* b = Open(d, path, std::string(name).find(".csv") != std::string::npos);
        ASSERT_NE(b, nullptr) << (ui->boxes.empty() ? "" : ui->boxes.back().text);
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{});
        EXPECT_EQ(b->m_data.SourceExperiment, 1);
        g_bTextSegmentSeparator = std::string(name) == "ca.txt";
        const std::string listed = ListingText(*b, "listed.txt");
        ASSERT_NE(results(golden), "");
        ExpectSameListing(results(golden), results(listed));
        app->CloseDocument(b);
    }
}

// A CV fit is listed with its constants to three decimals and without its mechanism: it is not
// read back, and opening the file says so; the measured data come back as they were.
TEST_F(TextRoundTripTest, ACvFitIsNotReadFromTextAndOpeningSaysSo) {
    CEcDoc& a = NewDoc();
    MakeRun(a, TechniqueId::Cv, 3);
    Disp::FittedData(a.NextRunParams(SetupWriter::TestBed)) =
        Disp::FittedData(a.DataSetParams(DataSetWriter::TestBed)) = 1;
    a.m_nSimMechCount2 = 1;
    a.m_fitKfKo[0] = 0.025f;
    const long n = a.m_data.PointCount;
    for (long i = 0; i < n; ++i) a.NewStoredValues().y[size_t(n + i)] = 0.98f * a.AcqY()[size_t(i)];
    for (const char* name : {"fit.csv", "fit.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = Home() + "/" + name;
        ui->QueueFileSave(FileAnswer{true, {path}, 1});
        ASSERT_TRUE(a.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
        ASSERT_NE(Text(path).find("Fitting Current/A"), std::string::npos);
        ui->boxes.clear();
        CEcDoc* b = Open(a, path, false);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].caption, "Warning");
        EXPECT_EQ(ui->boxes[0].text,
                  path +
                      "\nThe CV fit of this file (its constants and fitted current) is "
                      "not read from text: the data are opened without it.");
        EXPECT_EQ(Disp::FittedData(b->m_data), 0);
        EXPECT_EQ(b->m_data.SourceExperiment, 1);
        EXPECT_EQ(b->m_data.PointCount, n);
        EXPECT_NEAR(b->AcqY()[100], a.AcqY()[100], 1e-3 * std::fabs(a.AcqY()[100]));
        app->CloseDocument(b);
    }
}

// An impedance series differentiated with Override lists both parts under the titles of what
// they are now; its CSV and text files open again as that technique with both parts.
TEST_F(TextRoundTripTest, ADifferentiatedImpedanceSeriesComesBackWithBothParts) {
    for (const int id : {TechniqueId::ImpedanceTime, TechniqueId::ImpedancePotential}) {
        CEcDoc& a = NewDoc();
        MakeRun(a, id, 1);
        ui->QueueDialog("Derivative", [](HeadlessDialogHost& h) {
            h.Select(1003, 1);  // 2nd order
            h.SetCheck(172, 1);
            h.Press(IDOK);
        });
        ASSERT_TRUE(a.Commands().Invoke(AppIds::ID_DATAPROC_DERIVATIVES));
        ASSERT_EQ(a.m_setup.ProcDerivative2, 1);
        for (const char* name : {"d2.csv", "d2.txt"}) {
            for (bool import : {false, true}) {
                SCOPED_TRACE(std::to_string(id) + " " + name + (import ? " imported" : " opened"));
                const std::string path = Home() + "/" + std::to_string(id) + name;
                fs::remove(path);
                ui->QueueFileSave(FileAnswer{true, {path}, 1});
                ASSERT_TRUE(a.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
                ASSERT_NE(Text(path).find("Z\" 2nd Derivative/(ohm/"), std::string::npos);
                ui->boxes.clear();
                CEcDoc* b = Open(a, path, import);
                ASSERT_NE(b, nullptr) << (ui->boxes.empty() ? "" : ui->boxes.back().text);
                EXPECT_EQ(b->m_data.TechniqueId, id);
                const long n = a.m_data.PointCount;
                ASSERT_EQ(b->m_data.PointCount, n);
                long wrong = 0;
                for (long i = 0; i < 2 * n; ++i) {
                    const float y = a.AcqY()[size_t(i)];
                    wrong += !(std::fabs(b->AcqY()[size_t(i)] - y) <= 1e-3 * std::fabs(y) + 1e-15);
                }
                EXPECT_EQ(wrong, 0);
                app->CloseDocument(b);
            }
        }
    }
}

// A CA or CC run whose readings saturated the current range says so wherever its data are
// shown; its CSV and text files, opened again, still say it, once, and a note that only reads
// like the mark does not make one.
TEST_F(TextRoundTripTest, AnOverflowedRunStaysMarkedThroughItsTextFiles) {
    const std::string shown = "glassy carbon [Overflow!: readings saturated the current range]";
    for (int id : {TechniqueId::Ca, TechniqueId::Cc}) {
        CEcDoc& a = NewDoc();
        MakeRun(a, id, 2);
        NoteMarks::Append(a.m_strNote, NoteMarks::kOverflow);
        a.m_strDataNote = a.m_strNote;
        ASSERT_TRUE(a.DataOverflowed());
        const std::string stem = Home() + "/overflow" + std::to_string(id);
        ui->QueueFileSave(FileAnswer{true, {stem + ".bin"}, 1});
        ASSERT_TRUE(a.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
        ui->QueueFileSave(FileAnswer{true, {stem + ".csv"}, 3});
        ASSERT_TRUE(a.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
        fs::remove(stem + ".txt");
        ui->QueueFileOpen(FileAnswer{true, {stem + ".bin"}, 1});
        a.Commands().Invoke(AppIds::ID_FILE_CONVERTTOTEXT);
        const std::string want = ListingText(a, "want.txt");
        ASSERT_NE(want.find("\r\nOverflow!\r\n"), std::string::npos);
        for (const char* ext : {".csv", ".txt"})
            for (bool import : {false, true}) {
                SCOPED_TRACE(std::to_string(id) + ext + (import ? " by Import Text" : " by File/Open"));
                ui->boxes.clear();
                CEcDoc* b = Open(a, stem + ext, import);
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(ui->Texts(), std::vector<std::string>{});
                EXPECT_TRUE(b->DataOverflowed());
                EXPECT_EQ(NoteMarks::Readable(b->m_strDataNote), shown);
                // Listed again as it was: one "Overflow!" line, the note once.
                const std::string again = ListingText(*b, "again.txt");
                ExpectSameListing(want, again);
                // Saved from the reopened window, the mark goes on into the data file.
                const std::string bin = Home() + "/again.bin";
                fs::remove(bin);
                ui->QueueFileSave(FileAnswer{true, {bin}, 1});
                ASSERT_TRUE(b->Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
                app->CloseDocument(b);
                CEcDoc* c = Open(a, bin, false);
                ASSERT_NE(c, nullptr);
                EXPECT_TRUE(c->DataOverflowed());
                app->CloseDocument(c);
            }
        // The same text without the writer's "Overflow!" line: a note is only a note.
        std::string text = Text(stem + ".txt");
        const size_t at = text.find("\r\nOverflow!\r\n");
        ASSERT_NE(at, std::string::npos);
        text.erase(at, std::strlen("\r\nOverflow!"));
        const std::string plain = Home() + "/plain.txt";
        std::ofstream(plain, std::ios::binary) << text;
        CEcDoc* b = Open(a, plain, false);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->DataOverflowed());
        EXPECT_EQ(b->m_strDataNote, shown);
        app->CloseDocument(b);
    }
}

// Each mark a run leaves on its note (ended early, readings out of the instrument's form,
// saturated readings) is said on a line of its own in the run's CSV and text files, and comes
// back from that line with the note as it read: the reopened window is titled, listed and
// saved again with it. Without the line, the same words in the note are a user's text.
TEST_F(TextRoundTripTest, ARunsMarksStayThroughItsTextFiles) {
    struct Case {
        const char* name;
        std::string mark;
        const char* lead;
        const char* line;
    };
    const Case cases[] = {
        {"ended early", Format(NoteMarks::kEarlyFormat, "Stop pressed", 120), NoteMarks::kEarlyLead,
         "Run ended early"},
        {"bad readings", Format(NoteMarks::kBadFormat, 2, "17, 90"), NoteMarks::kBadLead, "Bad readings!"},
        {"overflow", NoteMarks::kOverflow, NoteMarks::kOverflowLead, "Overflow!"},
    };
    for (const Case& c : cases) {
        CEcDoc& a = NewDoc();
        MakeRun(a, TechniqueId::Cv, 2);
        NoteMarks::Append(a.m_strNote, c.mark);
        a.m_strDataNote = a.m_strNote;
        const std::string shown = NoteMarks::Readable(a.m_strNote);
        const std::string stem = Home() + "/marked";
        const std::string line = std::string("\r\n") + c.line + "\r\n";
        fs::remove(stem + ".txt");
        ui->QueueFileSave(FileAnswer{true, {stem + ".bin"}, 1});
        ASSERT_TRUE(a.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
        ui->QueueFileSave(FileAnswer{true, {stem + ".csv"}, 3});
        ASSERT_TRUE(a.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
        ui->QueueFileOpen(FileAnswer{true, {stem + ".bin"}, 1});
        a.Commands().Invoke(AppIds::ID_FILE_CONVERTTOTEXT);
        for (const char* ext : {".csv", ".txt"}) {
            SCOPED_TRACE(std::string(c.name) + ext);
            const std::string text = Text(stem + ext);
            ASSERT_NE(text.find(line), std::string::npos);
            CEcDoc* b = Open(a, stem + ext, false);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(NoteMarks::Has(b->m_strDataNote, c.lead)) << b->m_strDataNote;
            EXPECT_EQ(NoteMarks::Readable(b->m_strDataNote), shown);
            EXPECT_EQ(b->GetTitle(), NoteMarks::Title("marked" + std::string(ext), a.m_strNote));
            const std::string bin = Home() + "/again.bin";
            fs::remove(bin);
            ui->QueueFileSave(FileAnswer{true, {bin}, 1});
            ASSERT_TRUE(b->Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
            app->CloseDocument(b);
            CEcDoc* again = Open(a, bin, false);
            ASSERT_NE(again, nullptr);
            EXPECT_TRUE(NoteMarks::Has(again->m_strDataNote, c.lead));
            app->CloseDocument(again);
            // The same text without the line: the words in the note are no mark.
            std::string plain = text;
            plain.erase(plain.find(line), line.size() - 2);
            const std::string path = Home() + "/plain" + ext;
            std::ofstream(path, std::ios::binary | std::ios::trunc) << plain;
            CEcDoc* p = Open(a, path, false);
            ASSERT_NE(p, nullptr);
            EXPECT_FALSE(NoteMarks::Has(p->m_strDataNote, c.lead));
            app->CloseDocument(p);
        }
    }
}

// Text of other programs opened as a user opens it: the file's decimal mark and separator
// hold for every row, a row of another form is refused naming its line, and a file cut short
// opens without its last row and says so.
TEST_F(TextRoundTripTest, AForeignTextOpensWholeOrIsRefusedAtItsLine) {
    CEcDoc& a = NewDoc();
    const std::string rows = "0,100\t-2,048e-05\r\n0,105\t-2,100e-05\r\n0,110\t-2,200e-05\r\n";
    struct Case {
        const char* name;
        std::string text;
        int points;        // 0: refused
        std::string said;  // the refusal's reason, or the warning
    };
    const Case cases[] = {
        {"decimal commas between tabs", "\xEF\xBB\xBFPotential/V\tCurrent/A\r\n" + rows, 3, ""},
        {"a one-value row among them", "Potential/V\tCurrent/A\r\n" + rows + "0,25\r\n" + rows, 0,
         "Line 5: a single value where the column captions name 2."},
        {"bare, a one-value row", rows + "0,25\r\n", 0,
         "Line 4: a single value where the first row has 2."},
        {"a stray byte between values", "Potential/V, Current/A\n0.100, 2.0e-6\n0.200x2.000e-6\n"
         "0.300, 3.0e-6\n", 0, "Line 3: \"0.200x2.000e-6\" is not a number."},
        {"a bar between values", "0.1;2e-6\n0.2|2e-6\n0.3;3e-6\n", 0,
         "Line 2: \"0.2|2e-6\" is not a number."},
        {"cut inside its last value",
         "Potential/V, Current/A\r\n0.380, -2.030e-05\r\n0.390, -2.041e-05\r\n0.400, -2", 2,
         "The file ends on line 4 without a line end, perhaps cut short inside a value: the row "
         "there was left out."},
    };
    for (const Case& c : cases)
        for (const char* ext : {".txt", ".csv"})
            for (bool import : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ext + (import ? " by Import Text" : " by File/Open"));
                const std::string path = Home() + "/foreign" + ext;
                std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
                ui->boxes.clear();
                CEcDoc* b = Open(a, path, import);
                ASSERT_EQ(b != nullptr, c.points > 0);
                if (c.said.empty()) {
                    EXPECT_TRUE(ui->boxes.empty());
                } else {
                    ASSERT_EQ(ui->boxes.size(), 1u);
                    const std::string& text = ui->boxes[0].text;
                    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), c.said.size())), c.said);
                    EXPECT_NE(text.find(path), std::string::npos) << text;
                }
                if (!b) continue;
                EXPECT_EQ(b->m_data.PointCount, c.points);
                EXPECT_FLOAT_EQ(b->AcqX()[0], c.points == 3 ? 0.1f : 0.38f);
                EXPECT_FLOAT_EQ(b->AcqY()[0], c.points == 3 ? -2.048e-5f : -2.03e-5f);
                EXPECT_FLOAT_EQ(b->AcqY()[c.points - 1], c.points == 3 ? -2.2e-5f : -2.041e-5f);
                app->CloseDocument(b);
            }
}

}  // namespace

