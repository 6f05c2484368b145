// The walker's simulation and fitting commands: Sim/CV Simulate, Sim/CV Fitting, and the
// circuit editor entered from an impedance file, a model fitted and left each way; and the
// check of where a fit is drawn.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include "app/AppIds.h"
#include "app/Globals.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvFitTexts.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimParamDialogs.h"
#include "datafile/FileCommands.h"
#include "impsim/EditorTexts.h"
#include "impsim/ImpCircuit.h"
#include "impsim/ImpSimTable.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "testing/walk/WalkCellCv.h"
#include "testing/walk/WalkMinimum.h"
#include "testing/walk/WalkSupport.h"

using namespace AppIds;
namespace fs = std::filesystem;

namespace Walk {

namespace {

// The pen the fitted CV is drawn with.
constexpr uint32_t kFitColour = RGB(0, 63, 63);
constexpr int kPumpBudget = 4000;

}  // namespace

void World::ServeFrameCommands() {
    // What the main window does with the commands the document sends it: the simulation
    // toolbar's start and exit (its toolbars aside).
    std::vector<int> sent;
    sent.swap(frame.commands);
    for (int id : sent) {
        if (id == ID_FRAME_SIMULATION_START) {
            if (g_nCurrentTechnique == TechniqueId::Cv || g_nCurrentTechnique == TechniqueId::Lsv) {
                g_bEditMechanismPending = 1;
            } else if (g_nCurrentTechnique == TechniqueId::Impedance) {
                Modes().EnterCircuitEditor();
            }
        } else if (id == ID_FRAME_SIMULATION_EXIT) {
            if (g_nCurrentTechnique == TechniqueId::Impedance && Modes().Is(Mode::CircuitFit)) {
                Modes().Leave(Mode::CircuitFit);
                g_bImpFitStop = 1;
                continue;
            }
            Modes().LeaveCircuitEditor();
            g_bRefreshOnIdle = 1;
        } else if (id > 0 && Offered(id)) {
            // A command the window sends the main window for the active document (the
            // circuit editor's Exit, Stop) comes back to it.
            Doc().Commands().Invoke(id);
        }
    }
}

void World::CvSimulate() {
    if (!Offered(ID_SIM_CVSIMULATE)) return;
    CEcDoc& d = Doc();
    const int technique = d.m_setup.TechniqueId;
    if (technique != TechniqueId::Cv && technique != TechniqueId::Lsv) return;
    // The mechanism "E" of the simulator's list; the simulation runs in the next paints.
    d.m_nCvSimMode = 1;
    d.m_strMechanism = "A + e = B\r\n";
    d.Commands().Invoke(ID_SIM_CVSIMULATE);
    if (!PumpUntil([&] { return !d.m_bSimulating; }, kPumpBudget))
        Fail("no hang", "the CV simulation still runs after the step budget");
    // The simulated curve is the document's data now, as a run leaves them.
    if (d.m_data.PointCount > 0 && Disp::SimulatedData(d.m_data)) TakeModelFromData();
}

bool World::OpenCellCv(const CellCvRun& run, const CellCvValues& truth, double noise, uint64_t seed) {
    const std::vector<double> e = CellCvPotentials(run);
    std::vector<double> i = CellCvCurrents(run, truth);
    if (i.size() != e.size() || Corpus().empty()) return false;
    AddCellNoise(i, noise, seed);
    // Written as the program writes a run of that cell, in the corpus folder, and opened as a
    // user opens a file.
    CEcDoc& f = NewDoc();
    EcParamBlock& s = f.NextRunParams(SetupWriter::TestBed);
    SetCvFromOxidised(s, float(run.lowE), 2, float(run.rate));
    s.InitE = s.HighE = float(run.highE);
    s.SampleInterval = s.SampleInterval2 = float(run.step);
    s.PointCount = int(e.size());
    Disp::ElectrodeArea(s) = float(run.area);
    Disp::FirstShownSegment(s) = 1, Disp::LastShownSegment(s) = 2;
    if (f.m_nCapacity < 2 * int(e.size())) return false;
    const CEcDoc::StoredValues stored = f.NewStoredValues();
    for (size_t k = 0; k < e.size(); ++k) stored.x[k] = float(e[k]), stored.y[k] = float(i[k]);
    f.CopySetupToData();
    f.PrepareDisplayData();
    f.m_nSaveMode = 1;
    // A file of its own each time: a window may still stand for an earlier one.
    static int made = 0;
    f.m_strSavePath =
        (fs::path(Corpus().front().path).parent_path() / ("cell-cv" + std::to_string(++made) + ".bin")).string();
    if (SaveDataAs(f) != 1) Fail("Save As writes a CV", "the cell's CV was not saved to " + f.m_strSavePath);
    return OpenFile(f.m_strSavePath);
}

void World::CvFit(const Step& s) {
    // Odd `a`: a CV the instrument's cell made behind a resistance and a double layer, fitted
    // with that resistance, capacitance and area entered; even: the data open.
    const bool cellCv = s.a % 2 == 1;
    CellCvRun run;
    CellCvValues truth;
    double noise = 0;
    if (cellCv) {
        static constexpr double kRu[] = {0, 20, 400, 2000}, kCdl[] = {1, 5, 20}, kK0[] = {0.005, 0.002};
        static constexpr double kArea[] = {0.03, 0.1, 0.2}, kNoise[] = {0.005, 0.01, 0.02};
        run.ru = kRu[size_t(s.a / 2) % 4];
        run.area = kArea[size_t(s.c) % 3];
        truth.cdl = kCdl[size_t(s.b) % 3];
        truth.k0 = kK0[size_t(s.b / 3) % 2];
        noise = kNoise[size_t(s.c / 3) % 3];
        if (!OpenCellCv(run, truth, noise, uint64_t(s.a * 144 + s.b * 12 + s.c + 1))) return;
    }
    if (!m.hasData || !Offered(ID_SIM_CVFITTING)) return;
    CEcDoc& d = Doc();
    auto& walkUi = static_cast<WalkUi&>(*ui);
    auto typed = [](double v) {
        std::ostringstream o;
        o << v;
        return o.str();
    };
    walkUi.any = [cellCv](HeadlessDialogHost& h) {
        if (Usable(h, CvSimId::kMechanismSelect)) h.Select(CvSimId::kMechanismSelect, 1);
        if (cellCv) {
            // The solution and the cell as the user knows them: concentration and diffusion
            // coefficients, then the Variables.
            if (Usable(h, CvSimId::kConc)) h.Press(CvSimId::kConc);
            if (Usable(h, CvSimId::kVariables)) h.Press(CvSimId::kVariables);
        }
        h.Press(IDOK);
    };
    if (cellCv) {
        walkUi.then.push_back([](HeadlessDialogHost& h) {
            h.SetText(SimParamId::kFirstCell + 1, "0.001");
            h.SetText(SimParamId::kSecondCell + 1, "1e-05");
            h.SetText(SimParamId::kSecondCell + 2, "1e-05");
            h.Press(IDOK);
        });
        walkUi.then.push_back([run, truth, typed](HeadlessDialogHost& h) {
            h.SetText(kSimParamFirstId + 0, "25");
            h.SetText(kSimParamFirstId + 1, typed(run.area));
            h.SetText(kSimParamFirstId + 2, typed(run.ru));
            h.SetText(kSimParamFirstId + 3, typed(truth.cdl));
            h.Press(IDOK);
        });
    }
    walkUi.then.push_back([cellCv, noise, typed](HeadlessDialogHost& h) {
        // Over the walker's own CV: every point (its 5 mV steps are offered no skip) and a
        // tolerance a tenth above its noise, which only a fit near the least-squares minimum
        // reaches (else the search runs to its end). Else the most points skipped and a loose
        // tolerance: a short search.
        if (Usable(h, SimParamId::kSkipList)) {
            const int rows = int(h.dialog().Ctl(SimParamId::kSkipList).items.size());
            if (rows) h.Select(SimParamId::kSkipList, cellCv ? 0 : rows - 1);
        }
        if (Usable(h, SimParamId::kTolerance)) h.SetText(SimParamId::kTolerance, cellCv ? typed(1.1 * noise) : "0.1");
        h.Press(IDOK);
    });
    const size_t boxes = ui->boxes.size();
    // The closing prompt is clicked away once the search has ended or run long enough.
    int polls = 0;
    SetPumpHook([&] {
        if (d.m_cvFit && d.m_cvFit->m_bFitting && (++polls > 2 || d.m_cvFit->m_bestError < 0.05))
            d.m_cvFit->m_bClickRequest = 1;
    });
    d.Commands().Invoke(ID_SIM_CVFITTING);
    const bool ended = PumpUntil([&] { return !d.m_cvFit || !d.m_cvFit->m_bFitting; }, kPumpBudget);
    SetPumpHook({});
    walkUi.Forget();
    if (!ended) Fail("no hang", "the CV fit still runs after the step budget");
    Trace("CV fit: result " + std::to_string(d.m_fitResult) + ", error " + std::to_string(d.m_fitError) +
          (ui->boxes.size() > boxes ? ", said " + ui->boxes.back().text : ""));
    // Over further files the fit says which data it takes and, answered OK, fits them: only
    // another box is a refusal.
    const std::string ownDataNote(CvFitText::kOwnDataOnly, std::strcspn(CvFitText::kOwnDataOnly, "%"));
    for (size_t i = boxes; i < ui->boxes.size(); ++i)
        if (ui->boxes[i].text.rfind(ownDataNote, 0) != 0) return;  // refused, said why
    if (d.m_fitResult != 1) {
        if (cellCv) Fail("a CV fit of a measured CV ends with its values", "the fit of the cell's CV gave none");
        return;
    }
    if (cellCv) CheckCvFitOfCell(run, truth, noise);
    else if (d.m_cvFit) CheckCvFitMinimum(*d.m_cvFit);
    // The fitted current is stored beside the measured one, and saved with it.
    TakeStored();
    m.fitOrder = m.storedOrder;
    m.fitTracked = true;
    // The window shows the fit as soon as it ends: where and in what unit it is drawn.
    const ViewPass pass = PaintView(*view, d);
    CheckFitShown(pass, ParseListing(ListingText()));
}

void World::CircuitFit(const Step& s) {
    // A circuit is fitted to an impedance spectrum: over other data the user opens one first.
    if (!m.hasData || Doc().m_data.TechniqueId != TechniqueId::Impedance) {
        const std::vector<CorpusFile>& corpus = Corpus();
        for (size_t k = 0; k < corpus.size(); ++k)
            if (corpus[k].technique == TechniqueId::Impedance) {
                Open(Step{Op::Open, int(k % 12), int(k / 12), 0});
                break;
            }
    }
    CEcDoc& d = Doc();
    Trace("circuit fit: technique " + std::to_string(d.m_data.TechniqueId));
    if (!m.hasData || d.m_data.TechniqueId != TechniqueId::Impedance) return;
    if (!d.m_nSimToolbarMode) {
        if (!Offered(ID_SIM_MECHANISM)) return;
        d.Commands().Invoke(ID_SIM_MECHANISM);
        ServeFrameCommands();
        PumpUntil([] { return false; }, 2);
        Trace("editor " + std::to_string(d.m_nSimToolbarMode));
        if (!d.m_nSimToolbarMode) return;
    }
    static const int kModels[] = {0, ID_CIRCUIT_MODEL1, ID_CIRCUIT_MODEL2, ID_CIRCUIT_MODEL3,
                                  ID_CIRCUIT_MODEL4, ID_CIRCUIT_MODEL5, ID_CIRCUIT_MODEL6,
                                  ID_CIRCUIT_MODEL7, ID_CIRCUIT_MODEL8, ID_CIRCUIT_MODEL9,
                                  ID_CIRCUIT_MODELA};
    if (const int model = kModels[size_t(s.a) % std::size(kModels)]; model && Offered(model)) {
        d.Commands().Invoke(model);
        PumpUntil([] { return false; }, 2);
        if (Offered(ID_CIRCUIT_FITTING)) {
            // The values the fit starts from, one of the walker's own starts.
            std::vector<float> before;
            if (d.m_circuit)
                for (int i = 3; i <= d.m_circuit->m_nElementCount; ++i)
                    before.insert(before.end(), d.m_circuit->m_elements[i].param, d.m_circuit->m_elements[i].param + 5);
            d.Commands().Invoke(ID_CIRCUIT_FITTING);
            // The editor fits in its window's paints, as the window system gives them: the first
            // enters the fit, the next runs it.
            const std::function<bool()> done = [&] {
                CommandState st;
                d.Commands().QueryState(ID_CIRCUIT_FITTING, st);  // the idle pass
                return Modes().Is(Mode::CircuitFit) == 0 &&
                       (!d.m_circuit || d.m_circuit->m_nPendingMode != impsim::editor::kModeFit);
            };
            bool ended = done();
            for (int k = 0; k < 8 && !ended; ++k) {
                PaintView(*view, d);
                ended = PumpUntil(done, kPumpBudget / 8);
            }
            if (!ended) Fail("no hang", "the circuit fit still runs after the step budget");
            Trace("fitted " + std::to_string(Disp::FittedData(d.m_setup)));
            if (d.m_circuit) CheckCircuitFitMinimum(*d.m_circuit, before);
            // The fitted spectrum is stored beside the measured one ([2N, 4N)), and saved with it.
            TakeStored();
        }
    }
    // Out of the editor: its Exit, or Sim/Mechanism again; or it stays open.
    const int way = s.b % 3;
    const int out = way == 0 ? ID_CIRCUIT_EXIT : way == 1 ? ID_SIM_MECHANISM : 0;
    if (out && Offered(out)) {
        d.Commands().Invoke(out);
        ServeFrameCommands();
        PumpUntil([] { return false; }, 2);
        Trace("left the editor " + std::to_string(d.m_nSimToolbarMode) + " " + std::to_string(Modes().Is(Mode::CircuitEditor)));
    }
}

void World::CheckCircuitFitMinimum(CImpCircuit& c, const std::vector<float>& before) {
    // The program's evaluation of its circuit over the data the fit took (the sum of squared
    // deviations, each over its weight); the search for its least value is the walker's.
    Trace("circuit fit ended: window " + std::to_string(c.m_nWindowCount) + " points " +
          std::to_string(c.m_nFirstPoint) + " to " + std::to_string(c.m_nEndPoint) + ", rms " + std::to_string(c.m_fError));
    if (c.m_nWindowCount < 1 || c.m_nEndPoint <= c.m_nFirstPoint || !(c.m_fError < 1e19f)) return;
    struct Slot {
        int element, k;
        bool exponent;
    };
    std::vector<Slot> slots;
    for (int i = 3; i <= c.m_nElementCount; ++i) {
        const ImpElement& e = c.m_elements[i];
        if (e.freeCount <= 0) continue;
        for (int k = 0; k < std::min(e.paramCount, 5); ++k)
            if (!e.fixed[k]) slots.push_back({i, k, impsim::IsExponent(e.kind, k)});
    }
    if (slots.empty()) return;
    float kept[impsim::kMaxRecords][5];
    for (int i = 3; i <= c.m_nElementCount; ++i) std::copy(c.m_elements[i].param, c.m_elements[i].param + 5, kept[i]);
    const long simulations = c.m_nSimulations;
    const float reported = c.m_fError;
    // Scales searched by their logarithms (positive, spanning decades), exponents as they are
    // within 0.01 to 1.
    auto put = [&](const std::vector<double>& q) {
        for (size_t j = 0; j < slots.size(); ++j) {
            const Slot& sl = slots[j];
            c.m_elements[sl.element].param[sl.k] =
                float(sl.exponent ? std::clamp(q[j], 0.01, 1.0) : std::exp(std::clamp(q[j], -80.0, 80.0)));
        }
    };
    auto coordinates = [&](auto value) {
        std::vector<double> q;
        for (const Slot& sl : slots) {
            const double v = value(sl);
            q.push_back(sl.exponent ? v : std::log(std::max(v, 1e-30)));
        }
        return q;
    };
    MinimumSearch search;
    search.objective = [&](const std::vector<double>& q) {
        put(q);
        return double(c.Evaluate());
    };
    for (const Slot& sl : slots) search.steps.push_back(sl.exponent ? 0.1 : 1.0);
    search.evaluationsPerStart = 400;
    const std::vector<double> ended = coordinates([&](const Slot& sl) { return double(kept[sl.element][sl.k]); });
    std::vector<std::vector<double>> starts = {ended};
    if (before.size() >= size_t(c.m_nElementCount - 2) * 5)
        starts.push_back(coordinates([&](const Slot& sl) {
            const float v = before[size_t(sl.element - 3) * 5 + size_t(sl.k)];
            return double(sl.exponent ? v : std::fabs(v));
        }));
    for (double factor : {10.0, 0.1})
        starts.push_back(coordinates([&](const Slot& sl) {
            const double v = kept[sl.element][sl.k];
            return sl.exponent ? std::clamp(v, 0.01, 1.0) : std::fabs(v) * factor;
        }));
    const double ours = search.objective(ended);
    const MinimumFound found = SearchMinimum(search, starts);
    // The circuit as the fit left it.
    for (int i = 3; i <= c.m_nElementCount; ++i) std::copy(kept[i], kept[i] + 5, c.m_elements[i].param);
    c.Evaluate();
    c.m_nSimulations = simulations;
    c.m_fError = reported;
    // Within 10 % of the least value the walker finds (the floats of the spectrum its floor),
    // or the fit says it is poor or unsure. Where the circuit describes the data to their
    // floats (clean data of the circuit's own kind) no word excuses a fit stopped above that.
    // A spectrum's floats put a point's squared relative deviation near 1e-15; "exact" allows a
    // thousand times that, so a circuit that only comes close (1e-9 a point, a few 1e-5 rms)
    // still has its word of doubt.
    const double floor = 1e-9 * double(c.m_nWindowCount);
    const bool exact = found.value <= 1e-12 * double(c.m_nWindowCount);
    std::ostringstream o;
    o << "model " << c.m_nModel << ": the fit ends at " << ours << " (rms " << reported << ") where the walker's search finds "
      << found.value << " over " << slots.size() << " free values";
    Trace("circuit fit minimum: " + o.str());
    if ((ours + floor) > 1.1 * (found.value + floor) && ((!c.m_bPoorFit && !c.m_bUnsureFit) || exact))
        Fail("a circuit fit ends within 10 % of the least-squares minimum or says \"Poor fit\"",
             o.str() + (exact ? ", which describes the data exactly" : ""));
}

void World::CheckCvFitMinimum(CCvFitEngine& fit) {
    // A fit that says it reached the tolerance asked must have: its values, evaluated again,
    // give an error within the tolerance (or near the least error the walker finds). One that
    // gave up above it must have got near the least error its data allow, which the walker
    // looks for itself over the program's evaluation of the same free values, at the stride
    // the search ran at.
    const int n = fit.m_nFree;
    const double reached = fit.m_bestError;
    Trace("CV fit ended: error " + std::to_string(reached) + " over " + std::to_string(n) + " free values, tolerance " +
          std::to_string(fit.m_tolerance));
    if (n < 1 || n > 43 || !(reached < 1e19)) return;
    const bool converged = reached <= fit.m_tolerance;
    double kept[44];
    std::copy(std::begin(fit.m_best), std::end(fit.m_best), kept);
    const long evaluations = fit.m_nEvaluations;
    const int stride = fit.m_stride;
    fit.m_stride = fit.m_searchStride;
    fit.RecomputeStep();
    auto slotsOf = [&](const double* whole) {
        std::vector<double> q;
        for (int i = 1; i <= n; ++i) q.push_back(whole[fit.m_map[i]]);
        return q;
    };
    MinimumSearch search;
    search.objective = [&](const std::vector<double>& q) {
        double v[44] = {};
        std::copy(q.begin(), q.end(), v + 1);
        return fit.EvaluateParameters(v, 0);
    };
    for (double v : slotsOf(kept)) search.steps.push_back(0.2 * std::fabs(v) + 0.01);
    search.evaluationsPerStart = 200;
    std::vector<std::vector<double>> starts = {slotsOf(kept), slotsOf(fit.m_incoming)};
    const double ours = search.objective(starts[0]);
    // A claim that holds needs no search.
    const bool holds = converged && ours <= 1.25 * fit.m_tolerance + 1e-6;
    const MinimumFound found = holds ? MinimumFound{ours, {}} : SearchMinimum(search, starts);
    // The fit as it ended: every point, its own best values.
    fit.m_stride = stride;
    fit.RecomputeStep();
    std::copy(std::begin(kept), std::end(kept), fit.m_best);
    fit.EvaluateParameters(fit.m_best, 1);
    fit.m_nEvaluations = evaluations;
    std::ostringstream o;
    o << "the CV fit ends at error " << ours << " where the walker's search finds " << found.value << " over " << n
      << " free values (tolerance " << fit.m_tolerance << ")";
    Trace("CV fit minimum: " + o.str());
    if (!holds && ours > 1.25 * found.value + 1e-6)
        Fail(converged ? "a CV fit that says it converged is within its tolerance or near the least-squares minimum"
                       : "a CV fit that stops above its tolerance ends near the least-squares minimum of its data",
             o.str() + (converged ? ", said converged at " + std::to_string(reached) : std::string()));
}

namespace {

// The residual of a CV against a model curve over the points strictly inside the window, the
// model taking the one scale that fits it best (as the program's fit compares shapes): its
// root mean square over the CV's largest magnitude.
double ShapeResidual(const std::vector<double>& e, const std::vector<double>& y, const std::vector<double>& model,
                     const CellCvRun& run) {
    if (model.size() != y.size() || y.empty()) return 1e300;
    double ym = 0, mm = 0, peak = 0;
    for (size_t k = 0; k < y.size(); ++k) {
        peak = std::max(peak, std::fabs(y[k]));
        if (e[k] > run.lowE + 1e-6 && e[k] < run.highE - 1e-6) ym += y[k] * model[k], mm += model[k] * model[k];
    }
    const double a = mm > 0 ? ym / mm : 1;
    double sum = 0;
    long count = 0;
    for (size_t k = 0; k < y.size(); ++k)
        if (e[k] > run.lowE + 1e-6 && e[k] < run.highE - 1e-6) {
            const double r = y[k] - a * model[k];
            sum += r * r;
            ++count;
        }
    const double rms = count && peak > 0 ? std::sqrt(sum / double(count)) / peak : 1e300;
    return std::isfinite(rms) ? rms : 1e300;
}

}  // namespace

void World::CheckCvFitOfCell(const CellCvRun& run, const CellCvValues& truth, double noise) {
    CEcDoc& d = Doc();
    const std::vector<double> e = CellCvPotentials(run);
    const size_t n = e.size();
    if (d.m_data.PointCount != long(n) || d.m_nCapacity < 2 * long(n)) return;
    // The measured current as the walker wrote it, and the fitted one the fit stored beside it.
    std::vector<double> y, fitted;
    for (size_t k = 0; k < n; ++k) y.push_back(m.storedY[k]), fitted.push_back(d.AcqY()[n + k]);
    const CellCvValues got{d.m_fSimTableA[1], d.m_fSimTableB[1], d.m_fSimTableC[1], d.m_fSimCapacitance};
    const double sigma = d.m_cvFit ? d.m_cvFit->m_capacitanceSigma : -1;
    const double ours = ShapeResidual(e, y, fitted, run);
    // The walker's own least-squares search over the cell's physics (ln k0, E0, alpha, ln Cdl),
    // from the truth and from where the fit ended.
    auto values = [](const std::vector<double>& q) {
        return CellCvValues{std::exp(std::clamp(q[0], -20.0, 5.0)), q[1], std::clamp(q[2], 0.2, 0.8),
                            std::exp(std::clamp(q[3], -10.0, 10.0))};
    };
    auto coordinates = [](const CellCvValues& v) {
        return std::vector<double>{std::log(std::max(v.k0, 1e-9)), v.e0, v.alpha, std::log(std::max(v.cdl, 1e-4))};
    };
    MinimumSearch search;
    search.objective = [&](const std::vector<double>& q) {
        return ShapeResidual(e, y, CellCvCurrents(run, values(q)), run);
    };
    search.steps = {0.3, 0.01, 0.05, 0.3};
    search.evaluationsPerStart = 40;
    std::vector<std::vector<double>> starts = {coordinates(truth)};
    if (got.k0 > 0 && got.cdl > 0 && got.alpha > 0.2 && got.alpha < 0.8) starts.push_back(coordinates(got));
    const MinimumFound least = SearchMinimum(search, starts);
    std::ostringstream o;
    o << "a CV of the cell with Ru " << run.ru << " ohm, Cdl " << truth.cdl << " uF, area " << run.area
      << " cm^2, k0 " << truth.k0 << " cm/s, noise " << noise * 100 << " %: the fit gives k0 " << got.k0 << ", E0 "
      << got.e0 << ", alpha " << got.alpha << ", Cdl " << got.cdl << " uF (+/- " << sigma << ") at residual " << ours
      << "; the walker's least squares over the cell's physics " << least.value;
    if (least.at.size() != 4) return;
    const CellCvValues best = values(least.at);
    o << " at k0 " << best.k0 << ", E0 " << best.e0 << ", alpha " << best.alpha << ", Cdl " << best.cdl;
    Trace("CV fit of the cell: " + o.str());
    // The fit was asked for an error within 1.1 times the noise, which it may stop at; the
    // program's simulation and the cell's differ besides (a point's charging read as the
    // converter integrates it, the grids), by a few tenths of the noise where both describe
    // the cell: within 1.35 times the least the walker finds. A fit that simulates another cell
    // than the one entered ends far above it.
    constexpr double kResidualFactor = 1.35;
    if (ours > kResidualFactor * least.value)
        Fail("a CV fit ends within 1.35 times the least-squares minimum of its data over the cell's own physics",
             o.str());
    // The values the cell was given, within what two simulations of it and the noise allow:
    // the program's rate constant stands about 5 % above the cell's where both fit the same
    // curve, and the noise moves it by some 7 times its share (19 % at 0.5 % noise, 30 % at
    // 2 %). Where the walker's own least squares lands outside as well, the data do not fix
    // the value and the check says nothing of it.
    auto outside = [](double v, double want, double k0Share, double width) {
        return k0Share > 0 ? std::fabs(std::log(v / want)) > std::log1p(k0Share) : std::fabs(v - want) > width;
    };
    const struct {
        const char* name;
        double got, best, want, share, width;
    } checks[] = {{"k0", got.k0, best.k0, truth.k0, 0.15 + 7.5 * noise, 0},
                  {"E0", got.e0, best.e0, truth.e0, 0, 0.005},
                  {"alpha", got.alpha, best.alpha, truth.alpha, 0, 0.1}};
    for (const auto& c : checks)
        if (!(c.got > 0 || c.share == 0) || (outside(c.got, c.want, c.share, c.width) &&
                                               !outside(c.best, c.want, c.share, c.width)))
            Fail(std::string("a CV fit's ") + c.name + " is the cell's within what the data fix", o.str());
    // The capacitance: within 15 % and three of its standard errors, widened by the excess of
    // the fit's residual over the least (chi-square higher by that share of the points' count
    // moves a value by the root of that many standard errors), or said not fixed by the window.
    const double excess = std::sqrt(std::max(0.0, ours * ours / (least.value * least.value) - 1) * double(n));
    const bool toldLoose = sigma > CvFitText::kCapUndeterminedShare * got.cdl;
    const double allowed = 0.15 * truth.cdl + (3 + excess) * std::max(sigma, 0.0);
    if (!toldLoose && std::fabs(got.cdl - truth.cdl) > allowed &&
        std::fabs(best.cdl - truth.cdl) <= 0.15 * truth.cdl)
        Fail("a CV fit's capacitance is the cell's within its stated error, or said not fixed", o.str());
}

void World::CheckFitShown(const ViewPass& pass, const Walk::Listing& listing) {
    CEcDoc& d = Doc();
    if (d.m_data.TechniqueId != TechniqueId::Cv || m.fitOrder == -99) return;
    if (pass.frame.right <= pass.frame.left || pass.frame.bottom <= pass.frame.top) return;
    std::vector<POINT> fit;
    for (const POINT& v : pass.fitCurve) fit.push_back(v);
    Trace("fit drawn: " + std::to_string(fit.size()) + " points");
    // Shown only over the data it was computed from: the stored current it was fitted to,
    // shown as stored.
    if (!m.fitTracked) return;
    const bool over = !m.unstoredShown && m.storedOrder == m.fitOrder;
    if (!over) {
        if (!fit.empty())
            Fail("a fit is shown only over the data it was computed from",
                 "the CV fit is drawn (" + std::to_string(fit.size()) + " points) over " +
                     (m.unstoredShown ? "a processed curve shown" : "processed stored data"));
        return;
    }
    if (fit.size() < 10 || listing.rows.size() < 10 || !PlainShown(d) || d.m_bZoomed) return;
    const double ex = (pass.xMax - pass.xMin) / (pass.frame.right - pass.frame.left);
    const double ey = (pass.yMax - pass.yMin) / (pass.frame.bottom - pass.frame.top);
    double fitLo = 1e300, fitHi = -1e300, lo = 1e300, hi = -1e300, xLo = 1e300, xHi = -1e300;
    for (const POINT& v : fit) {
        const double yv = pass.yMin + (pass.revY ? pass.frame.bottom - v.y : v.y - pass.frame.top) * ey;
        fitLo = std::min(fitLo, yv), fitHi = std::max(fitHi, yv);
    }
    for (const auto& r : listing.rows) xLo = std::min(xLo, r[0]), xHi = std::max(xHi, r[0]);
    // The fit covers the segments the measured curve shows, which the listing may exceed: its
    // span is that of the measured curve drawn (itself checked against the listing).
    for (const POINT& v : pass.curve) {
        const double yv = pass.yMin + (pass.revY ? pass.frame.bottom - v.y : v.y - pass.frame.top) * ey;
        lo = std::min(lo, yv), hi = std::max(hi, yv);
    }
    // A nearly flat stretch (a run stopped early) is fitted well by a flat line: spans tell
    // nothing there.
    if (!(hi > lo) || hi - lo < 0.3 * std::max(std::fabs(hi), std::fabs(lo))) return;
    for (const POINT& v : fit) {
        const double xv = pass.xMin + (pass.revX ? pass.frame.right - v.x : v.x - pass.frame.left) * ex;
        if (xv < xLo - 2 * ex || xv > xHi + 2 * ex) {
            std::ostringstream o;
            o << "the CV fit is drawn at E = " << xv << " outside the listed data's " << xLo << " to " << xHi;
            Fail("a fit is shown only over the data it was computed from", o.str());
        }
    }
    // In the display's unit: the fitted curve is drawn as the measured one is, so that against
    // the measured curve drawn it spans what the stored fit spans against the stored data over
    // the points shown, not that times or over the area. A good fit need not span what its
    // data span: a CV begun from a cell not at rest (another run just before, no quiet time)
    // starts with a current that no mechanism from equilibrium follows.
    const long n = d.m_data.PointCount;
    if (n < 1 || 2 * n > d.m_nCapacity || size_t(n) > m.storedY.size()) return;
    const long first = std::max(0L, long(Disp::FirstShownPoint(d.m_data)));
    const long end = std::min(n, long(Disp::ShownEnd(d.m_data)));
    double sLo = 1e300, sHi = -1e300, fLo = 1e300, fHi = -1e300, yf = 0, ff = 0;
    for (long i = first; i < end; ++i) {
        const double y = m.storedY[size_t(i)], f = d.AcqY()[size_t(n + i)];
        sLo = std::min(sLo, y), sHi = std::max(sHi, y), fLo = std::min(fLo, f), fHi = std::max(fHi, f);
        yf += y * f, ff += f * f;
    }
    if (!(sHi > sLo) || !(ff > 0)) return;
    const double expected = (fHi - fLo) / (sHi - sLo);
    const double ratio = (fitHi - fitLo) / std::max(hi - lo, 1e-30);
    auto fail = [&](const std::string& what) {
        std::ostringstream o;
        o << "the CV fit spans " << fitLo << " to " << fitHi << " over data drawn from " << lo << " to " << hi
          << " where the stored fit spans " << fLo << " to " << fHi << " over stored data from " << sLo << " to "
          << sHi << what << " (" << listing.yCaption << ", area " << m.area << ", Current Density "
          << (m.currentDensity ? "on" : "off") << ")";
        Fail("a fit is drawn in the display's unit", o.str());
    };
    // A fit drawn in a few pixels' height gives no span to compare.
    if (expected * (hi - lo) / ey >= 10 && (ratio < 0.6 * expected || ratio > 1.6 * expected)) fail("");
    // The stored fit is in the stored data's unit: where it describes them, the one scale that
    // brings it nearest to them is about 1.
    const double scale = yf / ff;
    if (d.m_fitError < 0.3f && (scale < 0.6 || scale > 1.6)) {
        std::ostringstream o;
        o << ", nearest them times " << scale;
        fail(o.str());
    }
}

}  // namespace Walk
