#pragma once
// What the walker drives: the documents of the whole program with a view on an off-screen
// surface, the scripted dialogs and the software instrument served in process on the virtual
// clock; and the walker's own model of what the user has open, kept from the commands given,
// never read back from the program. Apply() gives one step and checks every invariant after
// it; a broken invariant throws WalkFailure naming it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/run/DocOnInstrument.h"
#include "testing/walk/WalkCellCv.h"
#include "testing/walk/WalkListing.h"
#include "testing/walk/WalkStep.h"

class CCvFitEngine;
class CImpCircuit;

namespace Walk {

struct WalkFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The corpus: run files of the offered techniques with their areas, in bin, CSV and text.
struct CorpusFile {
    std::string path;
    int technique = 0;
    float area = 0;
};
const std::vector<CorpusFile>& Corpus();

// The run parameters a file must carry from the data it holds.
struct RunParams {
    std::map<std::string, double> values;
    bool operator==(const RunParams& o) const { return values == o.values; }
};

// What the walker knows of the open document, from the commands it gave.
struct Model {
    bool hasData = false;
    int technique = -1;
    float area = 0;            // the area the data carry or the user typed
    bool currentDensity = false;
    RunParams dataParams;      // the parameters of the run or file the data came from
    bool paramsKnown = true;   // false once a technique change refreshed them from defaults
    int segFrom = 0, segTo = 0;  // the segments shown, as the open, run or Graph Options set them
    int segments = 0;            // the segments the data hold
    std::vector<float> storedX, storedY;  // the stored values, bit for bit
    // Half-orders of the processing shown: a derivative -2, an integral +2, a semi-derivative
    // -1, a semi-integral +1; known only while the walker can follow it.
    bool orderKnown = true;
    bool derivativesOnly = true;  // the stored processing is derivatives alone
    int storedOrder = 0, shownOrder = 0;
    bool unstoredShown = false;  // a result shown that the stored data do not hold
    std::map<int, std::string> titleOfOrder;  // Y titles seen for each net order, this document
    // A CV fit made over the stored data of net half-order fitOrder (-99: none made);
    // fitTracked while the walker can follow the stored data's order from the fit on.
    int fitOrder = -99;
    bool fitTracked = false;
    std::set<std::string> marks;  // the leads of the run's marks the data carry
    // Whether the stored values were smoothed, known from an opened file's bytes and the
    // smoothing given with Override since; not known after a run or a menu command.
    bool smoothKnown = false, storedSmoothed = false;
    // The files New Overlay (1) or Parallel Plots (2) took beside the data, as the user chose them.
    int seriesMode = 0;
    std::vector<std::string> seriesFiles;
};

// A document the user has open, with what the walker knows of it.
struct OpenDocument {
    CEcDoc* doc = nullptr;
    Model model;
};

class World : public DocOnInstrument {
public:
    World();
    ~World() override;
    void TestBody() override {}
    void Begin();
    void End();
    // File > Close of the active window, as the end of every sequence gives it.
    void CheckCloses();
    // Gives the step (a command the program greys is skipped) and checks the invariants.
    void Apply(const Step& step);
    // Steps given (not skipped) so far; used by the long walk's count.
    int Given() const { return m_given; }

private:
    CEcDoc& Doc() { return *doc; }
    void NewDocument();
    bool Offered(int id);
    // Commands.
    void Open(const Step& s);
    // File > Open of `path` in a new document; false when the program refused it with a word.
    bool OpenFile(const std::string& path);
    // A new document set up for a short CV or CA; the points it plans.
    int SetUpRun(const Step& s, bool cv);
    void RunTechnique(const Step& s, bool cv);
    // Gives `command` and pumps until the events run dry, pressing Stop once the instrument
    // has taken `stopAt` samples (never when 0); true when Stop was pressed.
    bool InvokeStoppingAt(int command, size_t stopAt);
    void Process(const Step& s);
    void PresentData();
    void GraphOptions(const Step& s);
    void Zoom(const Step& s);
    void Cursor(const Step& s);
    // Data Point Modifying: a point pressed and dragged with Override.
    void ModifyPoint(const Step& s);
    void Listing();
    void SaveAs(const Step& s);
    void Parameters(const Step& s);
    void Paint();
    void DisplayForm(const Step& s);
    void Series(const Step& s);
    void ConvertText();
    void Technique(const Step& s);
    void CvSimulate();
    void CvFit(const Step& s);
    // A CV the instrument's cell made, with what it was given, saved as a data file and opened.
    bool OpenCellCv(const CellCvRun& run, const CellCvValues& truth, double noise, uint64_t seed);
    void CircuitFit(const Step& s);
    void Window(const Step& s);
    void Repetitive(const Step& s);
    void Macro(const Step& s);
    void TimeDisplay();
    void Sweep(const Step& s);
    void FaultRun(const Step& s);
    void Menu(const Step& s);
    void RunOther(const Step& s);
    void HeldBox(const Step& s);
    // Opens the box (or menu) HeldBox armed once the run has taken its readings, and holds it.
    void HoldIfDue();
    // After a run that a box held: the instrument's stop and its last reading by the planned
    // end (`plannedS` from the run's first reading), on its own record.
    void CheckHeldRun(double plannedS, const std::string& what);
    // The main window's part in the commands the document sent it.
    void ServeFrameCommands();
    // The document `k` of those open becomes the active one, shown in the view.
    void Activate(size_t k);
    // Runs the event loop until `done` or the step budget is spent; false when spent.
    bool PumpUntil(const std::function<bool()>& done, int budget);
    // The model taken from the data the document now holds (after an open or a run).
    void TakeModelFromData();
    // The model taken from a data file's own bytes (after an Open of a .bin file).
    void TakeModelFromFile(const std::string& path);
    // The stored values as the document now holds them (after processing with Override, a fit).
    void TakeStored();
    // Graph Options' OK: the plot derived again from the stored values.
    // What Graph Options' OK shows: `drawnBy` holds the settings a special mode draws by
    // (segments, data choice, Current Density, area) before the dialog.
    struct DrawnBy {
        int segFrom, segTo, choice, perArea;
        float area;
        bool operator==(const DrawnBy&) const = default;
    };
    DrawnBy DrawnByNow() const;
    void ShownDerivedAgain(const DrawnBy& before);
    // Invariants.
    void CheckAfter(const Step& s, const struct DocDigest& before);
    void CheckStored();
    void CheckDataParams();
    void CheckSegmentRange();
    void CheckDrawnIsListed();
    void CheckTitles();
    void CheckCursor(bool locked, const Walk::Listing& listing, const std::string& readout,
                     double x, double y, POINT at, long row, long shown, long first);
    void CheckFitShown(const ViewPass& pass, const Walk::Listing& listing);
    // In an overlay, each further file's curve is drawn at its own stored values.
    void CheckOverlayCurves(const ViewPass& pass);
    // A circuit fit's end against the walker's own multi-start search of the same data;
    // `before` the values it started from, five an element from element 3 on.
    void CheckCircuitFitMinimum(CImpCircuit& c, const std::vector<float>& before);
    void CheckCvFitMinimum(CCvFitEngine& fit);
    // A fit of the cell's CV against what the cell was given and the walker's own least-squares
    // minimum over the cell's physics.
    void CheckCvFitOfCell(const CellCvRun& run, const CellCvValues& truth, double noise);
    void CheckParallelPanels(const ViewPass& pass);
    void CheckSecondWindow(const ViewPass& first);
    // The run's stored data against its plan and the instrument's readings from `start` on.
    void CheckRunIsLogged(size_t start, size_t planned, const std::string& what);
    void CheckCvPhysics(double rate, double step, const std::string& what);
    // Reopens `path` in a fresh document: the model's data, technique and run parameters.
    void CheckReopened(const std::string& path, int format, const std::string& how);
    // A line of the step's trace (QEL_WALK_TRACE set).
    static void Trace(const std::string& line);
    [[noreturn]] void Fail(const std::string& invariant, const std::string& detail);

    std::string ListingText();
    Model m;
    std::vector<OpenDocument> m_open;  // the active one's model is `m`
    size_t m_active = 0;
    // A second window of the active document (Window/New Window), painted beside the first.
    std::unique_ptr<OffscreenViewSurface> m_surface2;
    std::unique_ptr<CEcView> m_view2;
    // A box or menu to hold open during the next run, armed by HeldBox; `opened` once it was.
    struct HeldPlan {
        bool armed = false, opened = false, menu = false;
        uint32_t ms = 0;
        size_t after = 0;  // readings of the run before it opens
    } m_held;
    size_t m_runStart = 0;  // the instrument's readings before the run began
    int m_given = 0;
    std::string m_lastListing;
    int m_saves = 0;
};

}  // namespace Walk
