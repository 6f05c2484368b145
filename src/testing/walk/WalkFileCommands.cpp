// The walker's commands on files and runs beyond Open, Save As and Run: New Overlay and
// Parallel Plots, Convert to Text, Setup/Technique without a run, and Repetitive Runs with a
// Stop.
#include <filesystem>

#include "app/AppIds.h"
#include "testing/walk/WalkSupport.h"

using namespace AppIds;
namespace fs = std::filesystem;

namespace Walk {

namespace {
constexpr int kTechniqueList = 1120;  // Setup/Technique's list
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
    // An empty document takes the first file as its data; so does one whose technique was
    // changed, which no longer stands for the data it shows.
    if ((!m.hasData || !m.paramsKnown) && Doc().m_data.PointCount > 0) TakeModelFromData();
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
    walkUi.any = [&](HeadlessDialogHost& h) {
        if (Usable(h, kTechniqueList)) {
            const size_t rows = h.dialog().Ctl(kTechniqueList).items.size();
            if (rows) h.Select(kTechniqueList, int(size_t(s.a) % rows));
        }
        h.Press(IDOK);
    };
    // The parameters of the technique chosen, as they are offered.
    walkUi.then.push_back([](HeadlessDialogHost& h) { h.Press(IDOK); });
    const int before = Doc().m_setup.TechniqueId;
    Doc().Commands().Invoke(ID_SETUP_TECHNIQUE);
    walkUi.Forget();
    DrainPostedCalls();
    // A changed technique starts from its defaults, and they refresh the data set's
    // potentials and ranges too; what the data hold from here on is the program's, until
    // the next open or run.
    if (Doc().m_setup.TechniqueId != before) m.paramsKnown = false;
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
