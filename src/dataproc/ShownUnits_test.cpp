// One table over the commands that replace or add data, with Current Density on and off, on a
// CV, a chronoamperogram and a chronocoulogram: the plotted values, the plot's Y title, the
// result panel and View/Data Listing must tell the same quantity in the same unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "app/Globals.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvSimTexts.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "plot/interact/InteractCommands.h"
#include "testing/DocTestFixture.h"
#include "testing/FileBytes.h"
#include "datafile/FileCommands.h"

using namespace AppIds;

namespace {

constexpr float kArea = 0.05f;

// A fit whose curve is the measured one scaled by 0.9: the engine fits what the plot shows.
class ShownFit : public CCvFitEngine {
public:
    int Fit(DrawContext&) override {
        m_bestError = 1e-3;
        m_kfKo[1] = 0.01, m_kbEo[1] = 0.0, m_alpha[1] = 0.5;
        m_kind[1] = 1;
        m_capacitance = 1.0;
        for (size_t i = 0; i < m_simulated.size() && i < m_measured.size(); ++i)
            m_simulated[i] = 0.9f * m_measured[i];
        return 1;
    }
};

enum Tech { kCv = 0, kCa = 4, kCc = 5 };

struct Command {
    const char* name;
    int id;  // 0: the CV fit
    const char* dialog;
    std::function<void(HeadlessDialogHost&)> script;
};

std::string Strip(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '(' && c != ')') out += c;
    return out;
}

// The value and unit after "<key> = " in a line such as "Slp = 1.866e-4 A s^1/2".
bool Value(const std::string& line, const std::string& key, double& v, std::string& unit) {
    if (line.rfind(key + " = ", 0) != 0) return false;
    const std::string rest = line.substr(key.size() + 3);
    char* end = nullptr;
    v = std::strtod(rest.c_str(), &end);
    if (end == rest.c_str()) return false;
    unit = Strip(end);
    return true;
}

// The numbers of the listing's data rows, which follow the caption line.
std::vector<std::vector<double>> Rows(const std::vector<std::string>& listing, const std::string& caption) {
    std::vector<std::vector<double>> rows;
    bool data = false;
    for (const std::string& l : listing) {
        if (!data) {
            data = l == caption;
            continue;
        }
        std::vector<double> row;
        const char* p = l.c_str();
        for (char* end = nullptr;; p = end + (*end == ',' ? 1 : 0)) {
            const double v = std::strtod(p, &end);
            if (end == p) break;
            row.push_back(v);
        }
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

// The caption "Title/unit" of a listing column is a Y title of the painted texts: the title
// alone where the plot gives it no unit, else the title, a separator and the unit.
bool Titled(const std::vector<std::string>& painted, const std::string& caption) {
    const std::string title = caption.substr(0, caption.find('/'));
    const std::string unit = Strip(caption.substr(caption.find('/') + 1));
    for (const std::string& t : painted) {
        const std::string s = Strip(t);
        if (t == title) return true;
        if (s.rfind(Strip(title) + "/", 0) == 0 && s.size() >= unit.size() &&
            s.compare(s.size() - unit.size(), unit.size(), unit) == 0)
            return true;
    }
    return false;
}

// The signal column's caption of a listing: the one after the X column.
std::string SignalCaption(const std::vector<std::string>& listing) {
    std::string caption;
    for (const std::string& l : listing)
        if (l.rfind("Time/", 0) == 0 || l.rfind("Potential/", 0) == 0) caption = l;
    if (caption.find(", ") == std::string::npos) return "";
    caption = caption.substr(caption.find(", ") + 2);
    return caption.substr(0, caption.find(", "));
}

class ShownUnitsTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        ResetViewGlobalsForTests();
        SetDefaultColors();
        SetDefaultFonts();
        g_bReportPeakCurrent = 1;
        GraphPrefs().showResult = 1;
    }

    CEcDoc& Document(Tech tech, bool density) {
        CEcDoc& d = NewDoc();
        EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = tech;
        const int n = 200;
        s.PointCount = n;
        Disp::ElectrodeArea(s) = kArea;
        s.CurrentDensity = density;
        if (tech == kCv) {
            s.InitE = s.HighE = 0.1f;
            s.LowE = -0.1f;
            s.ScanRate = 0.1f;
            Disp::Segments(s) = 2;
            s.SampleInterval = 0.002f;
            Disp::FirstShownSegment(s) = 1, Disp::LastShownSegment(s) = 2;
            for (int i = 0; i < n; ++i) {
                const float E = i < n / 2 ? 0.1f - 0.002f * float(i) : -0.1f + 0.002f * float(i - n / 2);
                d.NewStoredValues().x[i] = E;
                d.NewStoredValues().y[i] =
                    (i < n / 2 ? -1e-6f : 1e-6f) * std::exp(-E * E / 0.001f) + 1e-8f * E;
            }
        } else {
            s.SampleInterval = 0.01f;
            Disp::PointsPerStep(s) = n / 2;
            Disp::Segments(s) = 2;
            for (int i = 0; i < n; ++i) {
                const float t = 0.01f * float(i + 1);
                d.NewStoredValues().x[i] = t;
                const float since = i < n / 2 ? t : t - 1.0f;
                const float sign = i < n / 2 ? 1.0f : -1.0f;
                d.NewStoredValues().y[i] =
                    tech == kCa ? sign * 1e-5f / std::sqrt(since) : 2e-6f * std::sqrt(t) + 1e-7f;
            }
        }
        d.CopySetupToData();
        d.m_bAutoRange = 1;
        d.PrepareDisplayData();
        return d;
    }

    void Apply(CEcDoc& d, const Command& c) {
        if (c.id == 0) {
            d.m_cvFit.reset(new ShownFit);
            d.m_nSimSystem = 0;
            d.m_nSimMechCount1 = 2;
            d.m_nSimMechCount2 = 1;
            const char* line = "A+e=B";
            for (int k = 0; line[k]; ++k) d.m_nSimMatrix[k] = int16_t(line[k]);
            d.m_fSimTableD[1] = 0.001f;
            ui->QueueDialogResult(CvSimText::kCaptionSimulation, IDCANCEL);
            RecordingDrawContext dc(1000, 700);
            d.RunCvFitting(dc, d, d, d, d, d);
            d.PrepareDisplayData();  // as Graph Options does after the fit
            return;
        }
        ui->QueueDialog(c.dialog, [&c](HeadlessDialogHost& h) {
            if (c.script) c.script(h);
            h.SetCheck(172, 1);  // the result replaces the data
            h.Press(IDOK);
        });
        ASSERT_TRUE(d.Commands().Invoke(c.id)) << c.name;
    }

    // The texts of a paint of the document's plot window: axes, parameters and results.
    std::vector<std::string> Paint(CEcDoc& d) {
        CEcView view(d);
        RecordingDrawContext first(1000, 700), rec(1000, 700);
        view.OnDraw(first);  // a new view's first paint only lays the window out
        view.OnDraw(rec);
        return rec.Texts();
    }
    std::vector<std::string> Listing(CEcDoc& d) {
        d.m_strTextPath = Home() + "/listing.txt";
        EXPECT_EQ(ListData(d, 1), 1);
        return Lines(FileText(d.m_strTextPath));
    }
};

TEST_F(ShownUnitsTest, EveryCommandShowsOneQuantityInOneUnit) {
    const std::vector<Command> commands = {
        {"as measured", -1, "", {}},
        {"smooth", ID_DATAPROC_SMOOTH, "Smoothing", {}},
        {"derivative", ID_DATAPROC_DERIVATIVES, "Derivative", {}},
        {"2nd derivative", ID_DATAPROC_DERIVATIVES, "Derivative",
         [](HeadlessDialogHost& h) { h.Select(1003, 1); }},
        {"integral", ID_DATAPROC_INTEGRATION, "Integration", {}},
        {"semi-integral", ID_DATAPROC_SEMIINTEG, "Semi-derivative and Semi-integral",
         [](HeadlessDialogHost& h) { h.SelectRadio(201, 1); }},
        {"semi-derivative", ID_DATAPROC_SEMIINTEG, "Semi-derivative and Semi-integral",
         [](HeadlessDialogHost& h) { h.SelectRadio(201, 0); }},
        {"interpolation", ID_DATAPROC_INTERPOLATION, "Interpolation", {}},
        {"math", ID_DATAPROC_MATHOPERATION, "Math Operation",
         [](HeadlessDialogHost& h) { h.SelectRadio(201, 2), h.SetText(1762, "3"); }},
        {"cv fit", 0, "", {}},
    };
    for (Tech tech : {kCv, kCa, kCc}) {
        for (const Command& c : commands) {
            if (c.id == 0 && tech != kCv) continue;
            for (bool density : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + " on technique " + std::to_string(int(tech)) +
                             (density ? ", density on" : ", density off"));
                CEcDoc& d = Document(tech, density);
                if (c.id >= 0) Apply(d, c);
                if (HasFatalFailure()) return;
                const float scale = density ? 1 / kArea : 1;
                const long n = d.m_data.PointCount;

                // The plotted values are the stored ones in the shown unit, the fit curve too.
                for (long i = Disp::FirstShownPoint(d.m_data); i < Disp::ShownEnd(d.m_data); i += 7)
                    ASSERT_NEAR(d.m_pDataY[i], d.AcqY()[i] * scale,
                                1e-5 * std::fabs(d.AcqY()[i] * scale))
                        << "point " << i;
                if (c.id == 0) {
                    ASSERT_EQ(Disp::FittedData(d.m_data), 1);
                    for (long i = 0; i < n; i += 7) {
                        EXPECT_NEAR(d.m_pDataY[n + i], d.AcqY()[n + i] * scale,
                                    1e-5 * std::fabs(d.m_pDataY[n + i]));
                        EXPECT_NEAR(d.m_pDataY[n + i], 0.9f * d.m_pDataY[i], 1e-4 * std::fabs(d.m_pDataY[i]) + 1e-20);
                    }
                }

                // The listing's caption of the shown signal is the plot's Y title.
                const std::vector<std::string> listing = Listing(d);
                std::string caption;
                for (const std::string& l : listing)
                    if (l.rfind("Time/", 0) == 0 || l.rfind("Potential/", 0) == 0) caption = l;
                ASSERT_FALSE(caption.empty());
                // The listed numbers are the plotted ones: the signal, and the fitted curve
                // of a CV fit in the column after it (4 significant figures).
                const std::vector<std::vector<double>> rows = Rows(listing, caption);
                ASSERT_EQ(long(rows.size()), n);
                for (long i = 0; i < n; i += 7) {
                    ASSERT_GE(rows[size_t(i)].size(), c.id == 0 ? 3u : 2u) << "row " << i;
                    EXPECT_NEAR(rows[size_t(i)][1], d.m_pDataY[i], 1e-3 * std::fabs(d.m_pDataY[i]) + 1e-30)
                        << "row " << i;
                    if (c.id == 0) {
                        EXPECT_NEAR(rows[size_t(i)][2], d.m_pDataY[n + i], 1e-3 * std::fabs(d.m_pDataY[n + i]) + 1e-30)
                            << "fitted, row " << i;
                    }
                }
                caption = caption.substr(caption.find(", ") + 2);
                caption = caption.substr(0, caption.find(", "));
                const std::string title = caption.substr(0, caption.find('/'));
                const std::string unit = Strip(caption.substr(caption.find('/') + 1));
                EXPECT_EQ(unit.find("cm^2") != std::string::npos, density) << caption;
                bool titled = false;
                const std::vector<std::string> panel = Paint(d);
                for (const std::string& t : panel) {
                    const std::string s = Strip(t);
                    if (t == title) titled = true;  // a title the plot gives no unit
                    if (s.rfind(Strip(title) + "/", 0) == 0 && s.size() >= unit.size() &&
                        s.compare(s.size() - unit.size(), unit.size(), unit) == 0)
                        titled = true;
                    EXPECT_EQ(density || s.find("cm^2") == std::string::npos, true) << t;
                }
                EXPECT_TRUE(titled) << "no Y title for the listed " << caption;

                // The results of the panel and the listing: the same numbers in the same units.
                for (const char* key : {"Slp", "Int", "ip"}) {
                    std::vector<std::pair<double, std::string>> shown, listed;
                    double v;
                    std::string u;
                    for (const std::string& l : panel)
                        if (Value(l, key, v, u)) shown.push_back({v, u});
                    for (const std::string& l : listing)
                        if (Value(l, key, v, u)) listed.push_back({v, u});
                    if (shown.empty()) continue;  // the panel gives none (a derivative)
                    ASSERT_FALSE(listed.empty()) << key;
                    EXPECT_EQ(shown[0].second, listed[0].second) << key;
                    // An intercept near zero is rounding on both sides; the slopes and peaks
                    // must agree.
                    if (std::string(key) != "Int") {
                        EXPECT_NEAR(shown[0].first, listed[0].first, 0.01 * std::fabs(listed[0].first))
                            << key;
                    }
                    EXPECT_EQ(shown[0].second.find("cm^2") != std::string::npos, density) << key;
                }
            }
        }
    }
}

// "&Override Present Data" off: the plot shows the result, the stored values stay. The plot's
// title and unit, and its results, are those of the result (as the same command with the
// override gives them); the listing, which lists the stored values, keeps the measured
// caption; the next derivation of the display shows the measured values under their own
// title again.
TEST_F(ShownUnitsTest, AResultKeptOutOfTheStoredDataIsTitledAsWhatThePlotShows) {
    const std::vector<Command> commands = {
        {"derivative", ID_DATAPROC_DERIVATIVES, "Derivative", {}},
        {"3rd derivative", ID_DATAPROC_DERIVATIVES, "Derivative",
         [](HeadlessDialogHost& h) { h.Select(1003, 2); }},
        {"integral", ID_DATAPROC_INTEGRATION, "Integration", {}},
        {"semi-integral", ID_DATAPROC_SEMIINTEG, "Semi-derivative and Semi-integral",
         [](HeadlessDialogHost& h) { h.SelectRadio(201, 1); }},
        {"semi-derivative", ID_DATAPROC_SEMIINTEG, "Semi-derivative and Semi-integral",
         [](HeadlessDialogHost& h) { h.SelectRadio(201, 0); }},
    };
    for (Tech tech : {kCv, kCa, kCc}) {
        for (const Command& c : commands) {
            for (bool density : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + " on technique " + std::to_string(int(tech)) +
                             (density ? ", density on" : ", density off"));
                CEcDoc& stored = Document(tech, density);
                Apply(stored, c);  // with the override: the reference
                if (HasFatalFailure()) return;
                const std::string result = SignalCaption(Listing(stored));
                const std::vector<std::string> reference = Paint(stored);

                CEcDoc& d = Document(tech, density);
                const std::string measured = SignalCaption(Listing(d));
                const std::vector<float> before(d.AcqY(), d.AcqY() + 400);
                const Command kept{c.name, c.id, c.dialog, [&c](HeadlessDialogHost& h) {
                                       if (c.script) c.script(h);
                                       h.SetCheck(172, 0);
                                   }};
                ui->QueueDialog(kept.dialog, [&kept](HeadlessDialogHost& h) {
                    kept.script(h);
                    h.Press(IDOK);
                });
                ASSERT_TRUE(d.Commands().Invoke(kept.id));
                ASSERT_NE(result, measured);
                EXPECT_TRUE(std::equal(before.begin(), before.end(), d.AcqY()));
                for (long i = Disp::FirstShownPoint(d.m_data); i < Disp::ShownEnd(d.m_data); i += 7)
                    ASSERT_FLOAT_EQ(d.m_pDataY[i], stored.m_pDataY[i]) << "point " << i;

                const std::vector<std::string> painted = Paint(d);
                EXPECT_TRUE(Titled(painted, result)) << "no Y title for " << result;
                EXPECT_FALSE(Titled(painted, measured)) << measured;
                // The peaks in the unit of the result, or none where the plot gives none. The
                // Cottrell and Anson lines are fitted to the stored values: a result kept out
                // of them has none.
                for (const char* key : {"Slp", "Int", "ip"}) {
                    std::vector<std::pair<double, std::string>> shown, expected;
                    double v;
                    std::string u;
                    for (const std::string& l : painted)
                        if (Value(l, key, v, u)) shown.push_back({v, u});
                    if (tech == kCv)
                        for (const std::string& l : reference)
                            if (Value(l, key, v, u)) expected.push_back({v, u});
                    ASSERT_EQ(shown.size(), expected.size()) << key;
                    for (size_t k = 0; k < shown.size(); ++k) {
                        EXPECT_EQ(shown[k].second, expected[k].second) << key;
                        EXPECT_NEAR(shown[k].first, expected[k].first,
                                    1e-3 * std::fabs(expected[k].first))
                            << key;
                    }
                }
                // The listing lists the stored values under their own caption.
                EXPECT_EQ(SignalCaption(Listing(d)), measured);

                // Derived again (Graph Options' OK): the measured values and their title.
                ApplyGraphSettings(d);
                const std::vector<std::string> again = Paint(d);
                EXPECT_TRUE(Titled(again, measured)) << measured;
                EXPECT_FALSE(Titled(again, result)) << result;
            }
        }
    }
}

// A spectrum shown without the override leaves the stored values in the listing: they are
// listed as the measured data would be, per cm^2 under Current Density, every technique.
TEST_F(ShownUnitsTest, TheStoredValuesUnderAnUnstoredSpectrumAreListedInTheirOwnUnit) {
    for (Tech tech : {kCv, kCa, kCc}) {
        for (bool density : {false, true}) {
            SCOPED_TRACE(std::to_string(int(tech)) + (density ? " density on" : " density off"));
            CEcDoc& d = Document(tech, density);
            const std::vector<std::string> measured = Listing(d);
            ui->QueueDialog("Fourier Spectrum", [](HeadlessDialogHost& h) {
                h.SetCheck(172, 0);
                h.Press(IDOK);
            });
            ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_FOURIERSPECTRUM));
            ASSERT_TRUE(Disp::SpectrumDisplay(d.m_data));
            const std::vector<std::string> listed = Listing(d);
            EXPECT_EQ(SignalCaption(listed), SignalCaption(measured));
            EXPECT_EQ(SignalCaption(listed).find("cm^2") != std::string::npos, density);
            // The same numbers as before the spectrum.
            std::vector<std::string> rows, rowsBefore;
            for (const std::string& l : listed)
                if (!l.empty() && (std::isdigit(static_cast<unsigned char>(l[0])) || l[0] == '-'))
                    rows.push_back(l);
            for (const std::string& l : measured)
                if (!l.empty() && (std::isdigit(static_cast<unsigned char>(l[0])) || l[0] == '-'))
                    rowsBefore.push_back(l);
            EXPECT_EQ(rows, rowsBefore);
        }
    }
}

// A Fourier spectrum is titled by the scales chosen for it, whether it replaced the stored
// data or not, at every paint while the display holds it; without the override the next
// derivation shows the measured data under their own titles again.
TEST_F(ShownUnitsTest, ASpectrumIsTitledByItsScalesWhileItIsShown) {
    for (int keep : {0, 1}) {
        SCOPED_TRACE(keep ? "override on" : "override off");
        CEcDoc& d = Document(kCv, false);
        ui->QueueDialog("Fourier Spectrum", [keep](HeadlessDialogHost& h) {
            h.SetCheck(172, keep);
            h.Press(IDOK);  // a CV's spectrum is against 1/s (Hz)
        });
        ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_FOURIERSPECTRUM));
        ASSERT_EQ(Disp::FourierXScale(d.m_data), 1);
        for (int paint = 0; paint < 2; ++paint) {
            const std::vector<std::string> painted = Paint(d);
            EXPECT_TRUE(Titled(painted, "Frequency/Hz")) << paint;
            EXPECT_FALSE(Titled(painted, "FT Component/")) << paint;
            EXPECT_FALSE(Titled(painted, "Potential/V")) << paint;
            EXPECT_TRUE(std::find(painted.begin(), painted.end(), "Segment 1:") == painted.end())
                << paint;
        }
        ApplyGraphSettings(d);  // derived again
        const std::vector<std::string> painted = Paint(d);
        EXPECT_EQ(Titled(painted, "Frequency/Hz"), keep == 1);
        EXPECT_EQ(Titled(painted, "Potential/V"), keep == 0);
    }
}

// The listing gives what the document holds. A spectrum shown without the override leaves the
// measured points in place: they are listed as they were before it, both before the paint
// that shows the spectrum and after it. With the override the spectrum is held and listed.
TEST_F(ShownUnitsTest, AListingDuringASpectrumGivesWhatTheDocumentHolds) {
    g_bTextMemo = g_bTextParameters = g_bTextNumericData = g_bTextResults = 1;
    g_nTextPointInterval = 1, g_bTextCvSelectedSegments = 0;
    for (Tech tech : {kCv, kCa, kCc}) {
        for (int keep : {0, 1}) {
            SCOPED_TRACE(std::to_string(tech) + (keep ? " override on" : " override off"));
            CEcDoc& d = Document(tech, false);
            const std::vector<std::string> measured = Listing(d);
            ui->QueueDialog("Fourier Spectrum", [keep](HeadlessDialogHost& h) {
                h.SetCheck(172, keep);
                h.Press(IDOK);
            });
            ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_FOURIERSPECTRUM));
            for (int paint = 0; paint < 2; ++paint) {
                const std::vector<std::string> listed = Listing(d);
                const bool spectrum = std::any_of(
                    listed.begin(), listed.end(),
                    [](const std::string& l) { return l.rfind("FT Components", 0) == 0; });
                EXPECT_EQ(spectrum, keep == 1) << paint;
                if (!keep) {
                    EXPECT_EQ(listed, measured) << paint;
                }
                Paint(d);
            }
        }
    }
}

// A spectrum of a data set shown per area: the plot and the listing give the same values, the
// transform of the stored signal (checked against a direct sum at a few bins), never divided
// by the area, and both name the coefficients' unit, that of the signal transformed.
TEST_F(ShownUnitsTest, ASpectrumOfAPerAreaDataSetIsPlottedAndListedAlikeInItsUnit) {
    g_bTextNumericData = 1, g_nTextPointInterval = 1;
    struct Form {
        const char* name;
        int expression, log;
    } forms[] = {{"magnitude", 0, 0}, {"log magnitude", 0, 1}, {"real part", 1, 0}};
    for (Tech tech : {kCv, kCa, kCc}) {
        for (bool density : {false, true}) {
            for (const Form& f : forms) {
                for (int keep : {0, 1}) {
                    SCOPED_TRACE(std::to_string(tech) + ", " + f.name +
                                 (density ? ", density on" : "") +
                                 (keep ? ", override on" : ", override off"));
                    CEcDoc& d = Document(tech, density);
                    const long n = d.m_setup.PointCount;
                    const std::vector<float> stored(d.AcqY(), d.AcqY() + n);
                    ui->QueueDialog("Fourier Spectrum", [&f, keep](HeadlessDialogHost& h) {
                        h.SetCheck(172, keep);
                        h.SelectRadio(206, f.expression);
                        h.SelectRadio(204, f.log);
                        h.Press(IDOK);
                    });
                    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_FOURIERSPECTRUM));
                    const std::vector<float> plotted(d.m_pDataY.get(), d.m_pDataY.get() + 8);

                    // The coefficient at bin k: the stored signal, zero-padded to a power of
                    // two, summed against the bin's wave over the padded length.
                    long padded = 1;
                    while (padded < n) padded *= 2;
                    auto coefficient = [&](long k) {
                        double re = 0, im = 0;
                        for (long j = 0; j < n; ++j) {
                            const double a = -2 * M_PI * double(j * k) / double(padded);
                            re += stored[size_t(j)] * std::cos(a);
                            im += stored[size_t(j)] * std::sin(a);
                        }
                        re /= double(padded), im /= double(padded);
                        const double v = f.expression == 1 ? re : std::hypot(re, im);
                        return f.log ? std::log10(v) : v;
                    };
                    for (long k = 1; k < 4; ++k)
                        EXPECT_NEAR(plotted[size_t(k)], coefficient(k),
                                    1e-4 * std::fabs(coefficient(k)) + 1e-12)
                            << k;

                    const std::string unit = tech == kCc ? "C" : "A";
                    const std::string part =
                        f.expression == 1 ? "FT Real Coefficient" : "FT Coefficient";
                    const std::vector<std::string> painted = Paint(d);
                    if (f.log) {
                        const std::string title = "log (" + part + "/" + unit + ")";
                        EXPECT_NE(std::find(painted.begin(), painted.end(), title), painted.end())
                            << title;
                    } else {
                        EXPECT_TRUE(Titled(painted, part + "/" + unit)) << part;
                    }
                    if (!keep) continue;  // the listing gives the measured points, as held

                    const std::vector<std::string> listed = Listing(d);
                    // Every coefficient column is on the spectrum's scale.
                    auto column = [&](const std::string& name) {
                        return f.log ? "log (" + name + "/" + unit + ")" : name + "/" + unit;
                    };
                    const std::string caption =
                        "FT Components, " + column("FT Coefficients") +
                        (f.expression == 0
                             ? ", " + column("Real") + ", " + column("Imaginary") + ", Phase"
                             : "");
                    const std::vector<std::vector<double>> rows = Rows(listed, caption);
                    ASSERT_GE(rows.size(), 4u) << caption;
                    for (size_t k = 1; k < 4; ++k) {
                        // Real and imaginary columns come with a magnitude only.
                        EXPECT_EQ(rows[k].size(), f.expression == 0 ? 5u : 2u) << k;
                        EXPECT_NEAR(rows[k][1], plotted[k], 5e-4 * std::fabs(plotted[k])) << k;
                    }
                }
            }
        }
    }
}

// Runs of 1 to 3 segments, whole and part, completed or stopped early (Control > Stop, a link
// failure): the window's result panel and the listing name the same segments: those whose
// stored stretch holds a peak, never as an empty heading. The part segment at the end of 1.5 or
// 2.5 segments holds the peaks early in each segment, not the late ones beyond the half the run
// swept; flat data head no segment; a segment the run never reached has no heading at all.
TEST_F(ShownUnitsTest, PanelAndListingNameTheSameSegments) {
    g_bTextResults = 1, g_bTextSegmentSeparator = 0, g_bTextCvSelectedSegments = 0;
    enum Peaks { kEarly, kLate, kFlat };
    constexpr int kSegment = 200;  // points a segment
    const struct {
        const char* name;
        int points;  // stored by the run; 0: every point the plan asks
    } ends[] = {{"stopped in segment 1", 120},
                {"stopped as segment 2 began", kSegment},
                {"stopped one point into segment 2", kSegment + 1},
                {"stopped in segment 2", 320},
                {"completed", 0}};
    for (float segments : {1.0f, 1.5f, 2.0f, 2.5f, 3.0f}) {
        const int planned = int(segments * kSegment + 0.5f);
        for (const auto& end : ends) {
            const int n = end.points == 0 ? planned : end.points;
            if (end.points != 0 && n >= planned) continue;  // the run ends before that stop
            for (Peaks peaks : {kEarly, kLate, kFlat}) {
                SCOPED_TRACE(std::to_string(segments) + " segments, " + end.name + ", peaks " +
                             std::to_string(int(peaks)));
                CEcDoc& d = Document(kCv, false);
                EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
                // 0.2 V down to -0.2 V and back at 2 mV a point.
                s.InitE = s.HighE = 0.2f, s.LowE = -0.2f, s.InitPN = 0;
                Disp::Segments(s) = segments, s.PointCount = n;
                for (int i = 0; i < n; ++i) {
                    const bool down = (i / kSegment) % 2 == 0;
                    const float at = 0.002f * float(i % kSegment);
                    const float E = down ? 0.2f - at : -0.2f + at;
                    // Down a cathodic peak (positive) at 0.08 V (early) or -0.12 V (late), up
                    // an anodic one at the mirrored potential.
                    const float peak = (down ? 1 : -1) * (peaks == kEarly ? 0.08f : -0.12f);
                    const float height = peaks == kFlat ? 0.0f : (down ? 1e-6f : -1e-6f);
                    d.NewStoredValues().x[i] = E;
                    d.NewStoredValues().y[i] =
                        height * std::exp(-(E - peak) * (E - peak) / 0.001f) + 1e-8f * E;
                }
                // as the run's file is shown: every segment asked, reached or not
                Disp::FirstShownSegment(s) = 1, Disp::LastShownSegment(s) = int(std::ceil(segments));
                d.CopySetupToData();
                d.PrepareDisplayData();
                auto named = [](const std::vector<std::string>& lines) {
                    std::vector<int> out;
                    for (const std::string& l : lines)
                        for (int g = 1; g <= 3; ++g)
                            if (l == "Segment " + std::to_string(g) + ":") out.push_back(g);
                    return out;
                };
                // The early peak lies 60 points into a segment, the late one 160; the part
                // segment is 100 points long.
                std::vector<int> expected;
                const int at = peaks == kEarly ? 60 : 160;
                for (int g = 1; g <= int(std::ceil(segments)); ++g) {
                    const int length = g <= int(segments) ? kSegment : kSegment / 2;
                    if (peaks != kFlat && at < length && (g - 1) * kSegment + at < n)
                        expected.push_back(g);
                }
                EXPECT_EQ(named(Paint(d)), expected);
                EXPECT_EQ(named(Listing(d)), expected);
            }
        }
    }
}

// Graph Options' Current Density turned after a fit: the fitted curve follows the measured one
// either way, and is never left in the unit it was drawn in before.
TEST_F(ShownUnitsTest, TheFittedCurveFollowsCurrentDensityTurnedAfterTheFit) {
    const Command fit{"cv fit", 0, "", {}};
    for (bool fittedWithDensity : {true, false}) {
        SCOPED_TRACE(fittedWithDensity ? "fitted with density on" : "fitted with density off");
        CEcDoc& d = Document(kCv, fittedWithDensity);
        Apply(d, fit);
        ASSERT_EQ(Disp::FittedData(d.m_data), 1);
        const long n = d.m_data.PointCount;
        for (bool density : {!fittedWithDensity, fittedWithDensity, !fittedWithDensity}) {
            d.NextRunParams(SetupWriter::TestBed).CurrentDensity = density;
            d.PrepareDisplayData();
            const float scale = density ? 1 / kArea : 1;
            for (long i = 0; i < n; i += 7) {
                ASSERT_NEAR(d.m_pDataY[n + i], d.AcqY()[n + i] * scale,
                            1e-5 * std::fabs(d.AcqY()[n + i] * scale))
                    << "density " << density << ", point " << i;
                ASSERT_NEAR(d.m_pDataY[n + i], 0.9f * d.m_pDataY[i], 1e-4 * std::fabs(d.m_pDataY[i]) + 1e-20)
                    << "density " << density << ", point " << i;
            }
        }
    }
}

}  // namespace

// Chains of two and three steps, with Current Density off and on: the plot's Y title, the
// listing's caption and its quantity line name what the chain made; a Save As in each format
// opened again shows the same title and unit.
TEST_F(ShownUnitsTest, AChainOfStepsIsTitledByWhatItMadeAlsoAfterSavingAndOpening) {
    const Command d1{"derivative", ID_DATAPROC_DERIVATIVES, "Derivative", {}};
    const Command in{"integral", ID_DATAPROC_INTEGRATION, "Integration", {}};
    const Command si{"semi-integral", ID_DATAPROC_SEMIINTEG, "Semi-derivative and Semi-integral",
                     [](HeadlessDialogHost& h) { h.SelectRadio(201, 1); }};
    const Command sd{"semi-derivative", ID_DATAPROC_SEMIINTEG, "Semi-derivative and Semi-integral",
                     [](HeadlessDialogHost& h) { h.SelectRadio(201, 0); }};
    const Command sq{"square", ID_DATAPROC_MATHOPERATION, "Math Operation",
                     [](HeadlessDialogHost& h) { h.SelectRadio(201, 6); }};
    struct Case {
        std::vector<const Command*> steps;
        const char* caption;  // the listing's, Current Density off
        const char* captionPerArea;
    };
    const Case cases[] = {
        {{&d1, &d1}, "2nd Derivative/(A/s^2)", "2nd Derivative/(A/(cm^2 s^2))"},
        {{&in, &sd}, "Semi Integral/(A s^1/2)", "Semi Integral/(A s^1/2/cm^2)"},
        {{&si, &si}, "Charge/C", "Charge Density/(C/cm^2)"},
        {{&in, &in}, "Unnamed Quantity/(C s)", "Unnamed Quantity/(C s/cm^2)"},
        {{&d1, &sq}, "Square of Derivative/((A/s)^2)", "Square of Derivative/((A/s)^2)"},
        {{&d1, &d1, &d1}, "3rd Derivative/(A/s^3)", "3rd Derivative/(A/(cm^2 s^3))"},
        {{&in, &d1, &sd}, "Semi Derivative/(A/s^1/2)", "Semi Derivative/(A/(cm^2 s^1/2))"},
        {{&si, &si, &d1}, "Current/A", "Current Density/(A/cm^2)"},
    };
    for (const Case& c : cases) {
        for (bool density : {false, true}) {
            const std::string expected = density ? c.captionPerArea : c.caption;
            SCOPED_TRACE(expected);
            CEcDoc& d = Document(kCv, density);
            for (const Command* step : c.steps) Apply(d, *step);
            if (HasFatalFailure()) return;
            const std::vector<std::string> listing = Listing(d);
            EXPECT_EQ(SignalCaption(listing), expected);
            EXPECT_TRUE(Titled(Paint(d), expected));
            bool named = false;
            for (const std::string& l : listing) named = named || l.rfind("Data Proc:  Quantity: ", 0) == 0;
            // Every chain is named on a line of its own, also one that came back to a current.
            EXPECT_TRUE(named);
            for (const char* ext : {".bin", ".csv", ".txt"}) {
                const std::string path = Home() + "/chain" + ext;
                ui->QueueFileSave(FileAnswer{true, {path}, 1});
                ASSERT_TRUE(d.Commands().Invoke(ID_FILE_SAVE_AS)) << ext;
                CEcDoc& e = NewDoc();
                ASSERT_EQ(OnOpenDocument(e, path), 1) << ext;
                e.NextRunParams(SetupWriter::TestBed).CurrentDensity =
                    e.DataSetParams(DataSetWriter::TestBed).CurrentDensity = density;
                Disp::ElectrodeArea(e.NextRunParams(SetupWriter::TestBed)) =
                    Disp::ElectrodeArea(e.DataSetParams(DataSetWriter::TestBed)) = kArea;
                e.PrepareDisplayData();
                EXPECT_EQ(SignalCaption(Listing(e)), expected) << ext;
                EXPECT_TRUE(Titled(Paint(e), expected)) << ext;
            }
        }
    }
}

// The listing of a processed CV, the result kept in the stored data or only shown: each
// segment of the results is headed and filled as in the listing of the measured data.
TEST_F(ShownUnitsTest, AProcessedCvIsListedWithEverySegmentsResults) {
    g_bTextResults = 1, g_bTextSegmentSeparator = 1, g_bTextCvSelectedSegments = 0;
    const Command smooth{"smooth", ID_DATAPROC_SMOOTH, "Smoothing", {}};
    const Command derivative{"derivative", ID_DATAPROC_DERIVATIVES, "Derivative", {}};
    const Command semi{"semi-derivative", ID_DATAPROC_SEMIINTEG, "Semi-derivative and Semi-integral",
                       [](HeadlessDialogHost& h) { h.SelectRadio(201, 0); }};
    for (const Command* c : {(const Command*)nullptr, &smooth, &derivative, &semi}) {
        for (int override : {1, 0}) {
            for (int segments : {2, 3}) {
                SCOPED_TRACE(testing::Message() << (c ? c->name : "as measured") << ", override "
                                                << override << ", " << segments << " segments");
                CEcDoc& d = Document(kCv, false);
                EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
                // 0.2 V down to -0.2 V and back at 2 mV a point: a peak each way.
                const int kSegment = 200, n = segments * kSegment;
                s.InitE = s.HighE = 0.2f, s.LowE = -0.2f, s.InitPN = 0;
                Disp::Segments(s) = float(segments), s.PointCount = n;
                for (int i = 0; i < n; ++i) {
                    const bool down = (i / kSegment) % 2 == 0;
                    const float at = 0.002f * float(i % kSegment);
                    const float E = down ? 0.2f - at : -0.2f + at;
                    const float peak = down ? 0.08f : -0.08f, height = down ? 1e-6f : -1e-6f;
                    d.NewStoredValues().x[i] = E;
                    d.NewStoredValues().y[i] = height * std::exp(-(E - peak) * (E - peak) / 0.001f) + 1e-8f * E;
                }
                Disp::FirstShownSegment(s) = 1, Disp::LastShownSegment(s) = segments;
                d.CopySetupToData();
                d.PrepareDisplayData();
                if (c) {
                    ui->QueueDialog(c->dialog, [c, override](HeadlessDialogHost& h) {
                        if (c->script) c->script(h);
                        h.SetCheck(172, override);
                        h.Press(IDOK);
                    });
                    ASSERT_TRUE(d.Commands().Invoke(c->id));
                }
                // The results section: each segment's heading, then its peak.
                const std::vector<std::string> listing = Listing(d);
                std::vector<int> headed, filled;
                bool results = false;
                for (size_t k = 0; k < listing.size(); ++k) {
                    if (listing[k] == "Results:") results = true;
                    if (results && listing[k].rfind(", ", std::string::npos) != std::string::npos &&
                        listing[k].find('/') != std::string::npos)
                        break;  // the data section's caption
                    for (int g = 1; g <= segments; ++g) {
                        if (!results || listing[k] != "Segment " + std::to_string(g) + ":") continue;
                        headed.push_back(g);
                        if (k + 1 < listing.size() && listing[k + 1].rfind("Ep = ", 0) == 0) filled.push_back(g);
                    }
                }
                std::vector<int> every;
                for (int g = 1; g <= segments; ++g) every.push_back(g);
                EXPECT_EQ(headed, every);
                EXPECT_EQ(filled, every);
            }
        }
    }
}

// A Y title longer than the page is high (a semi-derivative per area with its scale) takes a
// smaller font and starts within the page, so neither end is cut; a short title keeps its size.
TEST_F(ShownUnitsTest, ALongYTitleFitsThePage) {
    const Command none{"as measured", -1, "", {}};
    const Command semi{"semi-derivative", ID_DATAPROC_SEMIINTEG, "Semi-derivative and Semi-integral",
                       [](HeadlessDialogHost& h) { h.SelectRadio(201, 0); }};
    const Command semiIntegral{"semi-integral", ID_DATAPROC_SEMIINTEG,
                               "Semi-derivative and Semi-integral",
                               [](HeadlessDialogHost& h) { h.SelectRadio(201, 1); }};
    const Command second{"2nd derivative", ID_DATAPROC_DERIVATIVES, "Derivative",
                         [](HeadlessDialogHost& h) { h.Select(1003, 1); }};
    int shrunk = 0;
    for (const Command* c : {&none, &semi, &semiIntegral, &second}) {
        for (bool density : {false, true}) {
            SCOPED_TRACE(testing::Message() << c->name << (density ? ", per area" : ""));
            CEcDoc& d = Document(kCv, density);
            if (c->id >= 0) Apply(d, *c);
            CEcView view(d);
            RecordingDrawContext first(1000, 700), rec(1000, 700);
            view.OnDraw(first);  // a new view's first paint only lays the window out
            view.OnDraw(rec);
            int titles = 0;
            for (const auto& p : rec.Primitives()) {
                if (p.kind != RecordingDrawContext::Kind::Text || p.font.escapement != 2700) continue;
                ++titles;
                EXPECT_GE(p.logical[0].y, 0) << p.text;
                EXPECT_LE(p.device[0].y, 700) << p.text;
                if (p.font.height != -525) ++shrunk;
                if (c == &none) {
                    EXPECT_EQ(p.font.height, -525) << p.text;
                }
            }
            EXPECT_EQ(titles, 1);
        }
    }
    EXPECT_GE(shrunk, 1);  // the semi-derivative per area did not fit at full size
}

// A spectrum is taken of the stored values: after a step kept out of them (Override off) it is
// titled from the stored values' history, as after no step, in the unit of what it transformed.
// Steps x Current Density off and on x the spectrum's Override off and on.
TEST_F(ShownUnitsTest, ASpectrumAfterAStepKeptOutOfTheDataIsTitledAsTheStoredValues) {
    const Command steps[] = {
        {"none", -1, "", {}},
        {"derivative", ID_DATAPROC_DERIVATIVES, "Derivative", {}},
        {"integral", ID_DATAPROC_INTEGRATION, "Integration", {}},
        {"semi-derivative", ID_DATAPROC_SEMIINTEG, "Semi-derivative and Semi-integral",
         [](HeadlessDialogHost& h) { h.SelectRadio(201, 0); }},
    };
    for (const Command& c : steps) {
        for (bool density : {false, true}) {
            for (int keep : {0, 1}) {
                SCOPED_TRACE(std::string(c.name) + (density ? ", density on" : "") +
                             (keep ? ", spectrum stored" : ", spectrum shown"));
                CEcDoc& d = Document(kCv, density);
                if (c.id >= 0) {
                    ui->QueueDialog(c.dialog, [&c](HeadlessDialogHost& h) {
                        if (c.script) c.script(h);
                        h.SetCheck(172, 0);
                        h.Press(IDOK);
                    });
                    ASSERT_TRUE(d.Commands().Invoke(c.id));
                }
                ui->QueueDialog("Fourier Spectrum", [keep](HeadlessDialogHost& h) {
                    h.SetCheck(172, keep);
                    h.Press(IDOK);
                });
                ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_FOURIERSPECTRUM));
                const std::vector<std::string> painted = Paint(d);
                EXPECT_TRUE(Titled(painted, "FT Coefficient/A"));
                for (const char* other : {"FT Coefficient/(A/s)", "FT Coefficient/C",
                                  "FT Coefficient/(A/s^1/2)"})
                    EXPECT_FALSE(Titled(painted, other)) << other;
            }
        }
    }
}
