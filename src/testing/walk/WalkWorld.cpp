#include "testing/walk/WalkWorld.h"

#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "app/NoteMarks.h"
#include "datafile/DataFileFormat.h"
#include "datafile/FileCommands.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "results/PerArea.h"
#include "testing/walk/WalkDigest.h"
#include "testing/plot/ViewScenes.h"
#include "testing/FileBytes.h"
#include "testing/walk/KnownFaults.h"
#include "testing/walk/WalkBinFile.h"
#include "testing/walk/WalkDigest.h"
#include "testing/walk/WalkListing.h"
#include "testing/walk/WalkSupport.h"

using namespace AppIds;
namespace fs = std::filesystem;

namespace Walk {

namespace {

struct CorpusFolder {
    std::string path;
    ~CorpusFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};
CorpusFolder g_corpusFolder;
std::vector<CorpusFile> g_corpus;
// What the program's writer made of a corpus file against what the walker asked of it; the
// corpus is written once a process, and every walk from then on fails on it.
std::string g_corpusFault;


// The marks a run leaves in its data's note, and how a listing writes each.
const std::pair<const char*, const char*> kMarks[] = {{NoteMarks::kOverflowLead, "Overflow!"},
                                                      {NoteMarks::kBadLead, "Bad readings!"},
                                                      {NoteMarks::kEarlyLead, "Run ended early"}};

// The marks a file holds, read from its own bytes.
std::set<std::string> MarksInFile(const std::string& path) {
    const std::string bytes = FileText(path);
    std::set<std::string> out;
    for (const auto& [lead, readable] : kMarks)
        if (bytes.find(lead) != std::string::npos || bytes.find(readable) != std::string::npos)
            out.insert(lead);
    return out;
}

// The run parameters a file carries from the run that made its data.
const char* const kRunFields[] = {"TechniqueId", "InitE",      "HighE",          "LowE",
                                  "FinalE",      "ScanRate",   "SampleInterval", "QuietTime",
                                  "Sensitivity", "PulseWidth"};

// The first segment heading ("Segment 2:") with no result under it, or "". `lines` are a
// listing's lines or a result panel's texts in the order drawn; a panel's last text may be a
// heading its room cut short, a listing's may not.
std::string EmptyHeading(const std::vector<std::string>& lines, bool lastMayBeCut) {
    auto heading = [](const std::string& l) { return l.rfind("Segment ", 0) == 0 && l.back() == ':'; };
    for (size_t k = 0; k < lines.size(); ++k) {
        if (!heading(lines[k])) continue;
        if (k + 1 == lines.size()) return lastMayBeCut ? "" : lines[k];
        if (lines[k + 1].empty() || heading(lines[k + 1])) return lines[k];
    }
    return "";
}

}  // namespace

// The fields a technique's run parameters name: the pulse width is the steps' and the scan
// rate the sweeps' only.
void KeepRunFields(RunParams& p, int technique) {
    const bool steps = technique == TechniqueId::Ca || technique == TechniqueId::Cc;
    const bool sweeps = technique == TechniqueId::Cv || technique == TechniqueId::Lsv ||
                        technique == TechniqueId::Tafel;
    if (!steps) p.values.erase("PulseWidth");
    if (!sweeps) p.values.erase("ScanRate");
}

RunParams ParamsOf(const EcParamBlock& b) {
    RunParams p;
    for (const char* name : kRunFields)
        if (const ParamField* f = FindParamField(name)) p.values[name] = GetParamValue(b, *f);
    KeepRunFields(p, b.TechniqueId);
    return p;
}

std::string Differences(const RunParams& want, const RunParams& got, double relative) {
    std::string out;
    for (const auto& [name, w] : want.values) {
        auto it = got.values.find(name);
        const double g = it == got.values.end() ? NAN : it->second;
        const bool same = relative == 0 ? (w == g || (std::isnan(w) && std::isnan(g)))
                                        : std::fabs(w - g) <= relative * std::fabs(w) + 1e-12;
        if (!same) out += " " + name + " " + std::to_string(w) + " -> " + std::to_string(g);
    }
    return out;
}


const std::vector<CorpusFile>& Corpus() { return g_corpus; }

World::World() : DocOnInstrument(false) {}
World::~World() = default;

void World::Begin() {
    SetUp();
    ui.reset();
    ui = std::make_unique<WalkUi>();
    Connect();
    if (g_corpus.empty()) {
        char tmpl[] = "/tmp/qel_walk_corpus_XXXXXX";
        if (!mkdtemp(tmpl)) throw WalkFailure("no corpus folder");
        g_corpusFolder.path = tmpl;
        struct Entry {
            const char* scene;
            float area;
            const char* text;  // also saved as this text format ("" none)
            bool perArea = false;  // saved with Current Density on
            const char* marks = "";  // the run's marks in its note: o overflow, b bad, e early
            // Processing stored before the save: s smoothed, d 1st derivative, i integral.
            const char* processing = "";
        };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const Entry entries[] = {{"cv", 0.05f, ".csv"},        {"cv", 2.0f, ".txt", true},
                                 {"lsv", 0.2f, ".csv"},        {"tafel", 0.1f, ""},
                                 {"ca-3-steps", 2.0f, ".txt"}, {"ca-cottrell", 0.0707f, ""},
                                 {"cc-anson", 0.05f, ""},      {"be-charge", 1.0f, ""},
                                 {"ocpt", 1.0f, ".txt"},       {"imp-nyquist", 0.5f, ""},
                                 {"impt", 1.0f, ""},           {"impe-mott-schottky", 0.2f, ""},
                                 {"cv", 0.05f, "", true},
                                 // Marked runs, and areas no per-area value can use.
                                 {"cv", 0.05f, ".csv", true, "o"},
                                 {"ca-cottrell", 0.0707f, ".txt", false, "be"},
                                 {"lsv", 0.2f, "", true, "obe"},
                                 {"cv", 0, ".txt", true},
                                 {"lsv", -0.05f, ".csv", true},
                                 {"ca-3-steps", nan, "", true},
                                 // Files with a processing history.
                                 {"cv", 0.05f, "", false, "", "sd"},
                                 {"ca-cottrell", 0.0707f, "", true, "", "i"},
                                 {"lsv", 0.2f, "", false, "e", "dd"}};
        int k = 0;
        for (const Entry& e : entries) {
            std::unique_ptr<CEcDoc> scene = ViewSceneDocument(e.scene);
            if (!scene) continue;
            Disp::ElectrodeArea(scene->NextRunParams(SetupWriter::TestBed)) =
                Disp::ElectrodeArea(scene->DataSetParams(DataSetWriter::TestBed)) = e.area;
            if (e.perArea)
                scene->NextRunParams(SetupWriter::TestBed).CurrentDensity =
                    scene->DataSetParams(DataSetWriter::TestBed).CurrentDensity = 1;
            // The twins a run fills beside the segments and the sample interval, which the
            // parameter dialogs show (a scene sets only the first of each).
            for (EcParamBlock* b : {&scene->NextRunParams(SetupWriter::TestBed),
                                    &scene->DataSetParams(DataSetWriter::TestBed)}) {
                if (b->SweepSegments2 == 0) b->SweepSegments2 = int32_t(Disp::Segments(*b));
                if (b->SampleInterval2 == 0) b->SampleInterval2 = b->SampleInterval;
            }
            for (const char* c = e.marks; *c; ++c) {
                char bad[128];
                std::snprintf(bad, sizeof bad, NoteMarks::kBadFormat, 2, "3, 7");
                char early[128];
                std::snprintf(early, sizeof early, NoteMarks::kEarlyFormat, "link lost", 40);
                const std::string mark = *c == 'o' ? NoteMarks::kOverflow : *c == 'b' ? bad : early;
                NoteMarks::Append(scene->m_strNote, mark);
                NoteMarks::Append(scene->m_strDataNote, mark);
            }
            for (const char* c = e.processing; *c; ++c) {
                // Given as the user gives them, with Override Present Data.
                static_cast<WalkUi&>(*ui).any = [c](HeadlessDialogHost& h) {
                    if (*c == 's') h.SelectRadio(201, 0), h.Select(1000, 2);
                    if (*c == 'd') h.Select(1003, 0);
                    h.SetCheck(172, 1);
                    h.Press(IDOK);
                };
                scene->Commands().Invoke(*c == 's'   ? ID_DATAPROC_SMOOTH
                                         : *c == 'd' ? ID_DATAPROC_DERIVATIVES
                                                     : ID_DATAPROC_INTEGRATION);
                static_cast<WalkUi&>(*ui).Forget();
            }
            const std::string base = g_corpusFolder.path + "/" + e.scene + std::to_string(k++);
            scene->m_nSaveMode = 1;
            scene->m_strSavePath = base + ".bin";
            if (SaveDataAs(*scene) != 1) continue;
            // The file's own bytes hold what the walker set: the area, Current Density and
            // marks. A writer that drops one would hide its fault in every later model.
            if (const BinFile f = ReadBinFile(base + ".bin"); g_corpusFault.empty()) {
                std::string differ;
                if (!f.ok) differ = " " + f.why;
                if (f.ok && (f.currentDensity != 0) != e.perArea)
                    differ += " Current Density " + std::to_string(f.currentDensity);
                if (f.ok && !(f.area == e.area || (std::isnan(f.area) && std::isnan(e.area))))
                    differ += " area " + std::to_string(f.area);
                for (const char* c = e.marks; f.ok && *c; ++c)
                    if (!NoteMarks::Has(f.note, *c == 'o' ? NoteMarks::kOverflowLead
                                                : *c == 'b' ? NoteMarks::kBadLead
                                                            : NoteMarks::kEarlyLead))
                        differ += std::string(" mark ") + *c + " lost";
                if (!differ.empty()) g_corpusFault = base + ".bin:" + differ;
            }
            const int technique = scene->m_data.TechniqueId;
            scene.reset();
            g_corpus.push_back({base + ".bin", technique, e.area});
            if (!*e.text) continue;
            CEcDoc& d = NewDoc();
            if (OnOpenDocument(d, base + ".bin") != 1) continue;
            ui->QueueFileSave(FileAnswer{true, {base + e.text}, 1});
            d.Commands().Invoke(ID_FILE_SAVE_AS);
            if (fs::exists(base + e.text)) g_corpus.push_back({base + e.text, technique, e.area});
        }
        ui->boxes.clear();
    }
    m = Model{};
    m_open = {{doc, Model{}}};
    m_active = 0;
    if (!g_corpusFault.empty()) Fail("Save As writes the model's data into the file's bytes", "corpus " + g_corpusFault);
}

void World::End() {
    SetPumpHook({});
    m_view2.reset();
    m_surface2.reset();
    // Questions the walk left unanswered were answered by their defaults; that is no fault.
    ui.reset();
    ui = std::make_unique<ScriptedUi>();
    TearDown();
}

void World::NewDocument() {
    if (m_active < m_open.size()) m_open[m_active].model = m;
    m_open.push_back({&NewDoc(), Model{}});
    Activate(m_open.size() - 1);
}

void World::Activate(size_t k) {
    if (m_active < m_open.size() && m_open[m_active].doc == doc) m_open[m_active].model = m;
    m_view2.reset();
    m_surface2.reset();
    view.reset();
    m_active = k;
    doc = m_open[k].doc;
    m = m_open[k].model;
    view = std::make_unique<CEcView>(*doc);
    view->Attach(surface);
    DrainPostedCalls();
}

bool World::PumpUntil(const std::function<bool()>& done, int budget) {
    for (int k = 0; k < budget; ++k) {
        if (done()) return true;
        PumpMessages();
        DrainPostedCalls();
    }
    return done();
}

bool World::Offered(int id) {
    CommandState s;
    return Doc().Commands().QueryState(id, s) && s.enabled;
}

void World::Trace(const std::string& line) {
    static const bool on = std::getenv("QEL_WALK_TRACE") != nullptr;
    if (on) std::fprintf(stderr, "    %s\n", line.c_str());
}

void World::Fail(const std::string& invariant, const std::string& detail) {
    throw WalkFailure(invariant + ": " + detail);
}

void World::Apply(const Step& s) {
    const DocDigest before = DocDigest::Of(Doc());
    const size_t boxes = ui->boxes.size();
    ++m_given;
    switch (s.op) {
    case Op::Open: Open(s); break;
    case Op::RunCv: RunTechnique(s, true); break;
    case Op::RunCa: RunTechnique(s, false); break;
    case Op::Smooth:
    case Op::Derivative:
    case Op::Integration:
    case Op::SemiInteg: Process(s); break;
    case Op::PresentData: PresentData(); break;
    case Op::GraphOptions: GraphOptions(s); break;
    case Op::Zoom: Zoom(s); break;
    case Op::Cursor: Cursor(s); break;
    case Op::Listing: Listing(); break;
    case Op::SaveAs: SaveAs(s); break;
    case Op::Parameters: Parameters(s); break;
    case Op::Paint: Paint(); break;
    case Op::DisplayForm: DisplayForm(s); break;
    case Op::Series: Series(s); break;
    case Op::ConvertText: ConvertText(); break;
    case Op::Technique: Technique(s); break;
    case Op::CvSimulate: CvSimulate(); break;
    case Op::CvFit: CvFit(s); break;
    case Op::CircuitFit: CircuitFit(s); break;
    case Op::Window: Window(s); break;
    case Op::Repetitive: Repetitive(s); break;
    case Op::Macro: Macro(s); break;
    case Op::TimeDisplay: TimeDisplay(); break;
    case Op::Sweep: Sweep(s); break;
    case Op::FaultRun: FaultRun(s); break;
    case Op::Menu: Menu(s); break;
    case Op::RunOther: RunOther(s); break;
    case Op::HeldBox: HeldBox(s); break;
    case Op::Count: break;
    }
    // A held box is for the next step's run only.
    if (s.op != Op::HeldBox) m_held = {};
    DrainPostedCalls();
    ServeFrameCommands();
    static_cast<WalkUi&>(*ui).Forget();
    for (size_t k = boxes; k < ui->boxes.size(); ++k) Trace("said: " + ui->boxes[k].text);
    CheckAfter(s, before);
}

// ---- commands -------------------------------------------------------------------------------

void World::Open(const Step& s) {
    if (g_corpus.empty()) return;
    // The arguments are drawn under 12: a + 12 b reaches every file of the corpus.
    OpenFile(g_corpus[(size_t(s.a) + 12 * size_t(s.b)) % g_corpus.size()].path);
}

bool World::OpenFile(const std::string& path) {
    NewDocument();
    const size_t boxes = ui->boxes.size();
    if (OnOpenDocument(Doc(), path) != 1) {
        // Refused with a word (a mode that takes no file, such as the circuit editor left open).
        if (ui->boxes.size() > boxes) {
            Trace("open refused: " + ui->boxes.back().text);
            return false;
        }
        Fail("open", "the file " + path + " did not open and nothing said why");
    }
    TakeModelFromData();
    // A text file says its marks in words; a data file holds them in its note, and its stored
    // values, segments, area and Current Density in its bytes: the model takes them from there.
    if (fs::path(path).extension() != ".bin") m.marks = MarksInFile(path);
    else TakeModelFromFile(path);
    Trace("opened " + path + ": segments " + std::to_string(Disp::Segments(Doc().m_setup)) + "/" +
          std::to_string(Disp::Segments(Doc().m_data)) + ", sample interval " +
          std::to_string(Doc().m_setup.SampleInterval2) + "/" + std::to_string(Doc().m_data.SampleInterval2));
    return true;
}

void World::TakeStored() {
    const CEcDoc& d = Doc();
    // Data a technique chosen anew left behind are counted by their own parameters.
    const EcParamBlock& counted = d.DataParamsWhole() ? d.DataParams() : d.m_setup;
    const long n = std::clamp<long>(StoredValuesPerArray(counted), 0, d.m_nCapacity);
    m.storedX.assign(d.AcqX(), d.AcqX() + n);
    m.storedY.assign(d.AcqY(), d.AcqY() + n);
}

void World::TakeModelFromFile(const std::string& path) {
    const BinFile f = ReadBinFile(path);
    if (!f.ok) Fail("the walker reads the data file", f.why);
    m.hasData = f.pointCount > 0;
    m.technique = f.technique;
    m.area = f.area;
    m.currentDensity = f.currentDensity != 0;
    m.dataParams = f.params;
    KeepRunFields(m.dataParams, f.technique);
    m.paramsKnown = true;
    m.segFrom = f.segFrom, m.segTo = f.segTo;
    m.segments = int(f.segments);
    // The X array holds stored values only where the file's flag says so; else X is derived
    // from the parameters and the document's is taken.
    if (f.flags & 1u) m.storedX = f.x;
    m.storedY = f.y;
    // Processing stored before the file was written: its net order is where the walker's
    // count of orders starts; what made it the walker cannot tell apart.
    m.storedOrder = m.shownOrder = f.chainKnown ? f.chainOrder : 0;
    if (m.storedOrder != 0) m.derivativesOnly = false;
    m.smoothKnown = true;
    m.storedSmoothed = f.smoothed != 0;
    m.marks.clear();
    for (const auto& [lead, readable] : kMarks)
        if (NoteMarks::Has(f.note, lead)) m.marks.insert(lead);
}

void World::TakeModelFromData() {
    CEcDoc& d = Doc();
    m.hasData = d.m_data.PointCount > 0;
    m.technique = d.m_data.TechniqueId;
    m.area = Disp::ElectrodeArea(d.m_data);
    m.currentDensity = d.m_data.CurrentDensity != 0;
    m.dataParams = ParamsOf(d.m_data);
    m.paramsKnown = true;
    m.segFrom = Disp::FirstShownSegment(d.m_data), m.segTo = Disp::LastShownSegment(d.m_data);
    m.segments = int(Disp::Segments(d.m_data));
    const long n = std::clamp<long>(StoredValuesPerArray(d.m_data), 0, d.m_nCapacity);
    m.storedX.assign(d.AcqX(), d.AcqX() + n);
    m.storedY.assign(d.AcqY(), d.AcqY() + n);
    m.orderKnown = m.derivativesOnly = true;
    m.storedOrder = m.shownOrder = 0;
    m.unstoredShown = false;
    m.titleOfOrder.clear();
    m.fitOrder = -99;
    m.fitTracked = false;
    m.seriesMode = 0;
    m.seriesFiles.clear();
    m.marks.clear();
    for (const auto& [lead, readable] : kMarks)
        if (NoteMarks::Has(d.m_strDataNote, lead)) m.marks.insert(lead);
    m.smoothKnown = false;
}

int World::SetUpRun(const Step& s, bool cv) {
    NewDocument();
    EcParamBlock& p = Doc().NextRunParams(SetupWriter::TestBed);
    int planned = 0;
    if (cv) {
        const float rates[] = {0.5f, 0.2f, 1.0f};
        const int segments = 1 + s.b % 3;
        SetCvFromOxidised(p, -0.25f, segments, rates[s.a % 3]);
        p.SampleInterval = p.SampleInterval2 = 0.002f;
        planned = segments * 250;
    } else {
        const int steps = 1 + s.a % 3;
        p.TechniqueId = 4, p.Sensitivity = 1e-4f, p.SensitivityIndex = 3;
        p.InitE = p.HighE = 0.25f, p.LowE = -0.25f, p.InitPN = 0;
        Disp::Segments(p) = p.SweepSegments2 = steps;
        p.PulseWidth = 0.25f;
        p.SampleInterval = p.SampleInterval2 = 0.002f;
        p.QuietTime = 0;
        planned = steps * 125;
    }
    return planned;
}

bool World::InvokeStoppingAt(int command, size_t stopAt) {
    bool stopped = false;
    m_runStart = cell->Samples().size();
    SetPumpHook([&] {
        HoldIfDue();
        if (stopAt && !stopped && Doc().m_bRunning && cell->Samples().size() >= stopAt) {
            stopped = true;
            Doc().Commands().Invoke(ID_CONTROL_STOPRUN);
        }
    });
    Doc().Commands().Invoke(command);
    PumpMessages();
    SetPumpHook({});
    return stopped;
}

void World::RunTechnique(const Step& s, bool cv) {
    const int planned = SetUpRun(s, cv);
    const size_t start = cell->Samples().size();
    const size_t stopAt = s.c % 8 ? start + size_t(s.c % 8) * 40 : 0;
    // Stop pressed after a held box closed may find the run already ended at its planned end.
    const bool stopped = InvokeStoppingAt(ID_CONTROL_RUNEXPERIMENT, stopAt) && !m_held.opened;
    if (Doc().m_bRunning) Fail("run ends", "the run is still running after the event loop ran dry");
    if (Doc().m_bRunFailed) Fail("run ends", "the run failed on a sound instrument");
    if (stopped) {
        // Stop pressed mid-run: the run ends there, said so, with fewer points than planned.
        if (!Doc().m_bRunStopped) Fail("Stop ends the run", "Stop was pressed and the run is not marked stopped");
        if (Doc().m_data.PointCount >= planned)
            Fail("Stop ends the run", "Stop was pressed and the run kept all " +
                                          std::to_string(planned) + " points");
    }
    TakeModelFromData();
    // The walker pressed Stop: the data say the run ended early, wherever they go.
    if (stopped && !m.marks.count(NoteMarks::kEarlyLead))
        Fail("a run stopped early is marked", "Stop was pressed and the data's note has no \"Run ended early\"");
}

void World::Process(const Step& s) {
    int id = 0;
    int order = 0;
    ScriptedUi::DialogScript script;
    const int override = s.b % 2;
    switch (s.op) {
    case Op::Smooth:
        id = ID_DATAPROC_SMOOTH;
        // Least squares or Fourier transform smoothing.
        script = [s, override](HeadlessDialogHost& h) {
            h.SelectRadio(201, s.c % 2);
            h.Select(1000, s.a % 6);
            h.SetCheck(172, override);
            h.Press(IDOK);
        };
        break;
    case Op::Derivative:
        id = ID_DATAPROC_DERIVATIVES;
        order = -2 * (1 + s.a % 5);
        script = [s, override](HeadlessDialogHost& h) {
            h.Select(1003, s.a % 5);
            h.SetCheck(172, override);
            h.Press(IDOK);
        };
        break;
    case Op::Integration:
        id = ID_DATAPROC_INTEGRATION;
        order = 2;
        script = [override](HeadlessDialogHost& h) {
            h.SetCheck(172, override);
            h.Press(IDOK);
        };
        break;
    default:
        id = ID_DATAPROC_SEMIINTEG;
        order = s.a % 2 ? 1 : -1;
        script = [s, override](HeadlessDialogHost& h) {
            h.SelectRadio(201, s.a % 2);
            h.SetCheck(172, override);
            h.Press(IDOK);
        };
        break;
    }
    if (!Offered(id)) return;
    static_cast<WalkUi&>(*ui).any = std::move(script);
    const size_t boxes = ui->boxes.size();
    const DocDigest before = DocDigest::Of(Doc());
    Doc().Commands().Invoke(id);
    static_cast<WalkUi&>(*ui).any = {};
    // An offered command does something the user sees or says why it cannot, over the stored
    // data shown (a step again over its own unstored result shows that result again; data of
    // one value throughout may come out of a step unchanged).
    // Smoothing data smoothed once may give them back to the bit.
    const auto [low, high] = std::minmax_element(m.storedY.begin(), m.storedY.end());
    const bool flat = m.storedY.empty() || *low == *high;
    const bool smoothedAgain = s.op == Op::Smooth && Disp::SmoothingHistory(before.setup);
    if (ui->boxes.size() == boxes && !flat && !smoothedAgain && !m.unstoredShown && m.orderKnown &&
        DocDigest::Of(Doc()).Differences(before).empty())
        Fail("an offered command does something or says why",
             "processing command " + std::to_string(id) + " changed nothing and said nothing");
    // Said why it did nothing; or, with Override, stored the result and said that the segments
    // chosen hold no point of it to show ("No data available.").
    const CEcDoc& shown = Doc();
    const bool stored = override && !m.storedY.empty() &&
                        m.storedY.size() <= size_t(std::max(0, shown.m_nCapacity)) &&
                        std::memcmp(shown.AcqY(), m.storedY.data(), m.storedY.size() * 4) != 0;
    if (ui->boxes.size() > boxes && !stored) return;
    if (override) {
        // The stored data are the processed ones now: taken as they are, the order followed.
        TakeStored();
        if (s.op == Op::Smooth) m.storedSmoothed = true;
        if (m.unstoredShown) m.orderKnown = m.fitTracked = false;  // which curve it processed is the program's
        m.storedOrder += order;
        if (s.op != Op::Derivative && s.op != Op::Smooth) m.derivativesOnly = false;
        m.shownOrder = m.storedOrder;
        m.unstoredShown = false;
    } else {
        m.shownOrder = m.storedOrder + order;
        m.unstoredShown = true;
    }
}

void World::PresentData() {
    if (!Offered(ID_GRAPHICS_PRESENTDATAPLOT)) return;
    Doc().Commands().Invoke(ID_GRAPHICS_PRESENTDATAPLOT);
    m.shownOrder = m.storedOrder;
    m.unstoredShown = false;
    DrainPostedCalls();
    // The present data are the stored data again, bit for bit, where the plot shows them as
    // they are stored.
    const CEcDoc& d = Doc();
    if (!m.hasData || !PlainShown(d) || ShownQuantityOf(d.m_data).area.SignalPerArea()) return;
    const long first = Disp::FirstShownPoint(d.m_data), end = Disp::ShownEnd(d.m_data);
    for (long i = std::max(0L, first); i < end && i < long(m.storedY.size()); ++i)
        if (std::memcmp(&d.m_pDataY[size_t(i)], &m.storedY[size_t(i)], 4) != 0 ||
            std::memcmp(&d.m_pDataX[size_t(i)], &m.storedX[size_t(i)], 4) != 0)
        {
            char text[200];
            std::snprintf(text, sizeof text, "point %ld shows (%a, %a) where (%a, %a) is stored", i,
                          double(d.m_pDataX[size_t(i)]), double(d.m_pDataY[size_t(i)]),
                          double(m.storedX[size_t(i)]), double(m.storedY[size_t(i)]));
            Fail("Present Data gives back the stored data", text);
        }
}

void World::GraphOptions(const Step& s) {
    if (!Offered(ID_GRAPHICS_GRAPHOPTIONS)) return;
    const int density = s.a % 3;  // 0 leave, 1 on, 2 off
    // 0 leaves the area; a negative one is no area a value can be divided by.
    const float areas[] = {0, 0.05f, 0.5f, 2.0f, -0.05f};
    const float area = areas[s.b % 5];
    const int range = s.c % 4;  // 0 leave, 1 all, 2 first, 3 last
    const int segments = std::max(1, m.segments);
    bool ok = false, densitySet = false, areaSet = false, rangeSet = false;
    const int from = range == 3 ? segments : 1, to = range == 2 ? 1 : segments;
    static_cast<WalkUi&>(*ui).any = [&](HeadlessDialogHost& h) {
        // What the dialog offers.
        if ((densitySet = density && Usable(h, 530))) h.SetCheck(530, density == 1);
        if ((areaSet = area != 0 && Usable(h, 520))) h.SetText(520, std::to_string(area));
        if ((rangeSet = range && Usable(h, 273) && Usable(h, 274))) {
            h.SetText(273, std::to_string(from));
            h.SetText(274, std::to_string(to));
        }
        h.Press(IDOK);
        ok = h.Ended() && h.Result() == IDOK;
    };
    const DrawnBy drawnBy = DrawnByNow();
    Doc().Commands().Invoke(ID_GRAPHICS_GRAPHOPTIONS);
    static_cast<WalkUi&>(*ui).any = {};
    if (!ok) return;
    ShownDerivedAgain(drawnBy);
    // The segments typed, within the data's; an LSV shows its one sweep.
    if (rangeSet) m.segFrom = from, m.segTo = to;
    if (m.technique == TechniqueId::Lsv) m.segFrom = m.segTo = 1;
    if (densitySet) m.currentDensity = density == 1;
    if (areaSet) m.area = area;
    if (!areaSet) m.area = AreaGraphOptionsKeeps(m.area);
}


World::DrawnBy World::DrawnByNow() const {
    const EcParamBlock& p = doc->m_setup;
    return {Disp::FirstShownSegment(p), Disp::LastShownSegment(p), Disp::DataChoice(p),
            p.CurrentDensity, Disp::ElectrodeArea(p)};
}

void World::ShownDerivedAgain(const DrawnBy& before) {
    // Graph Options' OK derives the plain plot again from the stored values: a processed
    // result shown without Override is gone (a special view may keep it; data a changed
    // technique left behind have no setup points to derive from; zoom and the other special
    // modes keep what they show unless a setting they draw by changed).
    const CEcDoc& d = Doc();
    if (d.m_setup.PointCount < 1 || d.m_nGraphWordB != kFirstForm || d.m_nDisplayMode != 0) return;
    if ((d.m_bZoomMode || d.m_bZoomed || d.m_nManualResultsMode || d.m_bXYPlot ||
         d.m_bPeakParamPlot || d.m_bSemilogPlot || d.m_bSpecialPlot) &&
        DrawnByNow() == before)
        return;
    m.unstoredShown = false;
    m.shownOrder = m.storedOrder;
}

std::string World::ListingText() {
    if (!Offered(ID_VIEW_DATALISTING)) return "";
    std::string text;
    static_cast<WalkUi&>(*ui).any = [&](HeadlessDialogHost& h) {
        text = h.dialog().GetDlgItemText(349);
        h.Press(IDOK);
    };
    Doc().Commands().Invoke(ID_VIEW_DATALISTING);
    static_cast<WalkUi&>(*ui).any = {};
    return text;
}

void World::Listing() { m_lastListing = ListingText(); }

void World::SaveAs(const Step& s) {
    if (!m.hasData || !Offered(ID_FILE_SAVE_AS)) return;
    static const char* const kExt[] = {".bin", ".csv", ".txt"};
    const int format = s.a % 3;
    const std::string path = Home() + "/walk" + std::to_string(++m_saves) + kExt[format];
    static_cast<WalkUi&>(*ui).saves.push_back(FileAnswer{true, {path}, 1});
    Doc().Commands().Invoke(ID_FILE_SAVE_AS);
    if (!fs::exists(path)) Fail("Save As writes the file", path + " was not written");
    CheckReopened(path, format, "reopened");
}

void World::CheckReopened(const std::string& path, int format, const std::string& how) {
    static const char* const kExt[] = {".bin", ".csv", ".txt"};
    // Reopened in a fresh document: the same data, technique and run parameters.
    CEcDoc& back = NewDoc();
    const size_t boxes = ui->boxes.size();
    if (OnOpenDocument(back, path) != 1)
        Fail("Save As then reopen", path + " does not open again" +
                                        (ui->boxes.size() > boxes ? ": " + ui->boxes.back().text : ""));
    const std::string where = how + " " + std::string(kExt[format]) + ": ";
    if (back.m_data.TechniqueId != m.technique)
        Fail("Save As then reopen", where + "technique " + std::to_string(back.m_data.TechniqueId) +
                                        " for " + std::to_string(m.technique));
    const long n = std::clamp<long>(StoredValuesPerArray(back.m_data), 0, back.m_nCapacity);
    if (format == 0) {
        if (size_t(n) != m.storedY.size())
            Fail("Save As then reopen", where + std::to_string(n) + " values for " +
                                            std::to_string(m.storedY.size()));
        if (std::memcmp(back.AcqX(), m.storedX.data(), size_t(n) * 4) ||
            std::memcmp(back.AcqY(), m.storedY.data(), size_t(n) * 4))
            Fail("Save As then reopen", where + "the stored values differ");
        // The file itself, read by the walker: its count, values, segments, area, Current
        // Density and marks are the model's, and the reopened document shows the display it gives.
        const BinFile f = ReadBinFile(path);
        if (!f.ok) Fail("Save As then reopen", where + f.why);
        std::string differ;
        if (f.technique != m.technique) differ += " technique " + std::to_string(f.technique);
        if (f.y.size() != m.storedY.size())
            differ += " " + std::to_string(f.y.size()) + " values stored for " + std::to_string(m.storedY.size());
        else if (std::memcmp(f.y.data(), m.storedY.data(), f.y.size() * 4))
            differ += " the stored Y values";
        if ((f.flags & 1u) && (f.x.size() != m.storedX.size() || std::memcmp(f.x.data(), m.storedX.data(), f.x.size() * 4)))
            differ += " the stored X values";
        if (!(f.area == m.area || (std::isnan(f.area) && std::isnan(m.area)))) differ += " area " + std::to_string(f.area);
        if ((f.currentDensity != 0) != m.currentDensity) differ += " Current Density " + std::to_string(f.currentDensity);
        // Smoothed exactly when the stored values were smoothed with Override.
        if (m.smoothKnown && m.paramsKnown && (f.smoothed != 0) != m.storedSmoothed)
            differ += " smoothing history " + std::to_string(f.smoothed);
        std::set<std::string> marks;
        for (const auto& [lead, readable] : kMarks)
            if (NoteMarks::Has(f.note, lead)) marks.insert(lead);
        if (marks != m.marks) differ += " the marks of the note";
        if (m.paramsKnown && (m.technique == TechniqueId::Cv || m.technique == TechniqueId::Lsv) &&
            (int(f.segments) != m.segments || f.segFrom != m.segFrom || f.segTo != m.segTo))
            differ += " segments " + std::to_string(f.segFrom) + " to " + std::to_string(f.segTo) + " of " +
                      std::to_string(int(f.segments));
        // A plain LSV's power and E - log i choices are shown in forms of their own, whatever
        // form word the file holds beside them.
        int fileForm = f.displayForm;
        if (f.technique == TechniqueId::Lsv && !Disp::SecondChannel(back.m_data) &&
            !Disp::AuxSignalRecording(back.m_data) && !Disp::QcmFlag(back.m_data))
            fileForm = f.dataChoice == 3 ? LsvForm::Power : f.dataChoice == 4 ? LsvForm::EAgainstLogCurrent : fileForm;
        if (Disp::DisplayForm(back.m_data) != fileForm || Disp::DataChoice(back.m_data) != f.dataChoice)
            differ += " the display form or data choice reopened as " + std::to_string(Disp::DisplayForm(back.m_data)) +
                      "/" + std::to_string(Disp::DataChoice(back.m_data)) + " where the file gives " +
                      std::to_string(fileForm) + "/" + std::to_string(f.dataChoice);
        if (!differ.empty()) Fail("Save As writes the model's data into the file's bytes", where + differ);
    } else if (PlainPlot(m.technique)) {
        // A listing keeps the values to its significant figures; a per-area listing holds
        // the values over the area. It lists a CV fit's constants but not the fitted current
        // stored beside the measured one: the data come back as measured.
        const bool fitted = m.technique == TechniqueId::Cv && Disp::FittedData(DataBlock(Doc()));
        const size_t measured = fitted ? m.storedY.size() / 2 : m.storedY.size();
        if (size_t(n) != measured)
            Fail("Save As then reopen", where + std::to_string(n) + " values for " +
                                            std::to_string(measured));
        float big = 0;
        for (float v : m.storedY) big = std::max(big, std::fabs(v));
        // The file's own rows: every measured point, per area exactly when its caption says so.
        const Walk::Listing file = ParseListing(FileText(path));
        if (file.rows.size() != measured)
            Fail("Save As then reopen", where + "the file holds " + std::to_string(file.rows.size()) +
                                            " rows for " + std::to_string(measured) + " values");
        const bool filePerArea = file.yCaption.find("cm") != std::string::npos;
        const double fileScale = filePerArea ? 1.0 / double(m.area) : 1.0;
        for (size_t i = 0; i < measured; ++i) {
            const double x = m.storedX[i], y = m.storedY[i] * fileScale;
            const auto& row = file.rows[i];
            const auto& half = file.halfDigit[i];
            if (std::fabs(row[0] - x) > half[0] + 1e-6 * std::fabs(x) ||
                std::fabs(row[1] - y) > half[1] + 1e-6 * std::fabs(y)) {
                std::ostringstream o;
                o << where << "row " << i << " reads " << row[0] << ", " << row[1] << " under \""
                  << file.yCaption << "\" for the value " << x << ", " << y << " (area " << m.area << ")";
                Fail("a file writes its values in the unit its caption names", o.str());
            }
        }
        for (const float scale : {1.0f, m.area > 0 ? 1 / m.area : 1.0f}) {
            bool same = true;
            for (long i = 0; i < n && same; ++i) {
                const float x = m.storedX[size_t(i)], y = m.storedY[size_t(i)] * scale;
                same = std::fabs(back.AcqX()[i] - x) <= 1e-3f * std::fabs(x) + 1e-6f &&
                       std::fabs(back.AcqY()[i] - y) <= 1e-3f * std::fabs(y) + 1e-5f * big * scale;
            }
            if (same) goto values_ok;
        }
        Fail("Save As then reopen", where + "the values differ beyond the listing's precision");
    values_ok:;
    }
    // The run's marks travel with the data, in every format.
    for (const auto& [lead, readable] : kMarks) {
        const bool want = m.marks.count(lead) > 0;
        if (NoteMarks::Has(back.m_strDataNote, lead) != want)
            Fail("Save As then reopen keeps the marks",
                 where + "\"" + readable + "\" " + (want ? "lost" : "appeared"));
        // On a line of its own: the same words inside the note are a user's text to a reader.
        if (format && want && FileText(path).find("\n" + std::string(readable) + "\r\n") == std::string::npos)
            Fail("Save As then reopen keeps the marks",
                 where + "the file does not say \"" + readable + "\" on a line of its own");
    }
    // The segments and those shown.
    if (m.paramsKnown && (m.technique == TechniqueId::Cv || m.technique == TechniqueId::Lsv) && format == 0) {
        const EcParamBlock& b = back.m_data;
        if (int(Disp::Segments(b)) != m.segments || Disp::FirstShownSegment(b) != m.segFrom ||
            Disp::LastShownSegment(b) != m.segTo)
            Fail("Save As then reopen keeps the segments",
                 where + "segments " + std::to_string(Disp::FirstShownSegment(b)) + " to " +
                     std::to_string(Disp::LastShownSegment(b)) + " of " + std::to_string(Disp::Segments(b)) +
                     " for " + std::to_string(m.segFrom) + " to " + std::to_string(m.segTo) + " of " +
                     std::to_string(m.segments));
    }
    if (m.paramsKnown) {
        RunParams want = m.dataParams, got = ParamsOf(back.m_data);
        // A listing holds the parameters its technique's listing lists (a Tafel's no
        // sensitivity, an OCPT's no quiet time, an impedance-potential run's no window): those
        // it does not list come back as defaults or as its reader derives them.
        static const std::pair<const char*, const char*> kListed[] = {
            {"Sensitivity", "Sensitivity"}, {"QuietTime", "Quiet Time"},
            {"SampleInterval", "Interval"}, {"ScanRate", "Scan Rate"}, {"PulseWidth", "Pulse Width"},
            {"HighE", "High E"},          {"LowE", "Low E"}};
        const std::string text = format ? FileText(path) : std::string();
        for (const auto& [name, caption] : kListed)
            if (format && text.find(caption) == std::string::npos)
                want.values.erase(name), got.values.erase(name);
        const std::string diff = Differences(want, got, format ? 1e-3 : 0);
        if (!diff.empty())
            Fail("a file holds the parameters of its data", where + diff);
    }
}

void World::Parameters(const Step& s) {
    if (!Offered(ID_SETUP_PARAMETERS)) return;
    struct Field {
        int id;
        const char* values[3];
    };
    static const Field kFields[] = {{137, {"0.05", "0.3", "2"}},  // Scan Rate
                                    {139, {"2", "0.5", "7"}},     // Quiet Time
                                    {138, {"0.005", "0.0005", "0.01"}}};  // Sample Interval
    const Field& f = kFields[s.a % 3];
    const char* value = f.values[s.b % 3];
    static_cast<WalkUi&>(*ui).any = [&](HeadlessDialogHost& h) {
        if (Usable(h, f.id)) h.SetText(f.id, value);
        // An opened file offers 0 sweep segments and a 0 sample interval, which the dialog
        // refuses: typed as the user must.
        for (const auto& [id, typed] : {std::pair{128, "2"}, std::pair{138, "0.001"}})
            if (id != f.id && Usable(h, id) && h.dialog().GetDlgItemText(id) == "0") h.SetText(id, typed);
        h.Press(IDOK);
        if (!h.Ended())
            for (const ControlDef& c : h.dialog().Controls())
                if (c.hasRange)
                    Trace("parameter " + std::to_string(c.id) + " " + c.label + " \"" +
                          h.dialog().GetDlgItemText(c.id) + "\" " + std::to_string(c.min) + ".." +
                          std::to_string(c.max));
    };
    Doc().Commands().Invoke(ID_SETUP_PARAMETERS);
    static_cast<WalkUi&>(*ui).any = {};
}

void World::Paint() {
    if (!m.hasData) return;
    // Every paint, whatever is shown: what only draws leaves the document as it was (checked
    // after the step). A window laid out for another technique lays itself out again first
    // and asks for the pass that draws, as the window system then gives it.
    if (view->NeedsRelayout(Doc()))
        PaintView(*view, Doc());
    const ViewPass pass = PaintView(*view, Doc());
    if (m_view2) CheckSecondWindow(pass);
    CheckDrawnIsListed();
    const std::string text = ListingText();
    // A segment is headed where it has a result to show, on the screen and in the listing.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find_last_not_of("\r ") + 1));
    for (const auto& [where, heading] : {std::pair{"the result panel", EmptyHeading(pass.texts, true)},
                                         std::pair{"the listing", EmptyHeading(lines, false)}})
        if (!heading.empty()) Fail("a segment heading heads results", std::string(where) + " heads \"" + heading + "\" over none");
    CheckFitShown(pass, ParseListing(text));
    // An overlay's listing lists every file the overlay draws beside the window's own (those
    // of the data's own plain kind, shown as stored), by name.
    const bool sweepByTime = (m.technique == TechniqueId::Cv || m.technique == TechniqueId::Lsv) && GraphPrefs().cvTimeDisplay;
    const bool plainOverlay = m.seriesMode == 1 && !text.empty() && Doc().m_nDisplayMode == 1 &&
                              PlainPlot(m.technique) && !m.unstoredShown && m.storedOrder == 0 && !sweepByTime &&
                              Disp::DataChoice(Doc().m_data) == 0 && Disp::DisplayForm(Doc().m_data) == kFirstForm;
    for (const std::string& file : plainOverlay ? m.seriesFiles : std::vector<std::string>{}) {
        const BinFile f = ReadBinFile(file);
        std::error_code ec;
        // A file saved showing another form of its data (a Cottrell plot over a frame of time) plots
        // other quantities than the frame: the legend says it is left out, and it is not drawn.
        if (!f.ok || f.technique != m.technique || (f.currentDensity != 0) != m.currentDensity ||
            (f.chainKnown && f.chainOrder != 0) || f.displayForm != kFirstForm || f.dataChoice != 0 ||
            fs::equivalent(file, Doc().GetPathName(), ec))
            continue;
        const std::string name = fs::path(file).filename().string();
        if (text.find(name) == std::string::npos)
            Fail("an overlay's listing lists every file it draws", name + " is overlaid and not listed");
    }
    CheckOverlayCurves(pass);
    CheckParallelPanels(pass);
}

void World::CheckParallelPanels(const ViewPass& pass) {
    // Parallel plots of plain data, unzoomed, nothing per area: each further file's panel is
    // scaled to that file alone, so its curve is the file's stored points under a map of their
    // own span onto the curve's span, axis by axis; every vertex lies within a pixel of one of
    // them. A panel drawing another file, another column or its points moved fails.
    CEcDoc& d = Doc();
    if (m.seriesMode != 2 || d.m_nDisplayMode != 2 || m.seriesFiles.empty() || d.m_bZoomed) return;
    if (!PlainPlot(m.technique) || m.currentDensity) return;
    if ((m.technique == TechniqueId::Cv || m.technique == TechniqueId::Lsv) &&
        GraphPrefs().cvTimeDisplay)
        return;
    if (pass.panels.size() != m.seriesFiles.size() + 1) return;
    for (size_t k = 0; k < m.seriesFiles.size(); ++k) {
        const ViewPass::Panel& panel = pass.panels[k + 1];
        if (panel.curve.size() < 3) continue;
        const BinFile f = ReadBinFile(m.seriesFiles[k]);
        // The whole file shown: its own first form, every segment, stored values as they are.
        if (!f.ok || f.technique != m.technique || f.currentDensity || (f.chainKnown && f.chainOrder != 0) ||
            f.displayForm != kFirstForm || f.dataChoice != 0 || f.segFrom > 1 ||
            (f.segTo != 0 && f.segTo < int(f.segments)))
            continue;
        const size_t n = std::min({f.x.size(), f.y.size(), size_t(std::max(f.pointCount, 0))});
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (size_t i = 0; i < n; ++i)
            if (std::isfinite(f.x[i]) && std::isfinite(f.y[i]))
                x0 = std::min(x0, double(f.x[i])), x1 = std::max(x1, double(f.x[i])),
                y0 = std::min(y0, double(f.y[i])), y1 = std::max(y1, double(f.y[i]));
        long u0 = LONG_MAX, u1 = LONG_MIN, v0 = LONG_MAX, v1 = LONG_MIN;
        for (const POINT& v : panel.curve)
            u0 = std::min<long>(u0, v.x), u1 = std::max<long>(u1, v.x), v0 = std::min<long>(v0, v.y), v1 = std::max<long>(v1, v.y);
        if (!(x1 > x0) || !(y1 > y0) || u1 - u0 < 50 || v1 - v0 < 50) continue;
        // Either way each axis may run: the way that fits is the panel's.
        double worst = 1e300;
        POINT worstAt{0, 0};
        for (int way = 0; way < 4 && worst > 1.5; ++way) {
            const bool flipX = way & 1, flipY = way & 2;
            auto px = [&](double x) { const double t = (x - x0) / (x1 - x0); return (u0 + (flipX ? 1 - t : t) * (u1 - u0)) * 0.09; };
            auto py = [&](double y) { const double t = (y - y0) / (y1 - y0); return (v0 + (flipY ? 1 - t : t) * (v1 - v0)) * 0.065; };
            std::map<std::pair<long, long>, std::vector<size_t>> near;
            for (size_t i = 0; i < n; ++i)
                if (std::isfinite(f.x[i]) && std::isfinite(f.y[i]))
                    near[{long(std::floor(px(f.x[i]))), long(std::floor(py(f.y[i])))}].push_back(i);
            double here = 0;
            POINT at{0, 0};
            for (const POINT& v : panel.curve) {
                const double vx = v.x * 0.09, vy = v.y * 0.065;
                double best = 1e300;
                for (long ix = long(std::floor(vx)) - 2; ix <= long(std::floor(vx)) + 2; ++ix)
                    for (long iy = long(std::floor(vy)) - 2; iy <= long(std::floor(vy)) + 2; ++iy)
                        if (const auto it = near.find({ix, iy}); it != near.end())
                            for (size_t i : it->second) best = std::min(best, std::hypot(px(f.x[i]) - vx, py(f.y[i]) - vy));
                if (best > here) here = best, at = v;
            }
            if (here < worst) worst = here, worstAt = at;
        }
        if (worst > 1.5) {
            std::ostringstream o;
            o << "a vertex of parallel panel " << k + 2 << " (" << m.seriesFiles[k] << ") at (" << worstAt.x << ", "
              << worstAt.y << ") is " << worst << " pixels from every stored point of its file mapped onto the panel's curve ("
              << n << " points, " << panel.curve.size() << " vertices)";
            Fail("drawn is listed panel by panel in parallel plots", o.str());
        }
    }
}

void World::CheckOverlayCurves(const ViewPass& pass) {
    // An overlay of data files of one plain technique, unzoomed, nothing per area: the curve
    // of file k (colour k, the document's own data colour 0) has its inner vertices within a
    // pixel of that file's stored points, read from its bytes by the walker.
    CEcDoc& d = Doc();
    if (m.seriesMode != 1 || d.m_nDisplayMode != 1 || m.seriesFiles.empty() || d.m_bZoomed) return;
    if (!PlainPlot(m.technique) || m.currentDensity || m.unstoredShown || m.storedOrder != 0) return;
    if (pass.frame.right <= pass.frame.left || pass.frame.bottom <= pass.frame.top) return;
    if ((m.technique == TechniqueId::Cv || m.technique == TechniqueId::Lsv) &&
        GraphPrefs().cvTimeDisplay)
        return;
    if (Disp::DataChoice(d.m_data) != 0 || Disp::DisplayForm(d.m_data) != kFirstForm) return;
    const double ex = (pass.xMax - pass.xMin) / (pass.frame.right - pass.frame.left);
    const double ey = (pass.yMax - pass.yMin) / (pass.frame.bottom - pass.frame.top);
    if (!(ex > 0) || !(ey > 0)) return;
    for (size_t k = 0; k < m.seriesFiles.size() && k + 1 < pass.joined.size(); ++k) {
        const BinFile f = ReadBinFile(m.seriesFiles[k]);
        Trace("overlay file " + m.seriesFiles[k] + ": " + std::to_string(pass.joined[k + 1].size()) + " vertices, per area " +
              std::to_string(f.currentDensity) + ", flags " + std::to_string(f.flags));
        if (!f.ok || f.technique != m.technique || !(f.flags & 1u) || (f.chainKnown && f.chainOrder != 0)) continue;
        const size_t n = std::min(f.x.size(), f.y.size());
        // A file saved per area is drawn in its own unit or in the frame's: its stored values
        // over its area, or as they are. The scale that fits is the one drawn.
        std::vector<double> scales = {1.0};
        if (f.currentDensity && f.area > 0 && std::isfinite(f.area) && CurrentY(m.technique))
            scales.push_back(1.0 / double(f.area));
        double worst = 1e300, drawnScale = 1;
        POINT worstAt{0, 0};
        for (const double scale : scales) {
            std::map<std::pair<long, long>, std::vector<size_t>> near;
            auto px = [&](double x) { return (pass.revX ? pass.frame.right - (x - pass.xMin) / ex : pass.frame.left + (x - pass.xMin) / ex) * 0.09; };
            auto py = [&](double y) { y *= scale; return (pass.revY ? pass.frame.bottom - (y - pass.yMin) / ey : pass.frame.top + (y - pass.yMin) / ey) * 0.065; };
            for (size_t i = 0; i < n; ++i)
                if (std::isfinite(f.x[i]) && std::isfinite(f.y[i]))
                    near[{long(std::floor(px(f.x[i]))), long(std::floor(py(f.y[i])))}].push_back(i);
            double here = 0;
            POINT at{0, 0};
            for (const POINT& v : pass.joined[k + 1]) {
                const double vx = v.x * 0.09, vy = v.y * 0.065;
                double best = 1e300;
                for (long ix = long(std::floor(vx)) - 2; ix <= long(std::floor(vx)) + 2; ++ix)
                    for (long iy = long(std::floor(vy)) - 2; iy <= long(std::floor(vy)) + 2; ++iy) {
                        const auto it = near.find({ix, iy});
                        if (it == near.end()) continue;
                        for (size_t i : it->second) best = std::min(best, std::hypot(px(f.x[i]) - vx, py(f.y[i]) - vy));
                    }
                if (best > here) here = best, at = v;
            }
            if (here < worst) worst = here, worstAt = at, drawnScale = scale;
        }
        // Unfrozen, the overlay's range takes in every file it draws, not the window's own
        // data's alone: a further file's points lie inside the frame (within a pixel).
        if (!Disp::XFreeze(d.m_data) && !Disp::YFreeze(d.m_data))
            for (size_t i = 0; i < n; ++i) {
                const double x = f.x[i], y = f.y[i] * drawnScale;
                if (!std::isfinite(x) || !std::isfinite(y)) continue;
                if (x < std::min(pass.xMin, pass.xMax) - ex || x > std::max(pass.xMin, pass.xMax) + ex ||
                    y < std::min(pass.yMin, pass.yMax) - ey || y > std::max(pass.yMin, pass.yMax) + ey) {
                    std::ostringstream o;
                    o << "point " << i << " (" << x << ", " << y << ") of the overlay's curve " << k + 1 << " ("
                      << m.seriesFiles[k] << ") lies outside the frame's " << pass.xMin << " to " << pass.xMax
                      << " by " << pass.yMin << " to " << pass.yMax;
                    Fail("an overlay's range takes in every file it draws", o.str());
                    break;
                }
            }
        if (worst > 1) {
            std::ostringstream o;
            o << "a vertex of the overlay's curve " << k + 1 << " (" << m.seriesFiles[k] << ") at ("
              << pass.xMin + (pass.revX ? pass.frame.right - worstAt.x : worstAt.x - pass.frame.left) * ex << ", "
              << pass.yMin + (pass.revY ? pass.frame.bottom - worstAt.y : worstAt.y - pass.frame.top) * ey << ") is "
              << worst << " pixels from every stored point of its file";
            Fail("drawn is listed curve by curve in an overlay", o.str());
        }
    }
}

// ---- invariants -----------------------------------------------------------------------------

void World::CheckAfter(const Step& s, const DocDigest& before) {
    // What only draws, lists or reads leaves the document as it was.
    if (s.op == Op::Paint || s.op == Op::Listing || (s.op == Op::Cursor && s.c % 3 != 1) ||
        (s.op == Op::Window && s.a % 3 == 0)) {
        const std::string diff = before.Differences(DocDigest::Of(Doc()));
        if (!diff.empty()) Fail("a paint or listing leaves the document unchanged", diff);
    }
    if (!m.hasData) return;
    CheckStored();
    CheckDataParams();
    CheckSegmentRange();
}

void World::CheckSegmentRange() {
    // Only the user chooses which segments of a sweep are shown.
    const EcParamBlock& d = DataBlock(Doc());
    if (!m.paramsKnown || (d.TechniqueId != TechniqueId::Cv && d.TechniqueId != TechniqueId::Lsv))
        return;
    const int from = Disp::FirstShownSegment(d), to = Disp::LastShownSegment(d);
    if (from != m.segFrom || to != m.segTo)
        Fail("the segments shown are the ones chosen",
             "segments " + std::to_string(m.segFrom) + " to " + std::to_string(m.segTo) +
                 " were chosen and " + std::to_string(from) + " to " + std::to_string(to) + " are shown");
}

void World::CheckStored() {
    const CEcDoc& d = Doc();
    const size_t n = m.storedY.size();
    if (size_t(std::max(0, d.m_nCapacity)) < n || !d.AcqX() || !d.AcqY())
        Fail("the stored data stay", "the arrays are gone");
    if (std::memcmp(d.AcqX(), m.storedX.data(), n * 4) || std::memcmp(d.AcqY(), m.storedY.data(), n * 4))
        Fail("the stored data stay", "stored values changed by a command that does not store");
}

void World::CheckDataParams() {
    if (!m.paramsKnown) return;
    const std::string diff = Differences(m.dataParams, ParamsOf(DataBlock(Doc())), 0);
    if (!diff.empty()) Fail("the data keep the parameters of their run", diff);
}

void World::CheckDrawnIsListed() {
    CEcDoc& d = Doc();
    const std::string text = ListingText();
    if (text.empty()) return;
    const Walk::Listing listing = ParseListing(text);
    CheckTitles();
    if (!PlainShown(d) || m.unstoredShown || listing.rows.empty()) return;
    const ViewPass pass = PaintView(*view, d);
    if (pass.frame.right <= pass.frame.left || pass.frame.bottom <= pass.frame.top) return;
    const double ex = (pass.xMax - pass.xMin) / (pass.frame.right - pass.frame.left);
    const double ey = (pass.yMax - pass.yMin) / (pass.frame.bottom - pass.frame.top);
    if (!(ex > 0) || !(ey > 0)) return;
    // In device pixels of the window the view drew for.
    const double kx = pass.pixelX, ky = pass.pixelY;
    for (const POINT& v : pass.curve) {
        const double xv = pass.xMin + (pass.revX ? pass.frame.right - v.x : v.x - pass.frame.left) * ex;
        const double yv = pass.yMin + (pass.revY ? pass.frame.bottom - v.y : v.y - pass.frame.top) * ey;
        double best = 1e300;
        for (size_t k = 0; k < listing.rows.size(); ++k) {
            const auto& r = listing.rows[k];
            const auto& h = listing.halfDigit[k];
            const double dx = std::max(0.0, std::fabs(r[0] - xv) - h[0]);
            const double dy = std::max(0.0, std::fabs(r[1] - yv) - h[1]);
            best = std::min(best, std::hypot(dx / ex * kx, dy / ey * ky));
        }
        if (best > 1) {
            std::ostringstream o;
            o << "the drawn point (" << xv << ", " << yv << ") is " << best
              << " pixels from every listed point (" << listing.rows.size() << " rows listed, "
              << d.m_data.PointCount << " points, shown " << Disp::FirstShownPoint(d.m_data) << " to "
              << Disp::ShownEnd(d.m_data) << ")";
            Fail("what is drawn is what is listed", o.str());
        }
    }
    // And the other way: every listed row that falls inside the frame has its vertex drawn
    // within a pixel (a point drawn in another unit leaves its row without one, even when
    // its own vertex is cut off at the frame's edge).
    std::map<std::pair<long, long>, std::vector<POINT>> near;
    const auto cell = [](double px, double py) { return std::pair<long, long>{long(std::floor(px)), long(std::floor(py))}; };
    for (const POINT& v : pass.curve) near[cell(v.x * kx, v.y * ky)].push_back(v);
    // The rows of the shown points: the listing lists those, or every stored point.
    const long first = Disp::FirstShownPoint(d.m_data), end = Disp::ShownEnd(d.m_data);
    size_t from = 0, to = listing.rows.size();
    if (long(to) != end - first) {
        if (first < 0 || end > long(to) || long(to) != long(m.storedY.size())) return;
        from = size_t(first), to = size_t(end);
    }
    // The drawer leaves out a segment with an end off the plot: a row none of whose neighbours
    // lies surely inside the axis ranges has no line drawn to it.
    const auto inside = [&](size_t k) {
        const auto& r = listing.rows[k];
        const auto& h = listing.halfDigit[k];
        return r[0] - h[0] >= pass.xMin && r[0] + h[0] <= pass.xMax && r[1] - h[1] >= pass.yMin &&
               r[1] + h[1] <= pass.yMax;
    };
    for (size_t k = from; k < to; ++k) {
        if (!(k > from && inside(k - 1)) && !(k + 1 < to && inside(k + 1))) continue;
        const auto& r = listing.rows[k];
        const auto& h = listing.halfDigit[k];
        const double lx = pass.revX ? pass.frame.right - (r[0] - pass.xMin) / ex : pass.frame.left + (r[0] - pass.xMin) / ex;
        const double ly = pass.revY ? pass.frame.bottom - (r[1] - pass.yMin) / ey : pass.frame.top + (r[1] - pass.yMin) / ey;
        const double hx = h[0] / ex * kx, hy = h[1] / ey * ky;  // half a digit, in pixels
        // Well inside the frame, beyond the rows' own rounding.
        if ((lx - pass.frame.left) * kx < 2 + hx || (pass.frame.right - lx) * kx < 2 + hx ||
            (ly - pass.frame.top) * ky < 2 + hy || (pass.frame.bottom - ly) * ky < 2 + hy)
            continue;
        const auto [cx, cy] = cell(lx * kx, ly * ky);
        const long rx = 2 + long(hx), ry = 2 + long(hy);
        double best = 1e300;
        for (long ix = cx - rx; ix <= cx + rx && best > 1; ++ix)
            for (long iy = cy - ry; iy <= cy + ry && best > 1; ++iy) {
                const auto it = near.find({ix, iy});
                if (it == near.end()) continue;
                for (const POINT& v : it->second) {
                    const double dx = std::max(0.0, std::fabs(v.x - lx) * kx - hx);
                    const double dy = std::max(0.0, std::fabs(v.y - ly) * ky - hy);
                    best = std::min(best, std::hypot(dx, dy));
                }
            }
        // A curve drawn as the device shows it keeps, of each pixel column, its first, lowest,
        // highest and last point: a point between them lies on the line drawn, not at a vertex.
        if (best > 1)
            for (const std::vector<POINT>& line : pass.curveLines)
                for (size_t j = 1; j < line.size() && best > 1; ++j) {
                    const double ax = line[j - 1].x * kx, ay = line[j - 1].y * ky;
                    const double bx = line[j].x * kx - ax, by = line[j].y * ky - ay;
                    const double qx = lx * kx - ax, qy = ly * ky - ay;
                    const double t = std::clamp((qx * bx + qy * by) / std::max(bx * bx + by * by, 1e-12), 0.0, 1.0);
                    const double dx = std::max(0.0, std::fabs(qx - t * bx) - hx);
                    const double dy = std::max(0.0, std::fabs(qy - t * by) - hy);
                    best = std::min(best, std::hypot(dx, dy));
                }
        if (best > 1) {
            std::ostringstream o;
            o << "the listed row " << k << " (" << r[0] << ", " << r[1] << ") of " << listing.rows.size()
              <<  " has no drawn line within a pixel (" << pass.curve.size() << " drawn, nearest " << best
              << " px; shown " << first << " to " << end << ")";
            Fail("what is listed is drawn", o.str());
        }
    }
}

void World::CheckTitles() {
    const std::string text = m_lastListing = ListingText();
    const Walk::Listing listing = ParseListing(text);
    if (listing.yCaption.empty()) return;
    // Per area exactly when Current Density is on and the data have a usable area.
    if (CurrentY(m.technique) && m.orderKnown && !m.unstoredShown) {
        const bool want = m.currentDensity && m.area > 0 && std::isfinite(m.area);
        const bool perArea = listing.yCaption.find("cm") != std::string::npos;
        if (perArea != want)
            Fail("per area exactly when Current Density is on",
                 "the listing's Y is \"" + listing.yCaption + "\" with Current Density " +
                     (m.currentDensity ? "on" : "off") + " and area " + std::to_string(m.area));
    }
    // A chain of processing is named by its net order: two orders never share the quantity's
    // name, nor its unit (each compared apart: a wrong ordinal over the right unit, or the
    // right name over a unit of another order).
    if (!m.orderKnown || m.unstoredShown) return;
    const std::string name = QuantityOfCaption(listing.yCaption), unit = UnitOfCaption(listing.yCaption);
    for (const auto& [order, title] : m.titleOfOrder) {
        if (order == m.storedOrder) continue;
        const char* same = QuantityOfCaption(title) == name ? "quantity"
                           : UnitOfCaption(title) == unit   ? "unit"
                                                            : nullptr;
        if (same)
            Fail("a chain of processing is titled by what it made",
                 "net half-order " + std::to_string(m.storedOrder) + " is titled \"" +
                     listing.yCaption + "\", the " + same + " of half-order " + std::to_string(order) +
                     " (\"" + title + "\")");
    }
    // Pure derivatives name their order.
    if (m.storedOrder < 0 && m.storedOrder % 2 == 0 && m.derivativesOnly) {
        static const char* const kOrdinal[] = {"", "", "2nd", "3rd", "4th", "5th"};
        const int n = -m.storedOrder / 2;
        if (n >= 2 && n <= 5 && name.find(kOrdinal[n]) == std::string::npos)
            Fail("a chain of processing is titled by what it made",
                 "derivative of order " + std::to_string(n) + " titled \"" + listing.yCaption + "\"");
    }
    m.titleOfOrder[m.storedOrder] = listing.yCaption;
}

}  // namespace Walk
