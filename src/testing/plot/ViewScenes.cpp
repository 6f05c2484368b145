// Fixture documents drawn by the plot window: what the PNG program shows for review and what
// the stored primitive lists pin down. The data are made up but shaped like real records
// (a reversible couple, a corroding electrode, Cottrell decays, a Randles cell ...) so a
// wrong scale, a missing pen lift or a lost curve is plain to see.
#include "testing/plot/ViewScenes.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>

#include "app/AppIds.h"
#include "catalogue/DisplayFormNames.h"
#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "dataproc/testing/AnalysisFixtures.h"
#include "dataproc/AnalysisTable.h"
#include "dataproc/BaselineCommand.h"
#include "dataproc/DataProcTable.h"
#include "dataproc/SmoothingCommands.h"
#include "plot/EcView.h"
#include "plot/interact/GraphicsTexts.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/TextFormat.h"
#include "techniques/TechniqueName.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRtF = 0.0257;  // RT/F at 25 C, volts

// ---- settings ----------------------------------------------------------------------------------

// The process-wide settings a scene changes, put back when it ends.
class SettingsKept {
public:
    SettingsKept() : m_modes(Modes()) {
        for (int* p : Ints()) m_ints.push_back(*p);
        std::copy(g_nCurveLegend, g_nCurveLegend + 10, m_legend);
        std::copy(g_nCurveSize, g_nCurveSize + 10, m_size);
        m_reader = &CurrentRecordReader();
    }
    ~SettingsKept() {
        Modes() = m_modes;
        size_t k = 0;
        for (int* p : Ints()) *p = m_ints[k++];
        std::copy(m_legend, m_legend + 10, g_nCurveLegend);
        std::copy(m_size, m_size + 10, g_nCurveSize);
        SetRecordReader(m_reader);
    }

private:
    static std::vector<int*> Ints() {
        GraphSettings& g = GraphPrefs();
        return {&g.showParams,        &g.showResult,       &g.showBaseline,  &g.showHeader,
                &g.showAxis,          &g.printParams,      &g.printResult,   &g.printBaseline,
                &g.printHeader,       &g.printAxis,        &g_nViewWidth,    &g_nViewHeight,
                &g_bPotentialAxisLeft,
                &g_bCurrentAxisUp,    &g_nCurrentTechnique, &g.cvTimeDisplay,
                &g_bSyncToolbarOnPaint, &g_bCathodicPositive};
    }
    std::vector<int> m_ints;
    ProgramModes m_modes;
    int m_legend[10], m_size[10];
    RecordReader* m_reader;
};

// ---- documents ---------------------------------------------------------------------------------

// A document of technique `id` with `n` points, dated and named like a saved run; both
// parameter sets agree as after a run. Arrays of `capacity` points; without `acquisition`
// only the data arrays (the data set cannot be derived again).
std::unique_ptr<CEcDoc> NewDocument(int id, long n, long capacity, const char* name,
                                    bool acquisition = true) {
    auto doc = std::make_unique<CEcDoc>();
    doc->m_nCapacity = int(capacity);
    auto alloc = [&](DocArray& a) {
        a = std::unique_ptr<float[]>(new float[size_t(capacity)]());
    };
    alloc(doc->m_pDataX);
    alloc(doc->m_pDataY);
    if (acquisition) {
        DocArray x, y;
        for (auto* a : {&x, &y, &doc->m_pAuxX, &doc->m_pAuxY}) alloc(*a);
        doc->TakeStoredArrays(std::move(x), std::move(y));
    }
    for (EcParamBlock* b :
         {&doc->NextRunParams(SetupWriter::TestBed), &doc->DataSetParams(DataSetWriter::TestBed)}) {
        b->TechniqueId = id;
        b->SetWholeCurve(int32_t(n));
        b->DateTime1 = 2011, b->DateTime2 = 3, b->DateTime3 = 14;
        b->DateTime4 = 10, b->DateTime5 = 42, b->DateTime6 = 7;
        Disp::FirstShownSegment(*b) = Disp::LastShownSegment(*b) = 1;
        Disp::Intensity(*b) = Disp::ElectrodeArea(*b) = 1;
        Disp::QcmF0(*b) = 8e6f;
        b->Sensitivity = 1e-5f, b->QuietTime = 2;
        Disp::PeakSearchRange(*b) = 0.5f, Disp::PeakMaxHalfWidth(*b) = 100,
        Disp::PeakThreshold(*b) = 1e-9f;
    }
    CTechniqueName names;
    names.m_nTechnique = id;
    names.LoadNames();
    doc->m_strTechShortName = doc->m_strDataTechShortName = names.m_strShortName;
    doc->m_strTechLongName = doc->m_strDataTechLongName = names.m_strLongName;
    doc->m_strDataName = name;
    doc->m_bAutoRange = 1;
    return doc;
}

// Sets a parameter in both sets.
// The scene's data were measured with these parameters, as a run's end leaves them.
void Both(CEcDoc& doc, const std::function<void(EcParamBlock&)>& set) {
    set(doc.NextRunParams(SetupWriter::TestBed));
    set(doc.DataSetParams(DataSetWriter::TestBed));
    DataSetOf(doc).TakeDataParams(doc.m_setup);
}

// Acquisition (and data) points [0, count) from f(i, x, y).
void Acquire(CEcDoc& doc, long count, const std::function<void(long, float&, float&)>& f) {
    count = std::min(count, long(doc.m_nCapacity));
    const DocDataSet::StoredValues stored = doc.NewStoredValues();
    for (long i = 0; i < count; ++i) {
        float x = 0, y = 0;
        f(i, x, y);
        if (stored.x) stored.x[i] = x, stored.y[i] = y;
        doc.m_pDataX[i] = x, doc.m_pDataY[i] = y;
    }
    DataSetOf(doc).TakeDataParams(doc.m_setup);
}

double Wave(double s) { return 1.0 / (1.0 + std::exp(-s)); }
// A diffusion peak: a wave rising over s ~ 0, decaying as 1/sqrt past it.
double DiffusionPeak(double s) { return Wave(2 * s) / std::sqrt(1.0 + std::max(0.0, s)); }

// One cycle 0.6 V -> -0.2 V -> 0.6 V of a reversible couple at 0.22 V, 400 points a
// segment; `scale` multiplies the faradaic current (the scan-rate series). With `collector`
// a second electrode's steady collection current follows at [N, 2N).
// `seg` points a segment (room for at least 1,024 points, so coarse cycles can be interpolated).
std::unique_ptr<CEcDoc> CvDocument(const char* name, double scale = 1.0, bool collector = false,
                                   long seg = 400) {
    const long n = 2 * seg;
    const double step = 0.8 / double(seg);
    auto doc = NewDocument(0, n, std::max(2 * n, 1024L), name);
    Both(*doc, [&](EcParamBlock& b) {
        b.InitE = 0.6f, b.HighE = 0.6f, b.LowE = -0.2f, b.InitPN = 0;
        b.ScanRate = 0.1f, b.SampleInterval = float(step), Disp::Segments(b) = 2;
        Disp::FirstShownSegment(b) = 1, Disp::LastShownSegment(b) = 2;
        Disp::SecondChannel(b) = collector ? 1 : 0;
        Disp::DataChoice(b) = collector ? 2 : 0;
    });
    const double ip = 5e-6 * scale, e0 = 0.22;
    Acquire(*doc, collector ? 2 * n : n, [&](long k, float& x, float& y) {
        const long i = k % n;
        const bool down = i < seg;
        const double e = down ? 0.6 - step * double(i) : -0.2 + step * double(i - seg);
        x = float(e);
        if (k >= n) {  // the collector oxidises what the disk reduced
            y = float(0.4 * ip * Wave((e0 - e) / kRtF) + 2e-8);
            return;
        }
        const double cap = down ? -3e-7 : 3e-7;
        double current;
        if (down) {
            current = -ip * DiffusionPeak((e0 - e) / kRtF);
        } else {
            // The reduction tail of the forward scan dies away as the oxidation sets in.
            const double tail = -ip * DiffusionPeak((e0 + 0.2) / kRtF);
            const double s = (e - e0) / kRtF;
            current = ip * DiffusionPeak(s) + tail * (1.0 - Wave(2 * s));
        }
        y = float(current + cap);
    });
    doc->m_strHeader = "1 mM ferricyanide in 0.1 M KCl, Pt disk";
    doc->PrepareDisplayData();
    return doc;
}

// A rotating disk at `rpm`: a steady oxidation wave of height `limiting` at 0.25 V over a
// small background slope.
std::unique_ptr<CEcDoc> LsvDocument(const char* name, double limiting = 4e-6, int rpm = 1600) {
    const long n = 401;
    auto doc = NewDocument(1, n, 2 * n, name);
    Both(*doc, [&](EcParamBlock& b) {
        b.InitE = -0.2f, b.FinalE = 0.6f, b.HighE = 0.6f, b.LowE = -0.2f, b.InitPN = 1;
        b.ScanRate = 0.01f, b.SampleInterval = 0.002f, b.RdeRate = float(rpm);
    });
    Acquire(*doc, n, [&](long i, float& x, float& y) {
        const double e = -0.2 + 0.002 * double(i);
        x = float(e);
        y = float(limiting * Wave((e - 0.25) / kRtF) + 2e-7 * e);
    });
    doc->m_strHeader = Format("Rotating disk, %d rpm", rpm);
    doc->PrepareDisplayData();
    return doc;
}

std::unique_ptr<CEcDoc> TafelDocument(const char* name) {
    const long n = 300;
    auto doc = NewDocument(3, n, 2 * n, name);
    Both(*doc, [](EcParamBlock& b) {
        b.InitE = -0.75f, b.FinalE = -0.45f, b.HighE = -0.45f, b.LowE = -0.75f, b.InitPN = 1;
        b.ScanRate = 0.001f, b.SampleInterval = 0.001f, b.QuietTime = 2;
    });
    // A corroding electrode: Ecorr -0.6 V, icorr 1 uA, anodic 60 mV and cathodic 120 mV a
    // decade.
    const double ecorr = -0.6004, icorr = 1e-6, ba = 0.06, bc = 0.12;
    Acquire(*doc, n, [&](long i, float& x, float& y) {
        const double e = -0.75 + 0.001 * double(i);
        x = float(e);
        y = float(icorr * (std::pow(10.0, (e - ecorr) / ba) - std::pow(10.0, -(e - ecorr) / bc)));
    });
    doc->PrepareDisplayData();
    // The corrosion results: Tafel regions of both branches and the corrosion potential.
    doc->m_bCorrosionResults = 1;
    const int idx[5] = {20, 60, 200, 240, 150};
    std::copy(idx, idx + 5, doc->m_nCorrIndex);
    doc->m_fAnodicGradient = float(1 / ba), doc->m_fCathodicGradient = float(-1 / bc);
    doc->m_fAnodicTafelSlope = float(1 / ba), doc->m_fCathodicTafelSlope = float(-1 / bc);
    doc->m_fAnodicIntercept = doc->m_fCathodicIntercept = -6.0f;
    doc->m_fCorrosionCurrent = float(icorr);
    doc->m_fLinearPolarizationR = 17370.0f;
    doc->m_fCorrRateMilYear = 0.457f, doc->m_fCorrRateAngsMin = 0.221f;
    doc->m_fCorrRateGramHour = 1.04e-6f;
    doc->m_strHeader = "Mild steel in 3.5 % NaCl";
    return doc;
}

// Chronoamperometry of `steps` steps of `perStep` points, alternating reduction and
// oxidation; the display form `form` (0 current - time, 1 Cottrell).
std::unique_ptr<CEcDoc> CaDocument(const char* name, int steps, long perStep, int form) {
    const long n = steps * perStep;
    auto doc = NewDocument(4, n, 2 * n, name);
    const float dt = 0.0025f;
    Both(*doc, [&](EcParamBlock& b) {
        b.InitE = 0.4f, b.HighE = 0.4f, b.LowE = -0.3f, b.InitPN = 0;
        b.PulseWidth = dt * float(perStep), b.SampleInterval = dt;
        Disp::Segments(b) = float(steps), Disp::PointsPerStep(b) = int32_t(perStep);
        Disp::DisplayForm(b) = form;
    });
    const double tau = double(dt) * double(perStep);
    Acquire(*doc, n, [&](long i, float& x, float& y) {
        const double t = double(dt) * double(i + 1);
        x = float(t);
        const long k = i / perStep;
        if (k == 0) {
            y = float(-2e-6 / std::sqrt(t) - 5e-8);
        } else if (k % 2 == 1) {  // back to the start: the reduced species is reoxidised
            y = float(2e-6 * (1 / std::sqrt(t - tau * double(k)) - 1 / std::sqrt(t)) + 5e-8);
        } else {
            y = float(-2e-6 / std::sqrt(t - tau * double(k)) - 5e-8);
        }
    });
    doc->m_strHeader = form ? "Double potential step" : "Three potential steps";
    doc->PrepareDisplayData();
    return doc;
}

std::unique_ptr<CEcDoc> CcDocument(const char* name) {
    const long perStep = 250, n = 2 * perStep;
    auto doc = NewDocument(5, n, 2 * n, name);
    const float dt = 0.002f;
    Both(*doc, [&](EcParamBlock& b) {
        b.InitE = 0.4f, b.FinalE = -0.3f, b.HighE = 0.4f, b.LowE = -0.3f, b.InitPN = 0;
        b.PulseWidth = dt * float(perStep), b.SampleInterval = dt;
        Disp::Segments(b) = 2, Disp::PointsPerStep(b) = int32_t(perStep), Disp::DisplayForm(b) = 1;
    });
    // Diffusion charge with a double-layer and an adsorbed part; the reverse step gives back
    // what the forward step passed.
    const double tau = double(dt) * double(perStep), kd = 4e-6, q0 = 3e-7;
    Acquire(*doc, n, [&](long i, float& x, float& y) {
        const double t = double(dt) * double(i + 1);
        x = float(t);
        if (i < perStep)
            y = float(q0 + kd * std::sqrt(t));
        else
            y = float(q0 * 0.2 + kd * (std::sqrt(t) - std::sqrt(t - tau)));
    });
    doc->m_strHeader = "Anson plot, double step";
    doc->PrepareDisplayData();
    return doc;
}

std::unique_ptr<CEcDoc> BeDocument(const char* name) {
    const long n = 300;
    auto doc = NewDocument(12, n, 2 * n, name);
    Both(*doc, [](EcParamBlock& b) {
        b.InitE = -0.35f, b.SampleInterval = 1.0f, Disp::RunDuration(b) = 300,
        Disp::DisplayForm(b) = 0;
        b.EndCurrentRatio = 1;
    });
    // Charge at [0, N), current at [N, 2N): an exhaustive electrolysis over five minutes.
    Acquire(*doc, 2 * n, [](long k, float& x, float& y) {
        const double t = double(k % n) + 1;
        x = float(t);
        y = float(k < n ? 0.08 * (1 - std::exp(-t / 80)) + 2e-6 * t
                        : 1e-3 * std::exp(-t / 80) + 2e-6);
    });
    doc->m_strHeader = "Bulk electrolysis, charge";
    doc->PrepareDisplayData();
    return doc;
}

std::unique_ptr<CEcDoc> OcptDocument(const char* name) {
    const long n = 400;
    auto doc = NewDocument(26, n, 2 * n, name);
    Both(*doc, [](EcParamBlock& b) {
        b.SampleInterval = 0.5f, Disp::RunDuration(b) = 200, b.HighE = 1, b.LowE = -1;
    });
    Acquire(*doc, n, [](long i, float& x, float& y) {
        const double t = 0.5 * double(i + 1);
        x = float(t);
        y = float(0.21 + 0.06 * std::exp(-t / 40) + 0.002 * std::sin(t / 7));
    });
    doc->m_strHeader = "Open circuit after polishing";
    doc->PrepareDisplayData();
    return doc;
}

// Z' at [0, N) and Z'' at [N, 2N) of z(i), X at both from x(i).
void AcquireImpedance(CEcDoc& doc, long n, const std::function<double(long)>& x,
                      const std::function<std::complex<double>(long)>& z) {
    Acquire(doc, 2 * n, [&](long k, float& xv, float& yv) {
        const long i = k % n;
        xv = float(x(i));
        const std::complex<double> v = z(i);
        yv = float(k < n ? v.real() : v.imag());
    });
}

// A Randles cell: 100 ohm solution, 1 kohm charge transfer, 20 uF, Warburg 200 ohm s^-1/2;
// 1e5 .. 0.1 Hz, ten points a decade.
std::unique_ptr<CEcDoc> ImpDocument(const char* name, int form) {
    const long n = 61;
    auto doc = NewDocument(14, n, 4 * n, name);
    Both(*doc, [&](EcParamBlock& b) {
        b.InitE = 0.22f, b.HighFreq = 1e5f, b.LowFreq = 0.1f, b.Amplitude = 0.005f;
        b.QuietTime = 2, Disp::DisplayForm(b) = form;
    });
    auto freq = [](long i) { return std::pow(10.0, 5.0 - 0.1 * double(i)); };
    AcquireImpedance(*doc, n, freq, [&](long i) {
        const double w = 2 * kPi * freq(i);
        const std::complex<double> j(0, 1);
        const std::complex<double> warburg = 200.0 * (1.0 - j) / std::sqrt(w);
        return 100.0 + 1.0 / (j * w * 20e-6 + 1.0 / (1000.0 + warburg));
    });
    doc->m_strHeader = form == ImpForm::Nyquist ? "Randles cell, Nyquist" : "Randles cell, Bode";
    doc->PrepareDisplayData();
    return doc;
}

std::unique_ptr<CEcDoc> ImptDocument(const char* name) {
    const long n = 200;
    auto doc = NewDocument(17, n, 4 * n, name);
    Both(*doc, [](EcParamBlock& b) {
        b.InitE = 0, b.Frequency = 1000, b.Amplitude = 0.005f, b.SampleInterval = 5;
        Disp::RunDuration(b) = 1000, Disp::DisplayForm(b) = 0;
    });
    // A coating losing its resistance over a quarter of an hour.
    const double w = 2 * kPi * 1000;
    AcquireImpedance(
        *doc, n, [](long i) { return 5.0 * double(i + 1); },
        [&](long i) {
            const double t = 5.0 * double(i + 1);
            const double rp = 1e5 * std::exp(-t / 300) + 500;
            return 50.0 + rp / std::complex<double>(1.0, w * rp * 1e-8);
        });
    doc->m_strHeader = "Coating at 1 kHz";
    doc->PrepareDisplayData();
    return doc;
}

std::unique_ptr<CEcDoc> ImpeDocument(const char* name) {
    const long n = 41;
    auto doc = NewDocument(28, n, 4 * n, name);
    Both(*doc, [](EcParamBlock& b) {
        b.InitE = -0.5f, b.FinalE = 0.3f, b.IncrE = 0.02f, b.Frequency = 1000;
        b.Amplitude = 0.005f, Disp::DisplayForm(b) = 17;
    });
    // An n-type electrode: 1/C^2 rises linearly from the flat-band potential -0.6 V.
    const double w = 2 * kPi * 1000;
    AcquireImpedance(
        *doc, n, [](long i) { return -0.5 + 0.02 * double(i); },
        [&](long i) {
            const double e = -0.5 + 0.02 * double(i);
            const double c = 1.0 / std::sqrt(2e12 * (e + 0.6 - kRtF));
            return std::complex<double>(50.0, -1.0 / (w * c));
        });
    doc->m_strHeader = "n-TiO2, Mott-Schottky";
    doc->PrepareDisplayData();
    return doc;
}

// 16,777,216 shown points in two steps: the drawn-point cap raises the step to 4.
std::unique_ptr<CEcDoc> HugeCaDocument() {
    const long perStep = 8388608, n = 2 * perStep;
    auto doc = NewDocument(4, n, n, "ca-16m-points", false);
    const float dt = 1e-5f;
    Both(*doc, [&](EcParamBlock& b) {
        b.InitE = 0.4f, b.HighE = 0.4f, b.LowE = -0.3f, b.PulseWidth = dt * float(perStep);
        b.SampleInterval = dt, Disp::Segments(b) = 2, Disp::PointsPerStep(b) = int32_t(perStep);
    });
    const double tau = double(dt) * double(perStep);
    float* X = doc->m_pDataX.get();
    float* Y = doc->m_pDataY.get();
    for (long i = 0; i < n; ++i) {
        const double t = double(dt) * double(i + 1);
        // Decays seen from half a second after each step, a stirred cell's ripple and a
        // mains pick-up that only a dense drawing shows as a band.
        const double since = i < perStep ? t + 0.5 : t - tau + 0.5;
        const double cottrell = i < perStep ? -2e-6 / std::sqrt(since)
                                            : 2e-6 * (1 / std::sqrt(since) - 1 / std::sqrt(t + 0.5));
        X[i] = float(t);
        Y[i] = float(cottrell + 1e-7 * std::sin(2 * kPi * t / 3.7) +
                     3e-8 * std::sin(2 * kPi * 50 * t));
    }
    doc->m_strHeader = "16,777,216 points";
    return doc;
}

// ---- further files -----------------------------------------------------------------------------

// ---- DataProc commands -------------------------------------------------------------------------

// Runs a DataProc command on `doc` as a user does: its dialog opens on the document's
// settings and is answered with OK. The process data length is the document's, as in the
// program, whose documents all have arrays of that length.
template <class Command>
void RunDataProcCommand(CEcDoc& doc, const char* caption, Command command) {
    const int length = g_nDataLength;
    g_nDataLength = doc.m_nCapacity;
    ScriptedUi ui;
    ui.QueueDialog(caption, [](HeadlessDialogHost& h) { h.Press(IDOK); });
    if constexpr (std::is_member_function_pointer_v<Command>)
        doc.Call(command);
    else
        command(doc);
    g_nDataLength = length;
}

// Measurement noise of a given size on the first signal, the same on every call.
void AddNoise(CEcDoc& doc, double size) {
    uint32_t state = 20111;
    const long n = doc.m_setup.PointCount;
    for (long i = 0; i < n; ++i) {
        double u = 0;
        for (int k = 0; k < 4; ++k) {
            state = state * 1664525u + 1013904223u;
            u += double(state >> 8) / double(1u << 24) - 0.5;
        }
        doc.NewStoredValues().y[i] += float(size * u);
        doc.m_pDataY[i] = doc.AcqY()[i];
    }
    doc.PrepareDisplayData();
}

// The processed document as curve 0 over the unprocessed one, drawn as symbols of `style`,
// from a further file.
void OverUnprocessed(CEcDoc& doc, const CEcDoc& unprocessed, const std::string& file, int style,
                     SceneReader& reader) {
    reader.Add("/data/processing/" + file, unprocessed);
    SelectFiles(doc, "/data/processing", {file});
    doc.m_nDisplayMode = 1;
    g_nCurveLegend[0] = 0, g_nCurveSize[0] = 1;
    g_nCurveLegend[1] = style, g_nCurveSize[1] = 3;
    doc.m_nCurveInterval[0] = doc.m_nCurveInterval[1] = 1;
}

std::unique_ptr<CEcDoc> DataProcSceneDocument(const std::string& name, SceneReader& reader) {
    using namespace DataProcText;
    if (name == "dataproc-smooth") {
        // Least squares over 25 points through a noisy cycle.
        auto raw = CvDocument("cv-noisy");
        AddNoise(*raw, 4e-7);
        auto doc = CvDocument("cv-noisy");
        AddNoise(*doc, 4e-7);
        doc->m_nSmoothMethod = 0, doc->m_nSmoothPoints = 25, doc->m_bSmoothOverride = 1;
        RunDataProcCommand(*doc, kSmoothing, OnDataprocSmooth);
        OverUnprocessed(*doc, *raw, "cv-noisy.bin", 2, reader);
        doc->m_strHeader = "Smoothed, 25 points, over the raw cycle";
        return doc;
    }
    if (name == "dataproc-interpolate") {
        // A cycle of 32 mV steps made four times denser; the sweep still turns at its vertices.
        auto coarse = CvDocument("cv-coarse", 1.0, false, 25);
        auto doc = CvDocument("cv-coarse", 1.0, false, 25);
        doc->m_nInterpFactor = 4, doc->m_bInterpOverride = 1;
        RunDataProcCommand(*doc, kInterpolation, OnDataprocInterpolation);
        OverUnprocessed(*doc, *coarse, "cv-coarse.bin", 3, reader);
        doc->m_strHeader = "Interpolated x4 through the measured points";
        return doc;
    }
    if (name == "dataproc-baseline") {
        // A stripping peak on a curved background: "No Action" shows the sweep followed by
        // the cubic fitted outside the peak feet that the automatic search proposed.
        const long n = 400;  // the sweep's points from Init E, the baseline from point N on
        auto doc = NewDocument(1, n, 2 * n, "lead-stripping");
        Both(*doc, [](EcParamBlock& b) {
            b.InitE = -0.6f, b.FinalE = 0.2f, b.HighE = 0.2f, b.LowE = -0.6f, b.InitPN = 1;
            b.ScanRate = 0.05f, b.SampleInterval = 0.002f;
        });
        Acquire(*doc, n, [](long i, float& x, float& y) {
            const double e = -0.6 + 0.002 * double(i), u = (e + 0.25) / 0.03;
            x = float(e);
            y = float(2e-6 * std::exp(-u * u) + 4e-6 * (e + 0.6) * (e + 0.6) + 3e-7 * e + 5e-7);
        });
        doc->PrepareDisplayData();
        doc->m_nBaselineOrder = 3, doc->m_nBaselineAction = 0, doc->m_nBaselineAlgorithm = 0;
        RunDataProcCommand(*doc, kBaseCorr, OnDataprocBaselinefittingsubtraction);
        doc->m_strHeader = "Baseline under a stripping peak";
        return doc;
    }
    if (name == "dataproc-spectrum") {
        // Magnitude of a three-step chronoamperogram against frequency.
        auto doc = CaDocument("ca-three-steps", 3, 200, 0);
        doc->m_bFourierOverride = 1;
        doc->m_nFourierXScale = 1, doc->m_nFourierYScale = 0, doc->m_nFourierExpression = 0;
        RunDataProcCommand(*doc, kFourier, &CEcDoc::OnDataprocFourierspectrum);
        doc->m_strHeader = "Magnitude spectrum of three potential steps";
        return doc;
    }
    return nullptr;
}

// ---- scenes ------------------------------------------------------------------------------------

const char* const kTechniqueScenes[] = {
    "cv",          "cv-both-electrodes", "lsv",         "tafel",    "ca-3-steps",
    "ca-cottrell", "cc-anson",           "be-charge",   "ocpt",     "imp-nyquist",
    "imp-bode",    "impt",               "impe-mott-schottky",
};

void StoreFloat(int32_t& word, float v) { std::memcpy(&word, &v, sizeof v); }

// The scene's document; further files go to `reader`.
// ---- Analysis commands -------------------------------------------------------------------------

// Runs an Analysis command on `doc` as a user does, its dialog answered by `script`.
template <class Command>
void RunAnalysisCommand(CEcDoc& doc, const char* caption, Command command,
                        std::function<void(HeadlessDialogHost&)> script) {
    ScriptedUi ui;
    ui.QueueDialog(caption, std::move(script));
    doc.Call(command);
}

std::unique_ptr<CEcDoc> AnalysisSceneDocument(const std::string& name) {
    using namespace AnalysisText;
    using namespace ReportText;
    if (name == "analysis-calibration") {
        auto doc = NewDocument(0, 10, 1000, "lead-standards");
        RunAnalysisCommand(*doc, kCalibration, &CEcDoc::OnAnalysisCalibrationcurve, [](HeadlessDialogHost& h) {
            const char* conc[5] = {"0.5", "1", "2", "4", "8"};
            const char* height[5] = {"1.1e-06", "2.05e-06", "3.9e-06", "8.1e-06", "1.59e-05"};
            for (int k = 0; k < 5; ++k) h.SetText(kIdConc[k], conc[k]), h.SetText(kIdHeight[k], height[k]);
            h.SetText(kIdUnknownHeight, "6e-06");
            h.SetText(kIdXTitle, "Concentration"), h.SetText(kIdXUnit, "uM");
            h.SetText(kIdYTitle, "Peak Current"), h.SetText(kIdYUnit, "A");
            h.SetText(kIdHeader, "Lead calibration");
            h.Press(kIdPlot);
        });
        return doc;
    }
    if (name == "analysis-standard-addition") {
        auto doc = NewDocument(0, 10, 1000, "lead-additions");
        RunAnalysisCommand(*doc, kStandardAddition, &CEcDoc::OnAnalysisStandardaddition, [](HeadlessDialogHost& h) {
            const char* conc[3] = {"1", "2", "3"};
            const char* height[3] = {"4.1e-06", "6e-06", "7.9e-06"};
            for (int k = 0; k < 3; ++k) h.SetText(kIdConc[k], conc[k]), h.SetText(kIdHeight[k], height[k]);
            h.SetText(kIdUnknownHeight, "2e-06");
            h.SetText(kIdXTitle, "Added"), h.SetText(kIdXUnit, "uM");
            h.SetText(kIdYTitle, "Peak Current"), h.SetText(kIdYUnit, "A");
            h.SetText(kIdHeader, "Lead by standard addition");
            h.Press(kIdPlot);
        });
        return doc;
    }
    if (name == "analysis-corrosion") {
        // i = 1 uA (10^(E/0.06) - 10^(-E/0.08)) from -0.3 to 0.3 V: Calculate with the
        // default ranges, then OK.
        const long n = 601;
        auto doc = NewDocument(3, n, 2 * n, "butler-volmer");
        Both(*doc, [](EcParamBlock& b) {
            b.InitE = -0.3f, b.FinalE = 0.3f, b.HighE = 0.3f, b.LowE = -0.3f, b.InitPN = 1;
            b.ScanRate = 0.001f, b.SampleInterval = 0.001f, Disp::Segments(b) = 1;
        });
        Acquire(*doc, n, [](long i, float& x, float& y) {
            const double e = -0.3 + 0.001 * double(i);
            x = float(e);
            y = float(1e-6 * (std::pow(10.0, e / 0.06) - std::pow(10.0, -e / 0.08)));
        });
        doc->PrepareDisplayData();
        doc->m_strHeader = "Butler-Volmer sweep, iron";
        RunAnalysisCommand(*doc, CorrText::kCaption, &CEcDoc::OnAnalysisSpecialanalysis, [](HeadlessDialogHost& h) {
            h.SetText(CorrText::kIdFormulaWeight, "55.845");
            h.SetText(CorrText::kIdElectrons, "2");
            h.SetText(CorrText::kIdDensity, "7.87");
            h.Press(CorrText::kIdCalculate);
            h.Press(IDOK);
        });
        return doc;
    }
    if (name == "analysis-time-dependence") {
        // Six stored sweeps half an hour apart whose peak at -0.25 V decays; Plot in "Current".
        char folder[] = "/tmp/qel_scene_XXXXXX";
        if (!mkdtemp(folder)) return nullptr;
        std::vector<std::string> files;
        for (int k = 0; k < 6; ++k) {
            SweepFixture f;
            f.date[3] = 9 + k / 2, f.date[4] = 30 * (k % 2);
            f.down = {{-0.25, 7.6e-6 * std::exp(-0.25 * k), 0.03}};
            files.push_back(std::string(folder) + "/decay" + std::to_string(k) + ".bin");
            WriteSweepFile(files.back(), f);
        }
        auto doc = NewDocument(0, 10, 1000, "decay");
        ScriptedUi ui;
        ui.QueueFileOpen(FileAnswer{true, files});
        ui.QueueDialog(kTimeDepCaption, [](HeadlessDialogHost& h) {
            h.SelectRadio(kIdConcRadio, 1);
            h.SetText(kIdEpFrom[0], "-0.4"), h.SetText(kIdEpTo[0], "-0.1");
            h.SetText(kIdHeader, "Peak current over three hours");
            h.Press(kIdPlot);
        });
        doc->Call(&CEcDoc::OnAnalysisTimedependence);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        return doc;
    }
    return nullptr;
}

// ---- Graphics commands -------------------------------------------------------------------------

// Levich: iL = 0.620 n F A D^(2/3) w^(1/2) nu^(-1/6) C for n 1, a 3 mm disk, D 1e-5 cm2/s,
// nu 0.01 cm2/s and 1 mM, so the report must give back D = 1e-5.
double LevichCurrent(int rpm) {
    const double area = kPi * 0.15 * 0.15, w = 2 * kPi * rpm / 60.0;
    return 0.620 * 96485.0 * area * std::pow(1e-5, 2.0 / 3) * std::sqrt(w) *
           std::pow(0.01, -1.0 / 6) * 1e-6;
}

// An LSV from -0.1 to 0.1 V through a corroding electrode: icorr 1 uA, Tafel slopes 60 and
// 120 mV a decade, so Rp = ba bc / (2.303 icorr (ba + bc)) = 17.37 kohm.
std::unique_ptr<CEcDoc> PolarizationDocument() {
    const long n = 201;
    auto doc = NewDocument(1, n, 2 * n, "steel-lpr");
    Both(*doc, [](EcParamBlock& b) {
        b.InitE = -0.5f, b.FinalE = -0.3f, b.HighE = -0.3f, b.LowE = -0.5f, b.InitPN = 1;
        b.ScanRate = 0.001f, b.SampleInterval = 0.001f, Disp::Segments(b) = 1;
    });
    const double ecorr = -0.4003, icorr = 1e-6, ba = 0.06, bc = 0.12;
    Acquire(*doc, n, [&](long i, float& x, float& y) {
        const double e = -0.5 + 0.001 * double(i);
        x = float(e);
        y = float(icorr * (std::pow(10.0, (e - ecorr) / ba) - std::pow(10.0, -(e - ecorr) / bc)));
    });
    doc->m_strHeader = "Linear polarization of mild steel";
    doc->PrepareDisplayData();
    return doc;
}

std::unique_ptr<CEcDoc> GraphicsSceneDocument(const std::string& name, SceneReader& reader) {
    using namespace Graphics;
    // The fixtures' oxidation currents are positive: the wave searches must look for them so.
    if (name == "peak-parameter-plot" || name == "semilog") g_bCathodicPositive = 0;
    if (name == "peak-parameter-plot") {
        // A Levich plot of five rotating-disk sweeps chosen through Select Files.
        std::vector<std::string> files;
        for (int rpm : {400, 900, 1600, 2500, 3600}) {
            const std::string file = Format("/data/levich/rde-%04drpm.bin", rpm);
            auto sweep = LsvDocument(file.c_str(), LevichCurrent(rpm), rpm);
            reader.Add(file, *sweep);
            files.push_back(file);
        }
        auto doc = NewDocument(0, 10, 1000, "levich");
        ScriptedUi ui;
        const std::string folder = g_strDataFolder;
        ui.QueueDialog(kCaptionIpV, [&](HeadlessDialogHost& h) {
            h.SetCheck(kIdIpFit, 1);
            h.SelectRadio(kIdPlotType, 3);
            h.SetText(kIdEpFrom, "0"), h.SetText(kIdEpTo, "0.5");
            h.SetText(kIdKnownFirst + 0, "0.001"), h.SetText(kIdKnownFirst + 1, "3");
            h.SetText(kIdKnownFirst + 2, "0.01"), h.SetText(kIdKnownFirst + 3, "1");
            h.SetText(kIdKnownFirst + 4, "2e-05");
            h.SetCheck(kIdReport, 1);
            h.SelectRadio(kIdReported, 4);
            ui.QueueFileOpen(FileAnswer{true, files});
            h.Press(kIdSelectFiles);
        });
        doc->Commands().Invoke(AppIds::ID_GRAPHICS_PEAKPARAMETERPLOT);
        g_strDataFolder = folder;
        doc->m_strHeader = "Levich plot, D reported (1e-5 cm2/s in the sweeps)";
        return doc;
    }
    if (name == "xy-plot-fit") {
        // y = 2 x + 0.05 typed with alternating errors of 0.02.
        auto doc = NewDocument(0, 10, 1000, "xy");
        ScriptedUi ui;
        ui.QueueDialog(kCaptionXyPlot, [](HeadlessDialogHost& h) {
            h.SetCheck(kIdXyFit, 1);
            h.SetText(kIdXyEditor,
                      "0, 0.07\r\n1, 2.03\r\n2, 4.07\r\n3, 6.03\r\n4, 8.07\r\n5, 10.03");
            h.SetText(kIdXyXTitle, "Time"), h.SetText(kIdXyXUnit, "min");
            h.SetText(kIdXyYTitle, "Charge"), h.SetText(kIdXyYUnit, "mC");
            h.SetText(kIdXyHeader, "Typed pairs, y = 2 x + 0.05");
            h.Press(kIdXyPlot);
        });
        doc->Commands().Invoke(AppIds::ID_GRAPHICS_XYPLOT);
        return doc;
    }
    if (name == "semilog") {
        // The reversible wave of the rotating disk: E against log((id - i) / i) has the slope
        // 2.303 RT/F = 59.2 mV a decade and crosses 0 at E1/2 = 0.25 V.
        auto doc = LsvDocument("lsv-rde");
        Both(*doc, [](EcParamBlock& b) { b.PeakShape = 2; });
        ScriptedUi ui;
        ui.QueueDialog(kCaptionSemilog, [](HeadlessDialogHost& h) {
            h.SetCheck(kIdWindowFit, 1);
            h.SetText(kIdWindowFrom, "0.15"), h.SetText(kIdWindowTo, "0.35");
            h.Press(IDOK);
        });
        doc->Commands().Invoke(AppIds::ID_GRAPHICS_SEMILOGPLOT);
        doc->m_strHeader = "Semilog plot of a reversible wave";
        return doc;
    }
    if (name == "polarization") {
        auto doc = PolarizationDocument();
        ScriptedUi ui;
        ui.QueueDialog(kCaptionPolarR, [](HeadlessDialogHost& h) {
            h.SetText(kIdWindowTo, "0.02");
            h.Press(IDOK);
        });
        doc->Commands().Invoke(AppIds::ID_GRAPHICS_SPECIALPLOTS);
        return doc;
    }
    return nullptr;
}

std::unique_ptr<CEcDoc> SceneDocument(const std::string& name, SceneReader& reader) {
    if (auto doc = ViewSceneDocument(name)) return doc;
    if (auto doc = DataProcSceneDocument(name, reader)) return doc;
    if (auto doc = AnalysisSceneDocument(name)) return doc;
    if (auto doc = GraphicsSceneDocument(name, reader)) return doc;
    if (name == "overlay-10") {
        // The same couple at ten further scan rates; symbols thinned by their intervals.
        auto doc = CvDocument("cv-100mVs");
        std::vector<std::string> files;
        for (int k = 1; k <= 10; ++k) {
            const int rate = 10 * k + (k > 9 ? 100 : 0);
            const std::string file = Format("cv-%03dmVs.bin", rate);
            auto further = CvDocument(file.c_str(), std::sqrt(rate / 100.0));
            reader.Add("/data/scan-rates/" + file, *further);
            files.push_back(file);
        }
        SelectFiles(*doc, "/data/scan-rates", files);
        doc->m_nDisplayMode = 1;
        doc->m_strHeader = "Scan rates 10 to 200 mV/s";
        for (int c = 0; c < 10; ++c) {
            g_nCurveLegend[c] = c;  // curve 0 a line, the others symbols
            g_nCurveSize[c] = c ? 3 : 1;
            doc->m_nCurveInterval[c] = c ? 6 : 1;
        }
        return doc;
    }
    if (name == "parallel-4") {
        auto doc = CvDocument("cv-ferricyanide");
        auto lsv = LsvDocument("lsv");
        auto ca = CaDocument("ca", 3, 200, 0);
        auto ocp = OcptDocument("ocp");
        reader.Add("/data/screening/lsv-rde.bin", *lsv);
        reader.Add("/data/screening/ca-three-steps.bin", *ca);
        reader.Add("/data/screening/ocp-relaxation.bin", *ocp);
        SelectFiles(*doc, "/data/screening",
                    {"lsv-rde.bin", "ca-three-steps.bin", "ocp-relaxation.bin"});
        doc->m_nDisplayMode = 2;
        doc->m_strHeader = "Electrode screening";
        return doc;
    }
    if (name == "two-quantity") {
        // Chronoamperometry with the crystal microbalance: current above, the mass change
        // from the crystal frequency below.
        const long n = 400;
        auto doc = NewDocument(4, n, 2 * n, "ca-qcm");
        Both(*doc, [&](EcParamBlock& b) {
            b.InitE = 0.2f, b.HighE = 0.2f, b.LowE = -0.4f, b.PulseWidth = 20;
            b.SampleInterval = 0.1f, Disp::Segments(b) = 2, Disp::PointsPerStep(b) = 200;
            Disp::QcmFlag(b) = 1, Disp::DisplayForm(b) = 5;
        });
        Acquire(*doc, 2 * n, [&](long k, float& x, float& y) {
            const long i = k % n;
            const double t = 0.1 * double(i + 1);
            x = float(t);
            const bool deposit = i < 200;
            const double since = deposit ? t : t - 20;
            if (k < n)
                y = float((deposit ? -1 : 1) * (3e-5 / std::sqrt(since) + 2e-6));
            else  // the frequency falls while metal deposits and comes back as it strips
                y = float(deposit ? -40 * std::sqrt(t) : -40 * std::sqrt(20.0) * std::exp(-since / 4));
        });
        doc->m_strHeader = "Copper deposition and stripping";
        doc->PrepareDisplayData();
        return doc;
    }
    if (name == "inserted-texts") {
        auto doc = CvDocument("cv-ferricyanide");
        struct Text {
            int form, rotation;
            float x, y;
            const char* text;
        } texts[] = {
            {0, 0, 0.36f, 2.6e-6f, "oxidation peak"},
            {0, 90, 0.16f, -3.0e-6f, "reduction peak"},
            {0, 45, -0.15f, 1.0e-6f, "rising 45"},
            {0, -30, 0.45f, -1.0e-6f, "falling 30"},
            {0, 180, 0.05f, -0.4e-6f, "upside down"},
            {0, 0, 2.0f, 0.0f, "outside the axes"},        // beyond the X range: hidden
            {3, 0, 0.2f, 0.0f, "another display form"},    // for the Anson form: hidden
        };
        int k = 0;
        for (const Text& t : texts) {
            CEcDoc::Annotation& a = doc->m_annotations[k++];
            a.words[0] = t.form;
            a.words[1] = t.rotation;
            StoreFloat(a.words[2], t.x);
            StoreFloat(a.words[3], t.y);
            a.text = t.text;
        }
        doc->m_nAnnotationCount = k;
        doc->m_bShowInsertedTexts = 1;
        return doc;
    }
    return nullptr;
}

}  // namespace

void SceneReader::Add(const std::string& path, const CEcDoc& doc) {
    CDataFile f;
    f.m_data = doc.m_setup;
    f.m_strTechShortName = doc.m_strTechShortName;
    f.m_strTechLongName = doc.m_strTechLongName;
    f.m_strHeader = doc.m_strHeader;
    const long stored = std::min(long(doc.m_nCapacity), 4L * std::max(doc.m_setup.PointCount, 0));
    f.m_rawX.assign(doc.AcqX(), doc.AcqX() + stored);
    f.m_rawY.assign(doc.AcqY(), doc.AcqY() + stored);
    files[path] = std::move(f);
}

void SelectFiles(CEcDoc& doc, const std::string& folder, const std::vector<std::string>& names) {
    doc.m_strSeriesList.clear();
    for (size_t k = 0; k < names.size(); ++k)
        doc.m_strSeriesList += (k ? "|" : folder + "/") + names[k];
    doc.m_strSeriesRest = doc.m_strSeriesList;
    doc.m_nSeriesFiles = int(names.size());
}

std::unique_ptr<CEcDoc> ViewSceneDocument(const std::string& name) {
    if (name == "cv") return CvDocument("cv-ferricyanide");
    if (name == "cv-both-electrodes") return CvDocument("rrde-collection", 1.0, true);
    if (name == "lsv") return LsvDocument("lsv-rde");
    if (name == "tafel") return TafelDocument("steel-nacl");
    if (name == "ca-3-steps") return CaDocument("ca-three-steps", 3, 200, 0);
    if (name == "ca-cottrell") return CaDocument("ca-double-step", 2, 250, 1);
    if (name == "cc-anson") return CcDocument("cc-double-step");
    if (name == "be-charge") return BeDocument("be-exhaustive");
    if (name == "ocpt") return OcptDocument("ocp-relaxation");
    if (name == "imp-nyquist") return ImpDocument("randles-cell", 0);
    if (name == "imp-bode") return ImpDocument("randles-cell", 1);
    if (name == "impt") return ImptDocument("coating-1khz");
    if (name == "impe-mott-schottky") return ImpeDocument("n-tio2");
    if (name == "huge-ca") return HugeCaDocument();
    return nullptr;
}

const std::vector<PlotScene>& ViewScenes() {
    static const std::vector<PlotScene> scenes = [] {
        std::vector<PlotScene> v;
        for (const char* n : kTechniqueScenes) v.push_back({n, 1200, 800, false});
        for (const char* n : {"overlay-10", "parallel-4", "two-quantity", "inserted-texts",
                              "dataproc-smooth", "dataproc-interpolate", "dataproc-baseline",
                              "dataproc-spectrum", "analysis-calibration", "analysis-standard-addition",
                              "analysis-corrosion", "analysis-time-dependence",
                              "peak-parameter-plot", "xy-plot-fit", "semilog", "polarization"})
            v.push_back({n, 1200, 800, false});
        v.push_back({"huge-ca", 1920, 1080, false});
        return v;
    }();
    return scenes;
}

std::vector<std::string> TechniqueViewScenes() {
    return std::vector<std::string>(std::begin(kTechniqueScenes), std::end(kTechniqueScenes));
}

int DrawViewScene(const std::string& name, DrawContext& dc, bool textColumn) {
    bool known = false;
    for (const PlotScene& s : ViewScenes()) known = known || s.name == name;
    if (!known) return 0;
    SettingsKept kept;
    SceneReader reader;
    SetRecordReader(&reader);
    auto doc = SceneDocument(name, reader);
    if (!doc) return 0;
    GraphSettings& g = GraphPrefs();
    g.showParams = g.showResult = g.printParams = g.printResult = textColumn ? 1 : 0;
    // The file legend of the overlay plot goes with the result column.
    if (name == "overlay-10") GraphPrefs().showResult = GraphPrefs().printResult = 1;
    GraphPrefs().showBaseline = GraphPrefs().printBaseline = 1;
    GraphPrefs().showHeader = GraphPrefs().printHeader = 1;
    GraphPrefs().showAxis = GraphPrefs().printAxis = 1;
    g_bPotentialAxisLeft = 0, g_bCurrentAxisUp = 1;
    GraphPrefs().cvTimeDisplay = 0;
    // The scene's document is the one the last paint saw: no settings-change pass.
    CEcView view(*doc);
    if (dc.GetDeviceCaps(IS_PRINTER)) {
        // The print path's protocol: one page, refused when the page is portrait.
        CPrintInfo info;
        view.OnPreparePrinting(info);
        view.OnBeginPrinting(dc);
        view.OnDraw(dc);
        view.OnEndPrinting(dc);
    } else {
        view.OnDraw(dc);
    }
    return 1;
}
