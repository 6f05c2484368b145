// The walker's reach over every menu: any command the document's menus offer, its dialogs
// answered; Graph Options' CV Time Display with the results compared; and File > Close at
// the end of every sequence. Checked: an offered command acts (no "No data" refusal over data
// on screen), results do not depend on how they are shown, and Close closes or says why.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/AppIds.h"
#include "app/ChildFrame.h"
#include "app/Globals.h"
#include "catalogue/TechniqueId.h"
#include "testing/walk/KnownFaults.h"
#include "testing/walk/WalkDigest.h"
#include "testing/walk/WalkSupport.h"

using namespace AppIds;

namespace Walk {

namespace {

constexpr int kCvTimeDisplay = 1528;  // Graph Options' CV Time Display

// The menu commands the Menu step gives: every command of the document's menus but those the
// walker gives as steps of their own (Open, Save As, the runs, the macro, Graph Options,
// processing, the fits) and those that end the program or its windows, which the end of every
// sequence gives (docs/testing.md lists them).
bool GivenAsMenuStep(int id) {
    static const int kOwnSteps[] = {
        ID_FILE_OPEN_DATA,       ID_FILE_SAVE_AS,          ID_FILE_CLOSE,
        ID_APP_EXIT,             ID_WINDOW_NEW,            ID_FILE_SEND_MAIL,
        ID_FILE_UPDATEINSTRUMENTPROGRAM,                   ID_FILE_DELETE,
        ID_CONTROL_RUNEXPERIMENT, ID_CONTROL_REPETITIVERUNS, ID_CONTROL_MACROCOMMAND,
        ID_CONTROL_MULTIPLEXER,  ID_CONTROL_SECMPROBE,     ID_VIEW_PROBESTATUS,
        ID_GRAPHICS_GRAPHOPTIONS, ID_GRAPHICS_ZOOMIN,      ID_GRAPHICS_COPYTOCLIPBOARD,
        ID_GRAPHICS_TESTVTK,     ID_SIM_CVFITTING,         ID_SIM_CVSIMULATE,
        ID_SIM_MECHANISM,        ID_CONTROL_STOPRUN,       ID_CONTROL_PAUSERESUME,
        ID_SETUP_TECHNIQUE,      ID_SETUP_PARAMETERS};
    return std::find(std::begin(kOwnSteps), std::end(kOwnSteps), id) != std::end(kOwnSteps);
}

std::vector<int> MenuCommands() {
    std::vector<int> ids;
    for (const DocCommandInfo& c : kDocCommands) {
        const std::string path = c.menuPath;
        if (path.empty() || path.rfind("Circuit/", 0) == 0 || path.rfind("&Channel/", 0) == 0) continue;
        // The main window's own (Print, Print Preview, Close, Exit, New Window) are not the
        // document's to act on.
        if (c.hasHandler && !GivenAsMenuStep(c.id)) ids.push_back(c.id);
    }
    return ids;
}

// Commands whose work may already be done: offered, they may leave all as it was.
bool Idempotent(int id) {
    return id == ID_GRAPHICS_PRESENTDATAPLOT || id == ID_GRAPHICS_REPLOTOVERLAY || id == ID_GRAPHICS_REPLOTPARALLEL;
}

bool Refusal(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find("no data") != std::string::npos;
}

using Results = std::vector<std::pair<std::string, double>>;

// The numbers of the results a listing lists: "ip = -3.937e-05A" as ("ip", -3.937e-5).
Results ResultsOf(const std::string& listing) {
    Results out;
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        for (const char* name : {"ip = ", "Ap = ", "Ah = "}) {
            if (line.rfind(name, 0) != 0) continue;
            char* end = nullptr;
            const double v = std::strtod(line.c_str() + 5, &end);
            if (end != line.c_str() + 5) out.emplace_back(std::string(name, 2), v);
        }
    }
    return out;
}

// The result panel's lines of a paint, one a text drawn.
std::string PanelText(const ViewPass& pass) {
    std::string text;
    for (const std::string& t : pass.texts) text += t + "\n";
    return text;
}

// The first peak position written in volts ("Ep = 1.440V"), or "": on a time axis the panel
// names a time.
std::string PotentialWritten(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Ep = ", 0) == 0 && line.back() == 'V') return line;
    return "";
}

}  // namespace

void World::Menu(const Step& s) {
    m.smoothKnown = false;  // any command of the menus, a DataProc one among them
    static const std::vector<int> ids = MenuCommands();
    const int id = ids[size_t(s.a) % ids.size()];
    if (!Offered(id)) return;
    auto& walkUi = static_cast<WalkUi&>(*ui);
    const int answer = s.b % 2 ? IDCANCEL : IDOK;
    for (int k = 0; k < 4; ++k)
        walkUi.then.push_back([answer](HeadlessDialogHost& h) { h.Press(answer); });
    // A file asked for is a file of the corpus of the document's technique, or any.
    for (const CorpusFile& f : Corpus())
        if (f.technique == m.technique || walkUi.opens.empty()) {
            walkUi.opens.push_front(FileAnswer{true, {f.path}, 1});
            break;
        }
    walkUi.saves.push_back(FileAnswer{true, {Home() + "/menu" + std::to_string(++m_saves) + ".txt"}, 1});
    const size_t boxes = ui->boxes.size(), events = ui->events.size(), sent = frame.commands.size();
    const size_t frames = inst->Log().Size();
    const DocDigest before = DocDigest::Of(Doc());
    const bool dataShown = m.hasData && Doc().m_data.PointCount > 0;
    Trace("menu command " + std::to_string(id));
    Doc().Commands().Invoke(id);
    PumpUntil([&] { return !Doc().m_bRunning; }, 4000);
    if (Doc().m_bRunning) {
        Doc().Commands().Invoke(ID_CONTROL_STOPRUN);
        PumpMessages();
    }
    walkUi.Forget();
    // Offered, it acts: a dialog, a box, a change of the document, a command to the main
    // window or a word to the instrument.
    bool acted = frame.commands.size() > sent || inst->Log().Size() > frames ||
                 !DocDigest::Of(Doc()).Differences(before).empty();
    for (size_t k = events; k < ui->events.size() && !acted; ++k)
        acted = ui->events[k].rfind("beep", 0) != 0 && ui->events[k].rfind("cursor", 0) != 0;
    if (!acted && !Idempotent(id))
        Fail("an offered command acts or says why", "command " + std::to_string(id) + " was offered and did nothing");
    for (size_t k = boxes; k < ui->boxes.size(); ++k)
        if (dataShown && Refusal(ui->boxes[k].text))
            Fail("an offered command acts", "command " + std::to_string(id) + " was offered over data shown and said \"" +
                                                ui->boxes[k].text + "\"");
    // What it did to the stored values is the program's (a point removed, a baseline taken
    // off): the model follows what the document stores now, and what is shown is no longer
    // followed step by step.
    if (!m.hasData && Doc().m_data.PointCount > 0) TakeModelFromData();
    if (m.hasData) TakeStored();
    m.orderKnown = false;
    m.fitTracked = false;
}

void World::TimeDisplay() {
    // CV Time Display turned over: the results listed are the data's whatever the X axis.
    if (!m.hasData || !Offered(ID_GRAPHICS_GRAPHOPTIONS)) return;
    const Results before = ResultsOf(ListingText());
    const Results panelBefore = ResultsOf(PanelText(PaintView(*view, Doc())));
    // The panel searches the curve shown: a processed one kept out of the stored data gives
    // way to them on Graph Options' OK, and then its results are another curve's.
    const bool shownStoredBefore = !m.unstoredShown;
    bool ok = false;
    static_cast<WalkUi&>(*ui).any = [&](HeadlessDialogHost& h) {
        if (Usable(h, kCvTimeDisplay)) h.SetCheck(kCvTimeDisplay, h.dialog().Ctl(kCvTimeDisplay).check ? 0 : 1);
        h.Press(IDOK);
        ok = h.Ended() && h.Result() == IDOK;
    };
    const DrawnBy drawnBy = DrawnByNow();
    Doc().Commands().Invoke(ID_GRAPHICS_GRAPHOPTIONS);
    static_cast<WalkUi&>(*ui).Forget();
    if (!ok) return;
    m.area = AreaGraphOptionsKeeps(m.area);
    ShownDerivedAgain(drawnBy);
    if (m.technique == TechniqueId::Lsv) m.segFrom = m.segTo = 1;
    const std::string panel = PanelText(PaintView(*view, Doc()));
    // A sweep of the stored data drawn over an X axis titled in time (data a changed technique
    // left shown keep their potentials) has its peaks placed in time.
    const bool timeAxis = GraphPrefs().cvTimeDisplay && !m.unstoredShown &&
                          (m.technique == TechniqueId::Cv || m.technique == TechniqueId::Lsv) &&
                          panel.find("Time / sec\n") != std::string::npos;
    if (const std::string volts = PotentialWritten(panel); timeAxis && !volts.empty())
        Fail("results do not depend on how they are shown",
             "the result panel writes a peak position in volts over a time axis: " + volts);
    // The first result that differs between the two displays, or "".
    const auto differs = [](const Results& before, const Results& after, const char* where) -> std::string {
        if (after.size() != before.size()) return "";  // a peak found on one axis only: no pair to compare
        for (size_t k = 0; k < after.size(); ++k) {
            const double a = before[k].second, b = after[k].second;
            if (before[k].first == after[k].first && std::fabs(a - b) <= 2e-3 * std::fabs(a) + 1e-30) continue;
            std::ostringstream o;
            o << where << ": " << before[k].first << " = " << a << " with CV Time Display "
              << (GraphPrefs().cvTimeDisplay ? "off" : "on") << " and " << after[k].first << " = " << b << " with it "
              << (GraphPrefs().cvTimeDisplay ? "on" : "off");
            return o.str();
        }
        return "";
    };
    for (const std::string& detail : {differs(before, ResultsOf(ListingText()), "the listing"),
                                      shownStoredBefore && !m.unstoredShown
                                          ? differs(panelBefore, ResultsOf(panel), "the result panel")
                                          : std::string()})
        if (!detail.empty()) Fail("results do not depend on how they are shown", detail);
}

void World::CheckCloses() {
    // File > Close at the end of any sequence: the window closes, or the program says why
    // (a close that first leaves a mode closes at the second request).
    for (int attempt = 0; attempt < 3; ++attempt) {
        const size_t boxes = ui->boxes.size();
        CChildFrame frame;
        if (frame.OnClose(Doc().GetTitle())) return;
        if (ui->boxes.size() > boxes) return;
        DrainPostedCalls();
        ServeFrameCommands();
        PumpUntil([] { return false; }, 3);
    }
    Fail("File > Close closes or says why", "three requests to close the window did nothing and said nothing");
}

}  // namespace Walk
