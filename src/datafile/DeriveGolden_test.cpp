// Golden derivations: one small data set per offered technique, derived for every entry of
// its "Data:" list on the document and as a record, compared with the checked-in text files
// under testdata/golden/derive/ (one line per point). QEL_UPDATE_GOLDEN=1 rewrites them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "datafile/DataRecord.h"
#include "app/DisplayFields.h"
#include "catalogue/DisplayFormNames.h"
#include "results/testing/DeriveFixture.h"
#include "testing/GoldenText.h"

namespace {

std::string GoldenFolder() { return std::string(QEL_SOURCE_DIR) + "/testdata/golden/derive/"; }

// Selects at most one of the three second-signal flags in Build. kQcm also changes what the second
// Y block holds.
enum Signal { kNone, kSecondChannel, kAux, kQcm };

// One derivation to check. The name is also the stem of its two golden files, so it has to be
// unique; the last two fields default to 0 so that plain rows can leave them out.
struct Case {
    const char* name;
    int id;
    Signal signal;
    int form;    // display form
    int choice;  // Data choice
    int fitted = 0;
    int density = 0;
};

// Build makes a synthetic data set from a Case, and Run derives it twice, as a record and on the
// document, comparing each result with its own file. One fixture object serves a whole loop of
// cases, so Build has to reset what the case before left.
class GoldenTest : public DeriveFixture {
protected:
    // Points per block. X and Y hold several blocks end to end: value i of the second block is at
    // n + i.
    int n = 0;
    // Blocks compared by Run, 2 except for the impedance ids, which use 4: 2 x 41 = 82 values is
    // the longest dump.
    int blocks = 2;

    void Build(const Case& c) {
        Allocate(256);
        doc.m_nDisplayMode = 0;
        // A fresh block for each case, so that no form, flag or range of the previous one carries
        // over.
        doc.NextRunParams(SetupWriter::TestBed) = EcParamBlock{};
        EcParamBlock& s = doc.NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = c.id;
        Disp::DisplayForm(s) = c.form;
        Disp::DataChoice(s) = c.choice;
        s.CurrentDensity = c.density;
        // Not 1, so a value shown per area differs from the plain one: dividing by 0.25 makes it
        // four times as large.
        Disp::ElectrodeArea(s) = 0.25f;
        Disp::QcmF0(s) = 8e6f;
        Disp::FittedData(s) = c.fitted;
        Disp::SecondChannel(s) = c.signal == kSecondChannel;
        Disp::AuxSignalRecording(s) = c.signal == kAux;
        Disp::QcmFlag(s) = c.signal == kQcm;
        Disp::FirstShownSegment(s) = 1, Disp::LastShownSegment(s) = 2;
        blocks = 2;
        float* X = ax();
        float* Y = ay();
        float* R = doc.m_pAuxX.get();
        switch (c.id) {
        case 0:  // two segments of 20 points each, then more
            n = 40;
            s.InitE = 0, s.HighE = 0.01f, s.LowE = -0.01f, s.SampleInterval = 0.001f;
            s.InitPN = 1, s.ScanRate = 0.1f, Disp::Segments(s) = 4;
            for (int i = 0; i < n; ++i) {
                const int k = i % 40;
                // A triangle in 0.001 steps: 0 at k = 0, 0.01 at k = 10, back through 0 at k = 20,
                // -0.01 at k = 30 and -0.001 at k = 39, the last point.
                X[i] = k <= 10 ? 0.001f * float(k) : k <= 30 ? 0.01f - 0.001f * float(k - 10)
                                                          : -0.01f + 0.001f * float(k - 30);
                // Point 7 is an exact zero, which the sine and its offset would not give there;
                // the derivation has to cope with it.
                Y[i] = i == 7 ? 0.0f : 1e-6f * std::sin(0.4f * float(i)) + 2e-7f;
                X[n + i] = X[i];
                // With kQcm the second block is a straight fall of 2.5 a point, far larger than
                // the currents; otherwise it is a second curve of current size.
                Y[n + i] = c.signal == kQcm ? -2.5f * float(i) : 5e-7f * std::cos(0.3f * float(i));
                R[i] = 300.0f + float(i);
            }
            break;
        case 1: case 3:
            n = 41;
            s.InitE = -0.02f, s.HighE = 0.02f, s.LowE = -0.02f, s.SampleInterval = 0.001f;
            s.InitPN = 1, s.ScanRate = 0.05f, Disp::Segments(s) = 1;
            Disp::LastShownSegment(s) = 1;
            for (int i = 0; i < n; ++i) {
                X[i] = -0.02f + 0.001f * float(i);
                // The line changes sign between samples: point 21 (X = 0.001) gives -2e-7 and
                // point 22 (X = 0.002) gives 8e-7. Point 38 is an exact zero where the line would
                // give 1.68e-5, so both kinds of zero occur.
                Y[i] = i == 38 ? 0.0f : (X[i] - 0.0012f) * 1e-3f;
                X[n + i] = X[i];
                Y[n + i] = c.signal == kQcm ? 1.5f * float(i) : -2e-6f + 1e-7f * float(i);
                R[i] = 250.0f - float(i);
            }
            break;
        case 4: case 5:
            n = 40;
            Disp::PointsPerStep(s) = 20, Disp::Segments(s) = 2, s.SampleInterval = 0.05f;
            for (int i = 0; i < n; ++i) {
                // Time starts at one interval, not at 0, which keeps the division by the square
                // root below finite.
                X[i] = 0.05f * float(i + 1);
                // Time since the present step began. At i = 20, X is 1.05 and X[19] is 1.0, so it
                // starts again at 0.05; X[19] has been written by then because the loop runs
                // upward.
                const float since = i < 20 ? X[i] : X[i] - X[19];
                // Id 4 decays afresh in each step and changes sign in the second. Id 5 grows with
                // the root of the total time and drops by 2e-6 when the second step starts.
                Y[i] = c.id == 4 ? (i == 5 ? 0.0f : (i < 20 ? 1e-6f : -1e-6f) / std::sqrt(since))
                                 : 1e-5f * std::sqrt(X[i]) + (i < 20 ? 0.0f : -2e-6f);
                X[n + i] = X[i];
                Y[n + i] = c.signal == kQcm ? -3.0f * float(i) : 0.1f * float(i % 7);
                R[i] = 400.0f + 0.5f * float(i);
            }
            break;
        case 12:
            n = 30;
            s.SampleInterval = 1;
            for (int i = 0; i < n; ++i) {
                X[i] = float(i + 1);
                Y[i] = 1e-4f * float(i);
                // The second block decays from -1e-3 with an exact zero at point 4, while the
                // first is a ramp that itself starts at zero.
                Y[n + i] = i == 4 ? 0.0f : -1e-3f * std::exp(-0.1f * float(i));
            }
            break;
        case 26:
            n = 40;
            s.SampleInterval = 0.1f;
            for (int i = 0; i < n; ++i) {
                X[i] = 0.1f * float(i + 1);
                // The ramp term reaches 0.03 at point 30 and is gone at point 31, which puts a
                // jump into an otherwise smooth curve for the derivative forms to meet.
                Y[i] = 0.2f + 0.05f * std::sin(0.2f * float(i)) + (i > 30 ? 0.0f : 0.001f * float(i));
                X[n + i] = X[i];
                Y[n + i] = -4.0f * float(i);
                R[i] = 350.0f + float(i);
            }
            break;
        case 14: case 17: case 28:
            n = 20;
            // Y holds two pairs of blocks here, and the one X block filled below serves them all.
            blocks = 4;
            s.Frequency = 1000;
            for (int i = 0; i < n; ++i) {
                // Id 14 falls by 0.3 of a decade a point, from 1e5 through 100 at i = 10 to about
                // 0.2 at i = 19. Id 17 counts 1 to 20, and id 28 runs from -0.5 to 0.45.
                X[i] = c.id == 14 ? std::pow(10.0f, 5.0f - 0.3f * float(i))
                                  : c.id == 17 ? float(i + 1) : -0.5f + 0.05f * float(i);
                // Point 2 is zero in both parts, so its magnitude is zero too; point 4 is zero in
                // the second part only.
                const float z1 = i == 2 ? 0.0f : 100.0f + 50.0f * float(i);
                const float z2 = i == 2 ? 0.0f : i == 4 ? 0.0f : -20.0f - 30.0f * float(i);
                Y[i] = z1;
                Y[n + i] = z2;
                // The second pair follows slightly different lines (105 against 100 at i = 0) and
                // has its zeros at point 6, so reading the wrong pair shows up in the text.
                Y[2 * n + i] = i == 6 ? 0.0f : 105.0f + 49.0f * float(i);
                Y[3 * n + i] = i == 6 ? 0.0f : -21.0f - 29.0f * float(i);
            }
            break;
        default: break;
        }
        s.PointCount = n;
        // Copied last, once the switch and the point count have filled the block, so that both
        // parameter sets start the derivation equal.
        doc.DataSetParams(DataSetWriter::TestBed) = s;
    }

    // Writes every stored value, not just the shown range, which goes into the heading; a change
    // outside the range is therefore caught as well. Nine significant digits are enough to tell
    // any two floats apart.
    std::string Dump(const char* name, int first, int end, int mode, const float* x,
                     const float* y, long count) {
        std::ostringstream out;
        out << "# " << name << "\n";
        out << "shown " << first << " " << end << " plotmode " << mode << "\n";
        char line[96];
        for (long i = 0; i < count; ++i) {
            std::snprintf(line, sizeof line, "%ld %.9g %.9g\n", i, double(x[i]), double(y[i]));
            out << line;
        }
        return out.str();
    }

    void Compare(const std::string& file, const std::string& text) {
        CompareWithGolden(GoldenFolder() + file, text);
    }

    void Run(const Case& c) {
        Build(c);
        const long count = long(blocks) * n;
        // The record first: it must not depend on the document's own derivation.
        DataRecord r;
        // The record gets copies of the parameters and of both arrays, so its derivation works on
        // its own vectors and the document can be derived from the same input afterwards.
        r.m_file.m_data = doc.m_setup;
        r.m_file.m_rawX.assign(ax(), ax() + count);
        r.m_file.m_rawY.assign(ay(), ay() + count);
        doc.PrepareRecordDisplayData(r);
        const EcParamBlock& rp = r.Params();
        Compare(std::string(c.name) + ".record.txt",
                Dump(c.name, Disp::FirstShownPoint(rp), Disp::ShownEnd(rp), r.m_nPlotMode,
                     r.m_x.data(), r.m_y.data(), count));
        doc.PrepareDisplayData();
        Compare(std::string(c.name) + ".txt", Dump(c.name, First(), End(), doc.m_nDisplayMode,
                                                    dx(), dy(), count));
    }
};

// Columns are name, id, signal, form, choice, fitted and density. "lsv_polres_density" thus means
// id 1, no second signal, form 0, choice 1, not fitted, per area. Rows with ids 0 and 1 vary the
// choice; the later techniques mostly vary the form.
const Case kCases[] = {
    {"cv", 0, kNone, 0, 0},
    {"cv_current2", 0, kSecondChannel, 0, 1},
    {"cv_currents12", 0, kSecondChannel, 0, 2},
    {"cv_voltage", 0, kAux, 0, 1},
    {"cv_current_voltage", 0, kAux, 0, 2},
    {"cv_qcm0", 0, kQcm, 0, 0}, {"cv_qcm1", 0, kQcm, 0, 1}, {"cv_qcm2", 0, kQcm, 0, 2},
    {"cv_qcm3", 0, kQcm, 0, 3}, {"cv_qcm4", 0, kQcm, 0, 4}, {"cv_qcm5", 0, kQcm, 0, 5},
    {"cv_qcm6", 0, kQcm, 0, 6}, {"cv_qcm7", 0, kQcm, 0, 7}, {"cv_qcm8", 0, kQcm, 0, 8},
    {"cv_qcm9", 0, kQcm, 0, 9},
    {"cv_density", 0, kNone, 0, 0, 0, 1},
    {"lsv_current", 1, kNone, 0, 0}, {"lsv_polres", 1, kNone, 0, 1},
    {"lsv_solar", 1, kNone, 0, 2}, {"lsv_power", 1, kNone, 0, 3},
    {"lsv_elogi", 1, kNone, 0, 4}, {"lsv_polres_density", 1, kNone, 0, 1, 0, 1},
    {"lsv_current2", 1, kSecondChannel, 0, 1}, {"lsv_currents12", 1, kSecondChannel, 0, 2},
    {"lsv_voltage", 1, kAux, 0, 1}, {"lsv_qcm1", 1, kQcm, 0, 1},
    {"tafel_logi_e", 3, kNone, 0, 0}, {"tafel_e_logi", 3, kNone, 1, 0},
    {"tafel_i_e", 3, kNone, 2, 0},
    {"ca_current", 4, kNone, 0, 0}, {"ca_cottrell", 4, kNone, 1, 0},
    {"ca_logcurrent", 4, kNone, 2, 0}, {"ca_cottrell_density", 4, kNone, 1, 0, 0, 1},
    {"ca_aux_voltage", 4, kAux, 2, 0}, {"ca_aux_both", 4, kAux, 3, 0},
    {"ca_qcm_freq", 4, kQcm, 2, 0}, {"ca_qcm_mass", 4, kQcm, 3, 0},
    {"ca_qcm_current_freq", 4, kQcm, 4, 0}, {"ca_qcm_current_mass", 4, kQcm, 5, 0},
    {"ca_qcm_res", 4, kQcm, 6, 0}, {"ca_qcm_freq_res", 4, kQcm, 7, 0},
    {"ca_current2", 4, kSecondChannel, 0, 1}, {"ca_currents12", 4, kSecondChannel, 0, 2},
    {"cc_charge", 5, kNone, 0, 0}, {"cc_anson", 5, kNone, 1, 0},
    {"be_charge", 12, kNone, 0, 0}, {"be_current", 12, kNone, 1, 0},
    {"be_logcurrent", 12, kNone, 2, 0},
    {"ocpt_potential", 26, kNone, 0, 0}, {"ocpt_dedt", 26, kNone, 1, 0},
    {"ocpt_dtde", 26, kNone, 2, 0}, {"ocpt_freq", 26, kQcm, 3, 0},
    {"ocpt_mass", 26, kQcm, 4, 0}, {"ocpt_potential_freq", 26, kQcm, 5, 0},
    {"ocpt_potential_mass", 26, kQcm, 6, 0}, {"ocpt_res", 26, kQcm, 7, 0},
    {"ocpt_freq_res", 26, kQcm, 8, 0},
};

TEST_F(GoldenTest, SweepAndTimeTechniques) {
    for (const Case& c : kCases) {
        // Adds the case name to a failure message, as all the rows share one test.
        SCOPED_TRACE(c.name);
        Run(c);
    }
}

TEST_F(GoldenTest, ImpedanceTechniques) {
    // Indexed by the form's number, so a form added below kCount needs its name here at the same
    // position.
    static const char* const kAc[] = {"nyquist", "bode", "logz", "phase", "3d", "logzz",
                                      "logy", "admittance", "warburg", "z_wz", "z_zw",
                                      "cotphase", "inv_wz", "y_w", "3dgraphics"};
    for (int form = kFirstForm; form < ImpForm::kCount; ++form) {
        for (int fitted : {0, 1}) {
            const std::string name = std::string("ac_") + kAc[form] + (fitted ? "_fitted" : "");
            SCOPED_TRACE(name);
            // The Case keeps only a pointer into name, which stays alive until Run returns.
            Run({name.c_str(), 14, kNone, form, 0, fitted, 0});
        }
    }
    const std::string densityName = "ac_nyquist_density";
    Run({densityName.c_str(), 14, kNone, 0, 0, 1, 1});
    for (int id : {17, 28}) {
        const int forms = id == 28 ? FixedFreqForm::kPotentialCount : FixedFreqForm::kTimeCount;
        for (int form = kFirstForm; form < forms; ++form) {
            for (int density : {0, 1}) {
                // Per area: log Z, the capacitances and Mott-Schottky.
                if (density && form != FixedFreqForm::LogZ && form != FixedFreqForm::Cs &&
                    form != FixedFreqForm::Cp && form < FixedFreqForm::MottSchottkySeries)
                    continue;
                // The form's number goes into the file name: form 3 of id 17 is "impt_3", or
                // "impt_3_density" per area. Renumbering the forms would match them with other
                // forms' files.
                const std::string name = std::string(id == 17 ? "impt_" : "impe_") +
                                         std::to_string(form) + (density ? "_density" : "");
                SCOPED_TRACE(name);
                Run({name.c_str(), id, kNone, form, 0, 0, density});
            }
        }
    }
}

}  // namespace
