#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/ActivityFlags.h"
#include "platform/DrawContext.h"
#include "plot/3d/ZplotPipeline.h"
#include "results/AutoRange.h"

class CEcDoc;
class CGraphDraw;
class DataRecord;
class ViewSurface;
class PanelSearchCache;
class SeriesRecordCache;
class CImpPlot3D;
struct CvFitViewState;
struct EcParamBlock;

// Process-wide state of the view's paint.
extern int g_bCopyToClipboard;       // the next paint copies the client area to the clipboard
// Tests: the view's process-wide state back to its start.
void ResetViewGlobalsForTests();

// What the print host and the view agree on for one print job.
struct CPrintInfo {
    int m_nMinPage = 1, m_nMaxPage = 0xFFFF;
    bool m_bShowDialog = true;  // the host shows the Print dialog (only without a default printer)
};

// The document's plot window, toolkit-free. It draws through a DrawContext as the paint
// handler of a ViewSurface (one render pass per paint), prints through the Ui's print path
// and keeps the page geometry of the last paint for the interaction code.
//
// Seams (owners replace them): the texts on the plot (result notes, result panel, header and
// parameter lines, processing history) draw nothing until the plot-texts subsystem lands;
// the 3-D pipeline is never built and the three-axis plot draws nothing (3-D plots); the
// mouse, double-click and Insert Text handlers belong to the plot interaction subsystem.
class CEcView {
public:
    explicit CEcView(CEcDoc& doc);
    ~CEcView();
    CEcView(const CEcView&) = delete;
    CEcView& operator=(const CEcView&) = delete;

    CEcDoc* GetDocument() const { return m_pDoc; }
    // The document as the paint, the print and the texts on the plot read it: they never
    // change it. While held data are drawn, the document made for their page.
    const CEcDoc& ShownDoc() const { return *(m_pPageDoc ? m_pPageDoc : m_pDoc); }
    // The view of `doc` that painted last (null before any paint): its axes are those the
    // window shows, for the commands that offer them (Graph Options, Axis Options).
    static const CEcView* LastPaintedViewOf(const CEcDoc& doc);
    // Registers OnDraw as the surface's paint handler and the surface as a view of the
    // document; the surface must outlive the attachment (Detach or the destructor ends it).
    void Attach(ViewSurface& surface);
    void Detach();
    ViewSurface* Surface() const { return m_pSurface; }

    // The paint (a render pass, a print page or a preview page).
    void OnDraw(DrawContext& dc);
    // The view whose paint pass runs the experiment under way; null between runs.
    static CEcView* RunningView();
    struct RunningViewScope {
        explicit RunningViewScope(CEcView* view);
        ~RunningViewScope();
        RunningViewScope(const RunningViewScope&) = delete;
        RunningViewScope& operator=(const RunningViewScope&) = delete;
        CEcView* m_before;
    };
    // Invalidates the view (one coalesced render pass).
    void OnUpdate();

    // Printing protocol.
    int OnPreparePrinting(CPrintInfo& info);
    void OnBeginPrinting(DrawContext& dc);
    void OnEndPrinting(DrawContext& dc);
    void OnFilePrintPreview();
    // File/Print: one page on the default printer through the Ui's print path; `landscape` is
    // the page orientation the printer is set up with. Returns what the Ui's Print returned.
    int PrintPlot(bool landscape = true);
    // The protocol onto a given printer or PDF context (one page).
    void PrintOnto(DrawContext& printer);

    int Is3DPlotLive() const;
    // The view's update of its 3-D pipeline: built or torn down by the document's m_b3DPlot,
    // then, while built, brought in step with the document.
    void UpdateZplot();
    void SetGridLayout(int n);
    int IsXAxisReversed(const CEcDoc& doc) const;
    int IsYAxisReversed(const CEcDoc& doc) const;
    int DataToLogicalX(float x) const;
    int DataToLogicalY(float y) const;
    // Converts a data point into the line point pair chosen by the line point counter
    // (start point when `end` is 0) and stores it, clamped to the plot area; storing an end
    // point moves the counter on.
    void DataToLogical(float x, float y, int end);
    // The same into pair 2 without clamping; a point outside the plot area is stored as (0, 0).
    void DataToLogicalIfInside(float x, float y, int end);
    // The visible part of the line m_fSlope x + m_fIntercept between the smallest and the
    // largest of a, b and c, stored through DataToLogical.
    void ClampRangeToAxis(float a, float b, float c);
    int FillImpPlot3D();
    // The probe surface plot: shown for the probe image technique with display kind 8 or 9;
    // it takes the input only while the view is not printing.
    bool ProbeSurfaceShown() const;
    // The document's technique or circuit editor changed since this view last drew: its next
    // pass re-lays out every view of the document and draws nothing. A view's first pass lays
    // itself out as it draws.
    bool NeedsRelayout(const CEcDoc& doc) const;
    bool ProbeInputLive() const;
    void RefreshProbePlot();
    void DrawProbeSurface(DrawContext& dc);
    void ProbeMouseMove(unsigned flags, POINT point);
    void ProbeKeyDown(int code);
    void ProbeDoubleClick(POINT point);
    void ProbeWheel(short delta);

    // ---- the user's input (plot/interact) -------------------------------------------------
    // Device points; flags as the framework gives them (kMK_* below); the wheel delta in
    // multiples of 120; the key's scan code in the low byte of `flags`.
    float LogicalToDataX(int x) const;
    float LogicalToDataY(int y) const;
    // The page mapping of the last paint on a context; a device point in page units.
    void SetPageMapping(DrawContext& dc) const;
    POINT DeviceToPage(POINT device) const;
    void OnLButtonDown(unsigned flags, POINT point);
    void OnLButtonUp(unsigned flags, POINT point);
    void OnLButtonDblClk(unsigned flags, POINT point);
    void OnRButtonDown(unsigned flags, POINT point);
    void OnRButtonUp(unsigned flags, POINT point);
    void OnRButtonDblClk(unsigned flags, POINT point);
    void OnMButtonDown(unsigned flags, POINT point);
    void OnMButtonUp(unsigned flags, POINT point);
    int OnMouseWheel(unsigned flags, short delta, POINT point);
    void OnMouseMove(unsigned flags, POINT point);
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags);
    // 1 when it set the cursor; 0 leaves the default shape.
    int OnSetCursor();
    // A screen point; (-1, -1) from the keyboard.
    void OnContextMenu(POINT screen);
    void OpenInsertText(int x, int y);
    void OpenAxisOptions(int axis);
    int MeasureManualResult();
    void FitCircleThroughPoints();
    void CorrectBaselineByMouse(int sloped);
    // The context menu's view commands.
    void OnAxisOptions();
    void OnRescaleAxis();
    void OnInsertText();
    void OnExitCursorLock();
    void OnHelp();
    // State tests of the context menu.
    int IsContextMenuBlocked() const;
    int IsEditModeOn() const;
    int IsTextInsertBlocked() const;
    int IsRescaleBlocked() const;
    int HitTestAxes(int x, int y);
    POINT ScreenToPlot(POINT screen) const;

    // Texts on the plot.
    void DrawInsertedTexts(DrawContext& dc);
    void DrawResultNotes(DrawContext& dc);
    void DrawHeaderAndParameters(DrawContext& dc);
    void DrawResultPanelIfEnabled(DrawContext& dc);
    void DrawResultPanel(DrawContext& dc);
    void DrawProcessingHistory(DrawContext& dc);
    void ShowPlotMessage(int n);
    // The text column: the line buffer drawn as its next line, the header block, and the
    // parameter lines of the drawn data set's technique.
    void DrawParameterLine(DrawContext& dc);
    void DrawHeaderLines(DrawContext& dc);
    void DrawParameterLines(DrawContext& dc);
    // One parameter printer by its name ("PrintInitE", "PrintStepE", ...) with its index or
    // value argument; 0 when no printer has that name.
    int RunPrinter(DrawContext& dc, const char* name, double arg = 0);
    // The printers in the order of the drawn data set's technique.
    void DrawTechniqueParameters(DrawContext& dc);
    // The view's number texts; each result also stays in m_szNumber until the next call.
    std::string FormatAuto(float value);
    std::string FormatFixed(float value, int precision);
    std::string FormatExponent(float value, int precision);

    // A run procedure used in place of the run folder's RunExperiment (tests drive the run branch).
    std::function<void(DrawContext&)> m_fnRunProcedure;
    // The record the paint draws in place of the document's data set (multi-file printing).
    DataRecord* m_pPrintRecord = nullptr;
    // The file that record's page names (empty: the batch's file, else the work file).
    std::string m_printRecordName;
    // Draws `record`, data a technique chosen anew left in this view's document, as their
    // own file's page from `page`, a document made for that page, naming `name`; the axis
    // directions it drew with stay for the mouse. `fit` and `runCvFit` as for DrawPage.
    void DrawHeldPage(DrawContext& dc, const CEcDoc& page, DataRecord& record,
                      const std::string& name, CvFitViewState* fit,
                      const std::function<void()>& runCvFit);
    // The axis directions the last paint of held data (a technique chosen anew left them)
    // drew with: the mouse, the cursor and the zoom map through the axes as they were drawn.
    struct HeldAxes {
        bool valid = false;
        int x = 0, y = 0;
    } m_heldAxes;
    // The held data's record as the last paint derived it (PrintRecords.cpp).
    std::shared_ptr<class HeldRecord> m_heldRecord;
    // The result panel's searches of the last paint, taken again while their data stand.
    std::unique_ptr<PanelSearchCache> m_panelSearches;
    // The overlay and parallel plots' further files as the last paint drew them, taken again
    // while their files and the settings their derivation read stand.
    std::unique_ptr<SeriesRecordCache> m_seriesRecords;

    // ---- members (declaration order of the view object) ------------------------------------
    float m_fPrintAspect = 1.0f;
    int m_bPrinting = 0;
    int m_bLandscape = 1;
    int m_nMouseState[4] = {};  // [3]: left-button drag in progress
    int m_nSkipMoves = 0;       // moves since the paint (the crosshair waits for the third)
    int m_bCrossShown = 0;      // the snapped crosshair stands at m_ptCursor
    int m_bBaselineOption = 0, m_bHeaderOption = 0, m_bAxisOption = 1, m_bParamOption = 0,
        m_bResultOption = 0;
    int m_bResultShown = 0;  // a manual measurement is complete, its marker lines shown
    POINT m_ptCursor, m_ptLine[3][2];
    int m_nLinePointCounter = 0;
    int m_nCirclePoints = 0;  // impedance circle points clicked so far (0..2)
    int m_nReadoutLen = 0;    // longest read-out text since it was last erased
    int m_nLineHeight = 8;
    int m_nFontScale = 25;
    int m_nGridColumns = 0, m_nGridRows = 0;
    int m_nPageWidth = 600, m_nPageHeight = 400;
    int m_nOriginX = 2000, m_nOriginY = 2000;
    int m_nUpperOriginY = 2000, m_nLowerOriginY = 2000;
    int m_nExtentX = 7500, m_nExtentY = 7500;
    int m_nUpperExtentY = 7500, m_nLowerExtentY = 7500;
    int m_nFullOriginX = 2000, m_nFullOriginY = 2000, m_nFullExtentX = 7500,
        m_nFullExtentY = 7500;
    int m_nPlotLeft = 2000, m_nPlotRight = 9500, m_nPlotBottom = 2000, m_nPlotTop = 9500;
    int m_bCaptured = 0, m_bXAxisHot = 0, m_bYAxisHot = 0;
    int m_nPressX = 0, m_nPressY = 0;  // logical press point of an axis drag
    float m_fMeasure[16] = {};
    float m_fLineIndex = 0.0f;
    float m_fXMin = -0.1f, m_fXMax = 0.1f, m_fYMin = -1e-6f, m_fYMax = 1e-6f;
    float m_fUpperYMin = -1e-6f, m_fUpperYMax = 1e-6f, m_fLowerYMin = -1e-6f,
          m_fLowerYMax = 1e-6f;
    // The auto range the unzoomed axes were last drawn over: the one frame's as the axes
    // rounded it, or the auto range of the data set's panel of a parallel or two-quantity plot.
    // The paint keeps it here, not in the document: an axis left unfrozen offers it as its
    // freeze limits.
    AxisLimits m_autoAxes;
    float m_fScreenAspect = 1.0f;
    float m_fSlope = 0, m_fIntercept = 0, m_fCorrelation = 0, m_fPeakPos = 0,
          m_fPeakHalfPos = 0, m_fPeakHalfWidth = 0, m_fPeakCurrent = 0, m_fPeakArea = 0;
    std::string m_szLine = " ";
    std::string m_szNumber;
    std::unique_ptr<ZplotPipeline> m_pZplot;  // the interactive 3-D plot; Is3DPlotLive: built
    int m_bZplotInputPass = 0;  // the next pass only shows the plot the mouse moved
    // The size this view last showed its 3-D plot at (0: not yet), which the printed plot
    // returns to: the process-wide client size is that of whichever window was laid out last.
    int m_nZplotWidth = 0, m_nZplotHeight = 0;
    // The client size of this view's current pass: the page is laid out on it. A run, a
    // simulation and a CV fit started from the pass take it as the size they draw on.
    int m_nClientWidth = 640, m_nClientHeight = 480;
    // The last printed page was refused (a portrait page): a job of several pages ends.
    int m_bPrintRefused = 0;
    // The technique and editor flag this view last laid itself out for (-1: not yet): the
    // view's own cache of what it last drew, read by the next pass alone.
    int m_nLaidOutTechnique = -1, m_nLaidOutEditor = -1;
    unsigned char m_b3DHover = 0;  // the pointer is over the live region of a 3-D plot
    std::unique_ptr<CImpPlot3D> m_impPlot3D;
    int m_nMenuHelpId = 0;  // help topic of the context menu shown last
    POINT m_ptContext;      // where the context menu opened over the plot (Insert Text)
    int m_bInPlot = 0;      // the pointer is inside the plot area

    // ---- the mouse's names for the shared points and counters above ----------------------
    // Marker line 1 runs m_ptAnchor..m_ptAnchorEnd, line 2 m_ptAnchor2..m_ptCross and line 3
    // m_ptAnchor3..m_ptAnchor3End; m_nMarkLines of them are on the page (in manual-results
    // mode also the stage of the gesture).
    POINT& m_ptLast = m_ptCursor;
    // Where the crosshair shown stands on the window: the two-panel display maps each panel
    // apart, so the crosshair is rubbed out where it was drawn, whichever panel the pointer is
    // over now.
    POINT m_ptCrossDevice{};
    POINT& m_ptAnchor = m_ptLine[0][0];
    POINT& m_ptAnchorEnd = m_ptLine[0][1];
    POINT& m_ptAnchor2 = m_ptLine[1][0];
    POINT& m_ptCross = m_ptLine[1][1];
    POINT& m_ptAnchor3 = m_ptLine[2][0];
    POINT& m_ptAnchor3End = m_ptLine[2][1];
    int& m_nMarkLines = m_nLinePointCounter;
    int& m_bDragging = m_nMouseState[3];
    float& m_fTextLine = m_fLineIndex;
    int& m_nReadoutY = m_nLineHeight;
    int m_iPickIndex = 0;  // data index of the point being modified
    float m_fSelX1 = 0, m_fSelY1 = 0, m_fSelX2 = 0, m_fSelY2 = 0;  // zoom or baseline corners
    float m_fCircleX0 = 0, m_fCircleY0 = 0, m_fCircleR = 0, m_fCircleXLeft = 0,
          m_fCircleXRight = 0, m_fCircleYMax = 0;

private:
    // Mouse work (plot/interact).
    void RescaleAxisByDrag(bool xAxis, int release);
    void PickNearestPoint(float x0);
    void ModifyPointRelease(DrawContext& dc, int y);
    void ZoomRelease(DrawContext& dc, int x, int y);
    void BaselineRelease(DrawContext& dc, int x, int y);
    void ManualResultsRelease(DrawContext& dc, int x, int y);
    void ImpedanceCircleRelease(DrawContext& dc, int x, int y);
    void WriteResultTexts(DrawContext& dc);
    void EraseMarkerLines(DrawContext& dc);
    void StepPlotKind(bool forwards);
    void TrackPointer(DrawContext& dc, POINT page, int panel);
    void EraseReadout(DrawContext& dc);
    void DrawRubberBands(DrawContext& dc, POINT page);

    struct Paint;
    friend struct Paint;
    // Page set-up, plot modes and closing steps (ViewPaint.cpp, PresentPlot.cpp,
    // MultiPlots.cpp).
    // The paint proper: it reads the document and writes only the view. `fit` and `runCvFit`
    // are the CV fit a command armed: the page starts it once its axes stand. False when the
    // page was not drawn to its end (its closing steps did not run).
    bool DrawPage(DrawContext& dc, const CEcDoc& doc, CvFitViewState* fit,
                  const std::function<void()>& runCvFit);
    // What the pass draws below the work it starts: the probe surface, held data or the page.
    // True when a page of the window's own data was drawn to its end.
    // `held` is the held data's record (nullptr: none).
    bool DrawDocument(DrawContext& dc, const CEcDoc& doc, DataRecord* held, CvFitViewState* fit,
                      const std::function<void()>& runCvFit);
    // Data to draw: points in one of the sets (or every channel shown).
    static bool HasPoints(const EcParamBlock& d);
    void SetupDrawer(CGraphDraw& g, const CEcDoc& doc);
    int PointStep(const CEcDoc& doc, int intervalIndex) const;
    int PresentPlot(Paint& p);
    void OverlayPlot(Paint& p);
    void ParallelPlot(Paint& p);
    SeriesRecordCache& SeriesRecords();
    void TwoQuantityPlot(Paint& p);
    void ChannelPlot(Paint& p);
    bool ClosingSteps(Paint& p);
    void DrawZplot(DrawContext& dc);
    void PrintZplot(DrawContext& dc);
    // After the mouse moved the 3-D plot: a pass that shows it without syncing.
    void RedrawZplot();
    // While the 3-D plot is live it takes every button; true then.
    bool ForwardButtonToZplot(ZplotPipeline::Button button, bool down, unsigned flags,
                              POINT point);
    void SetPlotViewport(DrawContext& dc, CGraphDraw& g);
    void ComputePresentGeometry(Paint& p);
    void DrawAxesOverAuxRange(Paint& p, const AxisLimits& autoRanged);
    void SelectCurve(Paint& p, int k, int legendWidth);
    void DrawHeaderLine(Paint& p);
    void NoteOverlayUnits(Paint& p);
    void ReleasePaint(Paint& p);
    void CopyToClipboard(DrawContext& dc);
    int ClientWidth(const DrawContext& dc) const;
    int ClientHeight(const DrawContext& dc) const;

    CEcDoc* m_pDoc;
    const CEcDoc* m_pPageDoc = nullptr;  // held data's page document while it is drawn
    ViewSurface* m_pSurface = nullptr;
    long m_nPaintStamp = 0;  // the order of this view's last paint among all views
};

// The axis limits the axis dialogs offer: an axis frozen in the setup set its frozen limits,
// an axis left free the range the document's window last drew it over (the setup set's limits
// before any paint).
AxisLimits OfferedAxisLimits(const CEcDoc& doc);

// The view that showed the last context menu (its commands act on it); null once it is gone.
extern CEcView* g_pContextMenuView;

// The points of one drawn range: first .. end by step, with the last point (end - 1) always
// drawn. `plot(i)` is called for every drawn index. A step below 1 counts as 1.
template <class F>
void ForEachDrawnPoint(long first, long end, long step, F&& plot) {
    if (step < 1) step = 1;
    for (long i = first; i < end; i += step) {
        plot(i);
        const long j = i + step;
        if (j >= end && j < end + step - 1) i = end - step - 1;
    }
}
// The point step of an interval index 1..17 (another index counts as 1).
int IntervalStep(int intervalIndex);
// The number of points a curve of `n` shown points at most draws.
inline constexpr long kMaxDrawnPoints = 4194304;
