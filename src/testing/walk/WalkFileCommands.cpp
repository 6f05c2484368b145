// The walker's commands on files and runs beyond Open, Save As and Run: New Overlay and
// Parallel Plots, Convert to Text, Setup/Technique without a run, Repetitive Runs with a Stop,
// and a macro's parameter lines.
#include <filesystem>

#include "app/AppIds.h"
#include "macro/MacroTexts.h"
#include "testing/walk/KnownFaults.h"
#include "testing/walk/WalkSupport.h"

using namespace AppIds;
namespace fs = std::filesystem;

namespace Walk {

namespace {
constexpr int kTechniqueList = 1120;  // Setup/Technique's list

// Parameter lines for the next run, as a user types them into the macro editor.
const char* const kMacroLines[] = {"v: 0.05\nqt: 7\n", "el: -0.3\nsi: 0.005\n",
                                   "sens: 1e-5\npw: 0.1\n", "ei: 0.1\neh: 0.4\nv: 2\nqt: 0\n"};
}  // namespace

void World::Series(const Step& s) {
    const int id = s.a % 2 ? ID_GRAPHICS_PARALLELPLOTS : ID_GRAPHICS_OVERLAYPLOTS;
    if (!Offered(id)) return;
    // Further files of the document's technique from the corpus (any when it has none).
    std::vector<std::string> same, any;
    for (const CorpusFile& f : Corpus())
        if (fs::path(f.path).extension() == ".bin") {
            any.push_back(f.path);
            if (f.technique == m.technique) same.push_back(f.path);
        }
    const std::vector<std::string>& from = same.empty() ? any : same;
    if (from.empty()) return;
    FileAnswer answer{true, {}, 1};
    for (int k = 0; k <= s.b % 2; ++k) answer.paths.push_back(from[size_t(s.b + k) % from.size()]);
    static_cast<WalkUi&>(*ui).opens.push_back(answer);
    Doc().Commands().Invoke(id);
    DrainPostedCalls();
    // Files taken: the plot derives the document's display again from the stored values, as
    // Present Data does (a result shown without Override gives way).
    const bool taken = static_cast<WalkUi&>(*ui).opens.empty();
    if (taken && (Doc().m_nDisplayMode == 1 || Doc().m_nDisplayMode == 2)) {
        m.unstoredShown = false;
        m.shownOrder = m.storedOrder;
    }
    // An empty document takes the first file as its data; so does one whose technique was
    // changed, which no longer stands for the data it shows.
    if ((!m.hasData || !m.paramsKnown) && Doc().m_data.PointCount > 0) TakeModelFromData();
    if (taken && (Doc().m_nDisplayMode == 1 || Doc().m_nDisplayMode == 2)) {
        m.seriesMode = s.a % 2 ? 2 : 1;
        m.seriesFiles = answer.paths;
        // The window repaints with the files overlaid, as the window system has it do.
        // (A window laid out for another technique lays itself out again first.)
        if (m.seriesMode == 1) {
            if (view->NeedsRelayout(Doc()))
                PaintView(*view, Doc());
            CheckOverlayCurves(PaintView(*view, Doc()));
        }
    }
}

void World::ConvertText() {
    if (!m.hasData || !Offered(ID_FILE_SAVE_AS) || !Offered(ID_FILE_CONVERTTOTEXT)) return;
    // The data as a data file of their own, then that file converted beside it.
    const std::string stem = Home() + "/convert" + std::to_string(++m_saves);
    static_cast<WalkUi&>(*ui).saves.push_back(FileAnswer{true, {stem + ".bin"}, 1});
    Doc().Commands().Invoke(ID_FILE_SAVE_AS);
    if (!fs::exists(stem + ".bin")) Fail("Save As writes the file", stem + ".bin was not written");
    static_cast<WalkUi&>(*ui).opens.push_back(FileAnswer{true, {stem + ".bin"}, 1});
    Doc().Commands().Invoke(ID_FILE_CONVERTTOTEXT);
    DrainPostedCalls();
    if (!fs::exists(stem + ".txt"))
        Fail("Convert to Text writes the file", stem + ".txt was not written" +
                                                    (ui->boxes.empty() ? "" : ": " + ui->boxes.back().text));
    CheckReopened(stem + ".txt", 2, "converted to text");
}

void World::Technique(const Step& s) {
    if (!Offered(ID_SETUP_TECHNIQUE)) return;
    auto& walkUi = static_cast<WalkUi&>(*ui);
    bool asked = false;
    walkUi.any = [&](HeadlessDialogHost& h) {
        asked = true;
        if (Usable(h, kTechniqueList)) {
            const size_t rows = h.dialog().Ctl(kTechniqueList).items.size();
            if (rows) h.Select(kTechniqueList, int(size_t(s.a) % rows));
        }
        h.Press(IDOK);
    };
    // The parameters of the technique chosen, as they are offered.
    walkUi.then.push_back([](HeadlessDialogHost& h) { h.Press(IDOK); });
    const int before = Doc().m_setup.TechniqueId;
    const size_t boxes = ui->boxes.size();
    Doc().Commands().Invoke(ID_SETUP_TECHNIQUE);
    walkUi.Forget();
    DrainPostedCalls();
    // Offered, it shows its list or says why not.
    if (!asked && ui->boxes.size() == boxes)
        Fail("an offered command acts or says why", "Setup > Technique was offered and did nothing");
    // A changed technique starts from its defaults for the next run; data held stay what
    // they are, described by their own parameters (an empty window has none to keep).
    if (Doc().m_setup.TechniqueId != before && !m.hasData) m.paramsKnown = false;
}

void World::Macro(const Step& s) {
    if (!Offered(ID_CONTROL_MACROCOMMAND)) return;
    // Parameter lines for the next run, no run; then, on request, the macro saves the data.
    std::string text = kMacroLines[size_t(s.a) % std::size(kMacroLines)];
    // A macro saves into the data folder (where the last file was opened or saved, the home
    // folder before): a name no sequence of this walk has used.
    static int saved = 0;
    const std::string name = "walkmacro" + std::to_string(++saved);
    const bool save = s.b % 2 == 1 && m.hasData;
    if (save) text += "save: " + name + "\n";
    static_cast<WalkUi&>(*ui).any = [&](HeadlessDialogHost& h) {
        h.SetText(MacroIds::kEditor, text);
        h.Press(MacroIds::kRunMacro);
    };
    const size_t boxes = ui->boxes.size();
    Doc().Commands().Invoke(ID_CONTROL_MACROCOMMAND);
    PumpMessages();
    if (Doc().m_bRunning) Fail("run ends", "a macro of parameter lines left a run running");
    // The macro's save holds the parameters of the data, not the lines' values for the next run.
    const std::string path = Doc().m_strSavePath;
    if (!save) return;
    if (fs::path(path).filename() == name + ".bin" && fs::exists(path))
        CheckReopened(path, 0, "saved by a macro");
    else if (ui->boxes.size() == boxes)
        Fail("a macro's save writes the file", name + ".bin was not written and nothing said why");
}

void World::Repetitive(const Step& s) {
    SetUpRun(s, s.b % 2 == 0);
    if (!Offered(ID_CONTROL_REPETITIVERUNS)) return;
    const int count = 2 + s.a % 2;
    const std::string base = Home() + "/rep" + std::to_string(++m_saves) + "_";
    static_cast<WalkUi&>(*ui).any = [&](HeadlessDialogHost& h) {
        h.SetText(301, std::to_string(count));
        h.SetText(305, "0");
        h.SelectRadio(201, 0);  // no prompt between runs
        h.SetCheck(450, 0);
        h.SetCheck(452, 1);     // the report
        h.SetText(298, base);
        h.Press(1309);
    };
    const size_t start = cell->Samples().size();
    const size_t stopAt = s.c % 8 ? start + size_t(s.c % 8) * 60 : 0;
    const bool stopped = InvokeStoppingAt(ID_CONTROL_REPETITIVERUNS, stopAt);
    static_cast<WalkUi&>(*ui).Forget();
    if (Doc().m_bRunning || Doc().m_bBatchRun)
        Fail("run ends", "the repetitive runs still run after the event loop ran dry");
    if (stopped && fs::exists(base + std::to_string(count) + ".bin"))
        Fail("Stop ends the run", "Stop was pressed and the repetitive runs wrote all " +
                                      std::to_string(count) + " files");
    TakeModelFromData();
}

}  // namespace Walk
