// Graphics: Peak Parameter Plot, Semilog Plot and the polarization resistance plot, on
// synthetic sweeps whose peak currents, wave heights and slopes are known in closed
// form.
#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <functional>

#include "app/RuleTexts.h"
#include "app/AppIds.h"
#include "app/AppTexts.h"
#include "app/DisplayFields.h"
#include "kernels/DataProc.h"
#include "plot/interact/GraphicsTexts.h"
#include "testing/plot/interact/InteractTestFixture.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "datafile/FileCommands.h"

using namespace AppIds;
using namespace Graphics;

namespace {
constexpr double kF = 96485.33212, kR = 8.314462618, kT = 298.15;
}

class DerivedPlotsTest : public InteractFixture {
protected:
    // A linear sweep of `n` points from `e0` by `step` volts, current i(E), in the document.
    CEcDoc& Sweep(CEcDoc& d, int technique, float e0, float step, int n,
                  const std::function<double(double)>& i, int shape) {
        d.NextRunParams(SetupWriter::TestBed).TechniqueId = technique;
        d.SetDefaultParameters();
        EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
        s.PointCount = n;
        s.InitE = s.LowE = e0;
        s.FinalE = s.HighE = e0 + step * float(n - 1);
        s.SampleInterval = step;
        s.InitPN = 0;
        Disp::FirstShownSegment(s) = Disp::LastShownSegment(s) = 1;
        s.PeakShape = shape;
        Disp::PeakSearchRange(s) = 0.5f;
        Disp::PeakThreshold(s) = 1e-12f;
        for (int k = 0; k < n; ++k) {
            const float e = e0 + step * float(k);
            d.NewStoredValues().x[size_t(k)] = e;
            d.NewStoredValues().y[size_t(k)] = float(i(e));
        }
        d.CopySetupToData();
        d.PrepareDisplayData();
        return d;
    }
    // An LSV data file of a Gaussian peak (shape 0) or a sigmoidal wave (shape 2) of height h.
    std::string File(const std::string& name, float scanRate, float rpm, int shape, double h,
                     double centre = 0.2) {
        CEcDoc& d = NewDoc();
        auto peak = [h, centre](double e) { return h * std::exp(-std::pow((e - centre) / 0.03, 2)); };
        auto wave = [h](double e) { return h / (1 + std::exp(-(e - 0.2) * kF / (kR * kT))); };
        Sweep(d, 1, -0.2f, 0.002f, 401, shape == 2 ? std::function<double(double)>(wave)
                                                             : peak, shape);
        d.NextRunParams(SetupWriter::TestBed).ScanRate = scanRate;
        d.NextRunParams(SetupWriter::TestBed).RdeRate = rpm;
        d.CopySetupToData();  // measured at this rate, as a run leaves it
        d.m_nSaveMode = 1;
        d.m_strSavePath = Home() + "/" + name;
        EXPECT_EQ(SaveDataAs(d), 1);
        return d.m_strSavePath;
    }
    // Runs Peak Parameter Plot with `type`, the window and the files chosen.
    void PeakPlot(CEcDoc& d, int type, const std::vector<std::string>& files, float from = -0.1f,
                  float to = 0.5f) {
        Next(kCaptionIpV, [=, this](HeadlessDialogHost& h) {
            h.SelectRadio(201, type);
            h.SetText(kIdEpFrom, std::to_string(from));
            h.SetText(kIdEpTo, std::to_string(to));
            FileAnswer a;
            a.ok = true;
            a.paths = files;
            ui->QueueFileOpen(a);
            h.Press(kIdSelectFiles);
        });
        d.Commands().Invoke(ID_GRAPHICS_PEAKPARAMETERPLOT);
    }
};

TEST_F(DerivedPlotsTest, PeakCurrentAgainstTheRootOfTheScanRate) {
    const double k = 2.5e-5;  // A per sqrt(V/s)
    std::vector<std::string> files;
    // The peak moves 30 mV per decade of scan rate.
    auto ep = [](float v) { return 0.2 + 0.03 * std::log10(v / 0.1); };
    for (float v : {0.05f, 0.1f, 0.2f, 0.4f})
        files.push_back(File("v" + std::to_string(int(v * 100)) + ".bin", v, 0, 0, k * std::sqrt(v), ep(v)));
    CEcDoc& d = DocWith(0);
    PeakPlot(d, 1, files);
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_EQ(d.m_bPeakParamPlot, 1);
    ASSERT_EQ(d.m_data.PointCount, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(d.m_pDataY[size_t(i)], k * d.m_pDataX[size_t(i)], 0.01 * k * d.m_pDataX[size_t(i)]);
    EXPECT_FLOAT_EQ(d.m_pDataX[0], std::sqrt(0.05f));
    EXPECT_EQ(d.m_strGraphCaption1, "Sqrt (Scan Rate)");
    EXPECT_EQ(d.m_strGraphCaption3, "Peak Current");
    EXPECT_TRUE(Redrawn());

    // Ep against log v, the window given backwards.
    PeakPlot(d, 2, files, 0.5f, -0.1f);
    ASSERT_EQ(d.m_data.PointCount, 4);
    EXPECT_NEAR(d.m_pDataY[0], ep(0.05f), 0.003);
    EXPECT_NEAR(d.m_pDataY[3], ep(0.4f), 0.003);
    EXPECT_FLOAT_EQ(d.m_pDataX[3], std::log10(0.4f));

    // A window that holds no peak in two files: error 18, the plot left as it was.
    ui->boxes.clear();
    PeakPlot(d, 1, {files[0], files[1]});
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{AppTexts::kErrors[17]});
    ui->boxes.clear();
    PeakPlot(d, 1, files, 0.3f, 0.5f);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{AppTexts::kErrors[18]});
    EXPECT_EQ(d.m_data.PointCount, 4);
}

TEST_F(DerivedPlotsTest, LevichAndKouteckyLevichOfRotatingDiskWaves) {
    const double k = 1e-6;  // A per sqrt(rad/s)
    std::vector<std::string> files;
    for (float rpm : {400.f, 900.f, 1600.f, 0.f}) {
        const double w = 2 * 3.1415927 * rpm / 60;
        files.push_back(File("r" + std::to_string(int(rpm)) + ".bin", 0.01f, rpm, 2, k * std::sqrt(w) + 1e-9));
    }
    CEcDoc& d = DocWith(0);
    PeakPlot(d, 3, files);
    // The file without a rotation rate: one warning, the others plotted.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, kRotationZero);
    EXPECT_EQ(ui->boxes[0].caption, "Warning");
    ASSERT_EQ(d.m_data.PointCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(d.m_pDataY[size_t(i)], k * d.m_pDataX[size_t(i)], 0.03 * k * d.m_pDataX[size_t(i)]);
    ui->boxes.clear();
    PeakPlot(d, 4, files);
    ASSERT_EQ(d.m_data.PointCount, 3);
    EXPECT_NEAR(d.m_pDataX[0], 0.1545, 5e-5);
    EXPECT_NEAR(d.m_pDataY[0], 1 / (k * std::sqrt(2 * 3.1415927 * 400 / 60)), 0.03 / (k * 6.47));
    EXPECT_EQ(d.m_strGraphCaption1, "1 / sqrt(Angular Freq)");
    ui->boxes.clear();
}

// The notes follow the plot on screen, not the dialog's last choice: a Levich attempt on
// files without a rotation rate leaves the ip - v^1/2 plot, which must not then be read as
// a Levich line; a Levich plot made from rotating-disk files gets its report.
TEST_F(DerivedPlotsTest, NotesFollowThePlotOnScreen) {
    const double k = 2.5e-5;
    std::vector<std::string> peaks, waves;
    for (float v : {0.05f, 0.1f, 0.2f, 0.4f})
        peaks.push_back(File("p" + std::to_string(int(v * 100)) + ".bin", v, 0, 0, k * std::sqrt(v)));
    for (float rpm : {400.f, 900.f, 1600.f}) {
        const double w = 2 * 3.1415927 * rpm / 60;
        waves.push_back(File("w" + std::to_string(int(rpm)) + ".bin", 0.01f, rpm, 2, 1e-6 * std::sqrt(w)));
    }
    CEcDoc& d = DocWith(0);
    d.m_bPeakParamReport = 1;
    auto notes = [&] {
        CEcView v(d);
        RecordingDrawContext rec(1000, 700);
        v.OnDraw(rec);
        return rec.Texts();
    };
    auto has = [](const std::vector<std::string>& texts, const std::string& start) {
        for (const std::string& t : texts)
            if (t.rfind(start, 0) == 0) return true;
        return false;
    };
    PeakPlot(d, 1, peaks);
    ASSERT_EQ(d.m_bPeakParamPlot, 1);
    ui->boxes.clear();
    PeakPlot(d, 3, peaks);
    ASSERT_EQ(ui->boxes.size(), 5u);  // a warning per file, then error 18
    EXPECT_EQ(ui->boxes.back().text, AppTexts::kErrors[18]);
    EXPECT_EQ(d.m_iPeakParamPlotType, 3);  // the choice is kept for the next plot
    std::vector<std::string> texts = notes();
    EXPECT_TRUE(has(texts, "Slp = "));
    EXPECT_FALSE(has(texts, "Diffusion coe"));
    EXPECT_EQ(d.m_strGraphCaption1, "Sqrt (Scan Rate)");

    ui->boxes.clear();
    PeakPlot(d, 3, waves);
    ASSERT_TRUE(ui->boxes.empty());
    texts = notes();
    EXPECT_TRUE(has(texts, "Diffusion coe"));
}

TEST_F(DerivedPlotsTest, PeakParameterDialogRules) {
    CEcDoc& d = DocWith(0);
    // OK alone stores the settings and plots nothing.
    Next(kCaptionIpV, [](HeadlessDialogHost& h) {
        h.SetText(kIdKnownFirst + 1, "3");
        h.Press(IDOK);
    });
    d.Commands().Invoke(ID_GRAPHICS_PEAKPARAMETERPLOT);
    EXPECT_FLOAT_EQ(d.m_fPeakParamDiameter, 3);
    EXPECT_EQ(d.m_nSeriesFiles, 0);
    EXPECT_EQ(d.m_bPeakParamPlot, 0);
    // A zero window, then a bad value: the dialog stays open, no diagnostic box.
    Next(kCaptionIpV, [](HeadlessDialogHost& h) {
        h.Press(kIdSelectFiles);
        EXPECT_FALSE(h.Ended());
        h.SetText(kIdEpTo, "0.5");
        h.SetText(kIdKnownFirst + 4, "1");
        h.Press(kIdSelectFiles);
        EXPECT_FALSE(h.Ended());
        EXPECT_EQ(h.dialog().FocusId(), kIdKnownFirst + 4);
        h.Press(IDCANCEL);
    });
    d.Commands().Invoke(ID_GRAPHICS_PEAKPARAMETERPLOT);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{AppTexts::kErrors[16],
                                                     "Enter a number between 1e-10 and 0.0001."}));
}

TEST_F(DerivedPlotsTest, AHundredPeaksAtMost) {
    const std::string one = File("p.bin", 0.1f, 0, 0, 1e-5);
    std::vector<std::string> files;
    for (int i = 0; i < 101; ++i) files.push_back(one);
    CEcDoc& d = DocWith(0);
    PeakPlot(d, 2, files);
    // One file read a hundred times: every point equal, so error 14 after the warning.
    ASSERT_GE(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Only the first 100 peaks are plotted; 1 file(s) were not read.");
}

TEST_F(DerivedPlotsTest, SemilogOfAReversibleWaveHasTheNernstSlope) {
    CEcDoc& d = Watch(NewDoc());
    Sweep(d, 1, -0.2f, 0.001f, 801,
          [](double e) { return 1e-5 / (1 + std::exp(-(e - 0.2) * kF / (kR * kT))); }, 2);
    Next(kCaptionSemilog, [](HeadlessDialogHost& h) {
        h.SetText(kIdWindowFrom, "0.12");
        h.SetText(kIdWindowTo, "0.28");
        h.Press(IDOK);
    });
    d.Commands().Invoke(ID_GRAPHICS_SEMILOGPLOT);
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_EQ(d.m_bSemilogPlot, 1);
    const int n = d.m_data.PointCount;
    ASSERT_GT(n, 50);
    // The result notes' line through the plotted points.
    CDataProc proc(n);
    std::copy(d.m_pDataX.get(), d.m_pDataX.get() + n, proc.m_pX);
    std::copy(d.m_pDataY.get(), d.m_pDataY.get() + n, proc.m_pY);
    proc.LinearRegression(0, n);
    const double nernst = std::log(10.0) * kR * kT / kF;  // 0.0592 V per decade
    EXPECT_NEAR(std::fabs(proc.m_fSlope), nernst, 0.003);
    EXPECT_NEAR(proc.m_fIntercept, 0.2, 0.005);
    EXPECT_EQ(d.m_strGraphCaption1, kSemilogXTitle);

    struct Case {
        const char *from, *to;
        int shape;
        unsigned error;
    };
    for (const Case& c : {Case{"0.2", "0.2", 2, kErrZeroWindow}, Case{"0.5", "0.7", 2, kErrNoWave},
                          Case{"0.1", "0.3", 0, kErrNoWave}}) {
        ui->boxes.clear();
        d.NextRunParams(SetupWriter::TestBed).PeakShape = c.shape;
        Next(kCaptionSemilog, [&](HeadlessDialogHost& h) {
            h.SetText(kIdWindowFrom, c.from);
            h.SetText(kIdWindowTo, c.to);
            h.Press(IDOK);
        });
        d.Commands().Invoke(ID_GRAPHICS_SEMILOGPLOT);
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{AppTexts::kErrors[c.error]}) << c.from;
    }
}

TEST_F(DerivedPlotsTest, PolarizationWindowAroundTheZeroCurrentPotential) {
    CEcDoc& d = Watch(NewDoc());
    Sweep(d, 1, -0.2f, 0.001f, 1001, [](double e) { return -1e-4 * (e - 0.1018); }, 1);
    Next(kCaptionPolarR, [](HeadlessDialogHost& h) {
        EXPECT_EQ(h.dialog().Ctl(kIdWindowFrom).text, "0.102");
        EXPECT_EQ(h.dialog().Ctl(kIdWindowTo).text, "0.03");
        h.Press(IDOK);
    });
    d.Commands().Invoke(ID_GRAPHICS_SPECIALPLOTS);
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_EQ(d.m_bSpecialPlot, 1);
    const int n = d.m_data.PointCount;
    EXPECT_NEAR(n, 31, 1);
    // The untouched dialog returns the exact rounded millivolt (0.001 taken as a float, one
    // unit in the last place above 0.102), so the sample at 0.087 V lies just outside.
    EXPECT_NEAR(d.m_pDataX[0], 0.088, 0.0006);
    EXPECT_NEAR(d.m_pDataX[size_t(n - 1)], 0.117, 0.0006);
    EXPECT_GE(d.m_pDataX[0], 0.087f - 1e-6f);

    // Current density: the currents over the area; an area of 0 leaves them as they are.
    for (float area : {0.5f, 0.0f}) {
        d.NextRunParams(SetupWriter::TestBed).CurrentDensity = 1;
        Disp::ElectrodeArea(d.NextRunParams(SetupWriter::TestBed)) = area;
        Next(kCaptionPolarR, [](HeadlessDialogHost& h) { h.Press(IDOK); });
        d.Commands().Invoke(ID_GRAPHICS_SPECIALPLOTS);
        const float e = d.m_pDataX[0];
        const float raw = float(-1e-4 * (double(e) - 0.1018));
        EXPECT_NEAR(d.m_pDataY[0], area ? raw / area : raw, 1e-9) << area;
    }

    // Refused windows: 0, beyond High E.
    for (const char* w : {"0", "2"}) {
        ui->boxes.clear();
        Next(kCaptionPolarR, [w](HeadlessDialogHost& h) {
            h.SetText(kIdWindowTo, w);
            h.Press(IDOK);
        });
        d.Commands().Invoke(ID_GRAPHICS_SPECIALPLOTS);
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{AppTexts::kErrors[kErrBadWindow]}) << w;
    }

    // A crossing at -0.0126 V is offered as -0.013 V; two points are too few.
    ui->boxes.clear();
    CEcDoc& few = Watch(NewDoc());
    const float xs[4] = {-0.0136f, -0.0126f, -0.0116f, -0.0106f};
    const float ys[4] = {2e-7f, 0, -1e-7f, -2e-7f};
    Sweep(few, 1, -0.0136f, 0.001f, 4, [&](double e) { return ys[int(std::lround((e - xs[0]) / 0.001))]; }, 1);
    few.NextRunParams(SetupWriter::TestBed).PointCount = 2;
    Next(kCaptionPolarR, [](HeadlessDialogHost& h) {
        EXPECT_EQ(h.dialog().Ctl(kIdWindowFrom).text, "-0.013");
        h.SetText(kIdWindowTo, "0.001");
        h.Press(IDOK);
    });
    few.Commands().Invoke(ID_GRAPHICS_SPECIALPLOTS);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{AppTexts::kErrors[kErrBadWindow]});

    // A CV data set: no dialog; the rule says the technique does not offer it.
    ui->boxes.clear();
    CEcDoc& cv = DocWith(0);
    const size_t dialogs = ui->dialogs.size();
    cv.Commands().Invoke(ID_GRAPHICS_SPECIALPLOTS);
    EXPECT_EQ(ui->dialogs.size(), dialogs);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{RuleTexts::kNotForTechnique});
}

// Save As while a plot made of other points is shown writes the stored data under the new
// name: the plot's name line and the title name it from then on, and the file keeps the
// data's own axis titles, not the plot's. Over the plots that put their own titles and name
// in place of the data's.
TEST_F(DerivedPlotsTest, SaveAsFromAnAnalysisPlotNamesTheNewFileAndKeepsTheDataTitles) {
    const double k = 2.5e-5;
    std::vector<std::string> peaks;
    for (float v : {0.05f, 0.1f, 0.2f, 0.4f})
        peaks.push_back(File("s" + std::to_string(int(v * 100)) + ".bin", v, 0, 0, k * std::sqrt(v)));
    struct Case {
        const char* plot;
        std::function<void(CEcDoc&)> make;
    };
    const Case cases[] = {
        {"Peak Parameter Plot", [&](CEcDoc& d) { PeakPlot(d, 1, peaks); }},
        {"X-Y Plot",
         [&](CEcDoc& d) {
             Next(kCaptionXyPlot, [](HeadlessDialogHost& h) {
                 h.SetText(kIdXyEditor, "1,2\r\n3,4\r\n5,7");
                 h.SetText(kIdXyXTitle, "Time"), h.SetText(kIdXyYTitle, "Height");
                 h.Press(kIdXyPlot);
             });
             d.Commands().Invoke(ID_GRAPHICS_XYPLOT);
         }},
        {"Calibration Curve",
         [&](CEcDoc& d) {
             Next("Calibration Curve", [](HeadlessDialogHost& h) {
                 const int conc[3] = {1165, 1166, 1167}, height[3] = {1172, 1173, 1174};
                 for (int r = 0; r < 3; ++r)
                     h.SetText(conc[r], std::to_string(r + 1)), h.SetText(height[r], std::to_string(2 * r + 3));
                 h.SetText(368, "7");
                 h.SetText(260, "Conc");
                 h.Press(530);  // Plot
             });
             d.Commands().Invoke(ID_ANALYSIS_CALIBRATIONCURVE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plot);
        CEcDoc& d = DocWith(0);
        const std::string own[4] = {d.m_strGraphCaption1, d.m_strGraphCaption2, d.m_strGraphCaption3,
                                    d.m_strGraphCaption4};
        c.make(d);
        ASSERT_TRUE(d.m_bPeakParamPlot || d.m_bXYPlot);
        auto drawnNames = [&] {
            CEcView v(d);
            RecordingDrawContext rec(1000, 700);
            v.OnDraw(rec);
            v.OnDraw(rec);
            std::vector<std::string> names;
            for (const std::string& t : rec.Texts())
                if (t.find("renamed") != std::string::npos || t.find("cv") != std::string::npos)
                    names.push_back(t);
            return names;
        };
        drawnNames();
        const std::string path = Home() + "/renamed.bin";
        std::remove(path.c_str());
        ui->QueueFileSave(FileAnswer{true, {path}});
        ASSERT_TRUE(d.Commands().Invoke(ID_FILE_SAVE_AS));
        drawnNames();
        EXPECT_EQ(d.m_strDataName, "renamed");
        EXPECT_EQ(d.GetTitle(), "renamed.bin");
        // Back to the data: its name line is the new file's.
        d.ClearResultMarkers();
        d.PrepareDisplayData();
        EXPECT_EQ(d.m_strDataName, "renamed");
        bool named = false;
        for (const std::string& t : drawnNames()) named |= t == "File: renamed";
        EXPECT_TRUE(named);
        CEcDoc& r = NewDoc();
        ASSERT_EQ(OnOpenDocument(r, path), 1);
        EXPECT_EQ(r.m_strGraphCaption1, own[0]);
        EXPECT_EQ(r.m_strGraphCaption2, own[1]);
        EXPECT_EQ(r.m_strGraphCaption3, own[2]);
        EXPECT_EQ(r.m_strGraphCaption4, own[3]);
    }
}
