#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/ActivityFlags.h"
#include "impsim/CircuitRecords.h"
#include "impsim/ImpSimTable.h"
#include "impsim/SimulationCache.h"
#include "platform/DrawContext.h"

namespace impsim {
// The network's point loops on AVX or AVX-512 (the widest the processor has; the default) or
// on the base instruction set, which give the same bits; returns whether a wide set is used.
// For tests.
bool UseWideVectors(bool wide);
bool WideVectorsInUse();
bool WidestVectorsInUse();  // AVX-512 among them
}  // namespace impsim

// The steps one reduction of the network took (which branches combined, in parallel or in
// series, in what order, and how the result was read), kept so the next evaluation of the same
// wiring replays them on its own values instead of searching for them again.
struct ReductionPlan {
    enum State : uint8_t { kNone, kReady };
    enum StepKind : uint8_t { kParallel, kSeries };
    enum Result : uint8_t { kOpenResult, kShorted, kSingle, kNodal };
    static constexpr int kMaxSteps = 64;
    uint8_t state = kNone;
    uint32_t generation = 0;  // changes whenever the plan is made or dropped
    int E = 0;
    uint8_t role[impsim::kMaxRecords]{};  // each element left out, a join or a branch
    int nb = 0;
    int element[impsim::kMaxRecords]{}, p[impsim::kMaxRecords]{}, q[impsim::kMaxRecords]{};
    uint8_t live[impsim::kMaxRecords]{};
    int steps = 0;
    uint8_t step[kMaxSteps][3]{};
    uint8_t result = kOpenResult;
    int a = 0, b = 0, only = -1;
    // The wiring the plan was made for: link counts and lists of elements 1..E, as the element
    // record holds them (left count, 20 left slots, right count, 20 right slots).
    int32_t wiring[impsim::kMaxRecords][42]{};
    void Add(int kind, int x, int y);
    template <class B>
    void Finish(int how, int a, int b, int single, const B* br);
};

// The document's equivalent circuit: two terminals and up to 17 user elements joined by up to
// 40 wires, its undo history, the simulation of its spectrum and the fit of its parameters to
// a measured spectrum. Every table is a fixed member, so editing, history, simulation and
// fitting never allocate.
class CImpCircuit {
public:
    CImpCircuit();
    ~CImpCircuit() = default;
    CImpCircuit(const CImpCircuit&) = delete;
    CImpCircuit& operator=(const CImpCircuit&) = delete;

    // ---- Circuit tables
    ImpElement m_elements[impsim::kMaxRecords];  // 0 unused, 1 and 2 terminals, 3..19 user
    int m_nElementCount = 2;                     // last record in use; 2 = terminals only
    ImpWire m_wires[impsim::kMaxWires + 1];      // 0 unused
    int m_nWireCount = 0;
    float m_fixedValues[impsim::kMaxRecords][5];  // value a fixed parameter is held at
    int m_shorted[impsim::kMaxRecords];           // 1 = the element's connectors are joined
    int m_nModel = 0;                             // 0 drawn or read, 1..10 a built-in model
    std::string m_modelTitles[21];
    std::string m_strFileName;                    // circuit file last read or written

    // ---- Editor state (set by the view and the editor's commands)
    int m_nPendingMode = 0;
    int m_nPendingKey = 0;        // scan code of the last editor key, 0 = none
    int m_nMoveDirection = 0;     // 0 none, 1 right, 2 left, 3 up, 4 down
    int m_nRearrangement = 0;     // layout variant 0, 1, 2
    int m_nSelectedElement = 0, m_nSelectedWire = 0, m_nSelectedRoutePoint = 0;
    int m_bFileChosen = 0;        // the last circuit-file dialog was confirmed
    int m_bEditRequest = 0, m_bButtonDown = 0, m_bButtonUp = 0, m_bDoubleClick = 0,
        m_bMouseMoved = 0;
    POINT m_ptButtonDown{}, m_ptButtonUp{}, m_ptDoubleClick{}, m_ptMouseMove{};
    POINT m_ptDrag[6]{};          // mouse move in circuit units, rubber-band end, grab offset,
                                  // previous and current drag position, spare
    int m_nGrabbed = 0, m_bDragging = 0, m_nSegmentDrag = 0, m_nSegmentDirection = 0;
    int m_nHoverRight = 0, m_nHoverLeft = 0, m_nStartRight = 0, m_nStartLeft = 0;
    int m_nEndRight = 0, m_nEndLeft = 0;
    int m_bLayoutSnapshot = 0;
    int m_bShowFitStatus = 0;

    // ---- Drawing state
    RECT m_rcWindow{};
    int m_bPrinting = 0;
    float m_fElementScale = 1.0f, m_fScaleX = 1.0f, m_fScaleY = 1.0f;
    int m_nCharWidth = 0, m_nLineHeight = 0;
    char m_text[70]{};

    // ---- Simulation settings and curves
    float m_fLowFreq = 0.01f, m_fHighFreq = 1000.0f;
    int m_nPointsPerDecade = 12;
    int m_bSettingsChosen = 0;
    float m_f[impsim::kCurveSize], m_zRe[impsim::kCurveSize], m_zIm[impsim::kCurveSize];
    int m_nPointCount = 0;
    int m_nMeasuredCount = 0;
    // The points the fit takes (PrepareFitData): how many, where each came from among the
    // measured ones, and how many it left out.
    int m_nFitCount = 0, m_nLeftOut = 0;
    int m_fitSource[impsim::kFitSize];
    int m_nResultCurve = 0;       // 1 a simulated spectrum waits, 2 a fitted curve
    // Takes a simulation's or fit's curve into the document that owns the editor, as soon as
    // the curve is made (set by that document's circuit commands).
    std::function<void()> m_onResult;
    int m_nFirstPoint = 0, m_nEndPoint = 0, m_nWindowCount = 0;
    float m_circuitRe = 0, m_circuitIm = 0;

    // ---- Fit storage
    float m_omega[impsim::kFitSize], m_sqrtOmega[impsim::kFitSize];
    float m_measRe[impsim::kFitSize], m_measIm[impsim::kFitSize];
    float m_simRe[impsim::kFitSize], m_simIm[impsim::kFitSize];
    float m_weight[impsim::kFitSize];
    float m_simplex[impsim::kMaxFree + 2][impsim::kMaxFree];
    float m_vertexError[impsim::kMaxFree + 1];
    int m_vertexOrder[impsim::kMaxFree + 1];
    float m_best[impsim::kMaxFree];
    float m_fTolerance = 1e-6f;
    float m_fError = 1e20f, m_fBestError = 1e20f;
    int m_nFreeTotal = 0;
    unsigned m_nStartTick = 0, m_nElapsedMs = 0;
    int m_nProgressY = impsim::kStatusY;
    long m_nSimulations = 0;      // SimulateAll calls since the last PrepareFitData
    // Evaluations a running fit reuses (made on its first fit, active only while one runs).
    std::unique_ptr<SimulationCache> m_cache;
    int m_bPoorFit = 0;           // the last fit ended far above the data's own scatter
    // The last fit's minimum was not confirmed: kUnsureOneStart, only one start reached it;
    // kUnsureAboveScatter, no start came near the data's scatter.
    int m_bUnsureFit = 0;
    enum { kUnsureOneStart = 1, kUnsureAboveScatter = 2 };
    const char* UnsureFitText() const;
    // Where the last fit's searches ended, before its least-squares descents: their simulations
    // (with the one their end takes), root-mean-square error and every element's values.
    struct SearchEnd {
        long simulations = 0;
        float rms = 0;
        float param[impsim::kMaxRecords][5] = {};
    };
    SearchEnd m_searchEnd;

    // ---- Undo history: level 0 the newest
    struct HistoryLevel {
        int elementCount = 2, wireCount = 0, model = 0;
        std::string fileName;
        ImpElement elements[impsim::kMaxRecords];
        ImpWire wires[impsim::kMaxWires + 1];
    };
    HistoryLevel m_history[impsim::kHistoryLevels];
    int m_nHistoryLevel = 0;

    // ---- Model and housekeeping
    void Reset();
    void ClearHistory();
    void PushHistory();
    void StepHistory(int back);
    bool IsComplete() const;
    bool CircuitTest() const;  // the short test the commands use
    void ConnectorsAt(int x, int y, int* rightSide, int* leftSide) const;
    void InitResistor();
    void InitCapacitor();
    void InitInductor();
    void InitWarburg();
    void InitCpe();
    void InitOpenDiffusion();
    void Beep();
    void RemoveRepeatedLinks();
    // Adds a wire between connectors a and b to the tables and both link lists; 0 when full.
    int Connect(int a, int b);

    // ---- Circuit file
    int ChooseImpFile(int open);
    static int FileNameFromPath(std::string& name, const std::string& path);
    int WriteImpFile();
    int ReadImpFile();
    // The circuit stored with an impedance data set (records already checked) becomes the
    // circuit: tables, a fresh history, fixed values from the parameters.
    void TakeStoredCircuit(const uint8_t* elements, int E, const uint8_t* wires, int W);

    // ---- Impedances and simulation
    void ElementImpedance(int element, float omega, float sqrtOmega);
    // ElementImpedance at `count` grid points from `first` on, into re and im; `powers`, when
    // given, holds a constant phase element's omega^n at those points.
    void ElementImpedances(int element, int first, int count, float* re, float* im,
                           const float* powers);
    static void ComplexTanh(double x, double y, double& re, double& im);
    static void ComplexCoth(double x, double y, double& re, double& im);
    static void ParallelImpedance(float a, float b, float c, float d, double& re, double& im);
    int Simulate(DrawContext& dc);
    void MakeFrequencyGrid();
    void SimulateAll();
    // SimulateAll, then FitError.
    float Evaluate();
    float* m_lastResult = nullptr;  // the cache's entry of the last SimulateAll, if it has one
    // The drawn circuit's spectrum over the grid points first .. end - 1.
    void SimulateNetwork(int first, int end, SimulationCache* cache);
    void MakeKey(SimulationCache::Key& key, int first, int end) const;
    void ReduceCircuit();
    // Drops the reduction's plan when the wiring differs from the one it was made for; true then.
    bool CheckPlanWiring();
    // Models 1 and 3 .. 10 are closed forms: no network, no reduction plan to check.
    bool IsClosedFormModel() const { return m_nModel == 1 || (m_nModel >= 3 && m_nModel <= 10); }
    // Set while a fit runs: its wiring was checked when it began, and nothing may change the
    // links until it ends (edits are refused while a fit is on the stack), so its evaluations
    // do not compare them again.
    bool m_bWiringHeld = false;
    void ReduceAtPoint();  // ReduceCircuit with the wiring already checked
    bool ReplayPlan();
    // The plan replayed step by step over points j0 .. count - 1 of a block whose element
    // impedances are re[k][j], im[k][j]; a point the plan does not hold for (another element
    // left out or joined, a step's result exactly zero, a nodal result) goes through
    // ReduceAtPoint. The circuit's values land in outRe, outIm; the elements and the circuit
    // are left with the last point's values, as point-by-point reduction leaves them.
    static constexpr int kSimBlock = 64;
    void ReplayBlock(int j0, int count, float (*re)[kSimBlock], float (*im)[kSimBlock],
                     float* outRe, float* outIm);
    // ReplayBlock over the window first .. end - 1 with a ready plan, reusing what the cache
    // holds of the last evaluation.
    void ReplayWindow(int first, int end, SimulationCache& cache);
    bool MarkOtherRoles(int element, const float* zr, const float* zi, int32_t* other, int j0,
                        int count) const;
    void ReduceFully(ReductionPlan* record);
    ReductionPlan m_plan;
    void ModelImpedance();
    void LoadModel(int model);
    void RouteWire(int wire);

    // ---- Texts
    const char* FormatValue(float v);
    static int CompactExponent(char* text);
    const char* FormatInt(int v);

    // ---- Drawing
    int Draw(DrawContext& dc);
    // One pass of the window that shows the editor: its page is the pass's client area
    // (`printing`: a printer's page mapped from it).
    int Draw(DrawContext& dc, const RECT& window, bool printing);
    void RunMode(DrawContext& dc);
    void BeginPage(DrawContext& dc);
    void CreateEditorFont();
    void DrawCircuit(DrawContext& dc);
    void DrawElementLabel(DrawContext& dc, int element);
    void DrawElementSymbol(int element, int x, int y, int visible, DrawContext& dc);
    void DrawSymbolOfKind(int kind, int x, int y, DrawContext& dc);
    void DrawResistor(int x, int y, DrawContext& dc);
    void DrawCapacitor(int x, int y, DrawContext& dc);
    void DrawInductor(int x, int y, DrawContext& dc);
    void DrawWarburg(int x, int y, DrawContext& dc);
    void DrawCpe(int x, int y, DrawContext& dc);
    void DrawColeCole(int x, int y, DrawContext& dc);
    void DrawColeDavidson(int x, int y, DrawContext& dc);
    void DrawOpenDiffusion(int x, int y, DrawContext& dc);
    void DrawFiniteDiffusion(int x, int y, DrawContext& dc);
    void DrawGerischer(int x, int y, DrawContext& dc);
    void DrawWires(DrawContext& dc);
    void DrawWire(int wire, DrawContext& dc);
    void PurgeWires();
    void FindShortedElements();
    void ErasePage(DrawContext& dc);
    void DrawConnectorMark(int x, int y, int r, DrawContext& dc);
    LogFont m_font;

    // ---- Editing
    void InitElement(int kind);
    int AddElement();
    int CheckPlacement(POINT& p, int own);
    int AddLink(int a, int b, DrawContext& dc);
    // AddLink, then both link-list entries and an undo level (a wire drawn by the user).
    int LinkConnectors(int a, int b, DrawContext& dc);
    int RerouteMovedWire(int wire, int moved, int oldX, int oldY);
    void DeleteWire(int wire);
    void DeleteElement(int element);
    void DeleteSelection();
    void FindWiresUnder(int x, int y);
    void InsertIntoWires(int element, DrawContext& dc);
    void MergeWireCorners(int wire);
    void ReplaceLink(int connector, int oldEntry, int newEntry);
    int m_wiresUnder[10]{};  // count in slot 0, then up to nine signed wire numbers

    // ---- Shifting and rearrangement
    void ShiftCircuit();
    void ReArrange();
    void SnapshotLayout(int restore);
    void RouteForLayout(int wire);
    int SnapToLane(int wire, int point, int style);
    int CheckLayoutRoute(int wire);
    void AssignColumns();
    void AssignRows();
    void PlaceOnGrid();
    void CentreSpanningElements();
    void AverageRowHeights();
    void SeparateElements();
    bool HasBridge();
    bool IsBridgePair(int a, int b, int c, int d) const;
    int m_column[impsim::kMaxRecords]{}, m_row[impsim::kMaxRecords]{};
    int m_columnCount[impsim::kMaxRecords]{}, m_columnMembers[impsim::kMaxRecords][21]{};
    int m_rowCount[impsim::kMaxRecords]{}, m_rowMembers[impsim::kMaxRecords][21]{};
    int m_nColumns = 0, m_nRows = 0;
    int m_nDx = 2500, m_nDy = 1200, m_nGap = 0;
    int m_lanes[impsim::kMaxRecords]{};  // lane c between columns c and c + 1, 0 = none
    int m_bBridge = 0;
    POINT m_snapPos[impsim::kMaxRecords]{};
    int m_nSnapWireCount = 0;
    ImpWire m_snapWires[impsim::kMaxWires + 1]{};

    // ---- Mouse
    POINT ViewToCircuit(POINT& out, int x, int y) const;
    int HitTest(int x, int y) const;
    int HitTestElement(int x, int y);
    int HitTestWire(int x, int y) const;
    int OnLButtonDown();
    void OnMouseMove(DrawContext& dc);
    void OnLButtonUp(DrawContext& dc);
    POINT m_ptGrabStart{};  // where the grabbed element stood before the drag

    // ---- Element dialogs
    void EditElement(DrawContext& dc);

    // A fit is on the stack (set while Fit runs, whatever the flags say).
    static bool IsFitOnStack();

    // ---- Fit
    int PrepareFitData();
    void SetFitWindow();
    float FitError();
    bool m_bCurveChanged = false;  // the last FitError cleared a tiny part of the curve
    // The measured points' own scatter over the fit window, as a root-mean-square relative
    // deviation comparable with the fit's error; 0 when the window is too short to tell.
    float DataScatter() const;
    // Sets the poor-fit flag from the fit's final root-mean-square error.
    void JudgeFit(float rms);
    void SetParameterBounds(int element);
    void RestoreFixed();
    float FitModel2();
    void SimulateModel2(float rs, float rp, float c);
    void StoreResultCurve(int type);
    void Fit(DrawContext& dc);
    void FitPassCoordinate(int pass, DrawContext& dc);
    void FitPassSimplex(int pass, DrawContext& dc);
    void BuildSimplex(int pass);
    void ApplyVertex(int estimate, float* vector);
    void RankVertices();
    int SimplexStep(DrawContext& dc, int n, const int* order);
    void EstimateParameters();
    // What the estimator reads from the spectrum for this circuit, and what else that depends on.
    void ReadEstimates(SimulationCache::Estimates& out);
    int EstimateSignature(int32_t* out) const;
    // Runs the estimator and keeps what it set only when the fit's error falls.
    void TryEstimate();
    static double CircleRadius(double x1, double y1, double x2, double y2, double x3, double y3);
    void FindParallelPair(const int* estimated, int& resistor, int& partner) const;


private:
    bool Connected(int element) const;  // wired on both sides
    bool TakesNoPart(int element) const;
    void ExcludeElement(int element);
    int CollectFree(float* out) const;
    void SetFree(const float* values);  // the inverse of CollectFree
    // Puts the free parameters at the best of many starts read from the spectrum, away from the
    // settled values (when given); false when the spectrum gives no scale to read.
    bool FreshStart(int restart, const float* settled);
    // Levenberg-Marquardt descents from the present free values, from `entry` (the values the
    // fit began with, when given) and from fresh starts; the free values end at the lowest.
    // Sets the unsure flag when that lowest end was not confirmed.
    void PolishFit(const float* entry);
    void NoteSearchEnd();  // sets m_searchEnd from the present values
    struct DescentSpace;
    DescentSpace MakeDescentSpace() const;
    // One descent from the present free values; `settled` when it ended at a point it could
    // not go below. Returns the fit error there, where it leaves the free values.
    float Descend(const DescentSpace& space, bool& settled);
    // The free parameters in the simplex's search coordinates (see ApplyVertex).
    int CollectSearch(float* out) const;
    void DrawStatus(DrawContext& dc, int x, COLORREF color, const char* text);
    // DrawStatus for a line a search keeps redrawing (0 its error, 1 its time).
    void DrawProgress(DrawContext& dc, int line, int x, COLORREF color, const char* text);
    static constexpr unsigned kProgressRedrawMs = 40;
    struct ProgressLine {
        bool drawn = false;
        int x = 0, y = 0;
        COLORREF color = 0;
        unsigned tick = 0;
        char text[70] = {};
        const char* format = nullptr;  // what the text was made of
        double value = 0;
    };
    // The line shows this value in this form and is not due for a redraw: nothing to format.
    bool ProgressShows(int line, int x, COLORREF color, const char* format, double value) const;
    void NoteProgress(int line, const char* format, double value);
    ProgressLine m_progressLines[2];
    void DrawErrorLine(DrawContext& dc, const char* format, float sum, COLORREF color);
    void DrawTime(DrawContext& dc);
    void DrawAllLabels(DrawContext& dc);
};

