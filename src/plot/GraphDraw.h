#pragma once
#include <cmath>
#include <optional>
#include <string>

#include "platform/DrawContext.h"
#include "plot/ColumnEnvelope.h"

// What the drawer maps a curve's points with and draws them in: the axes' ranges and
// directions, the frame, the curve's style, colour, symbol and fill. A curve traced under one
// mapping is drawn again from its kept primitives while the whole mapping stands (KeptCurve
// compares it as one value), so a field the tracing reads belongs here.
struct CurveMapping {
    enum { BrushBackground, BrushFill, BrushCount };
    int m_bPenUp = 1;
    int m_bReverseX = 0;
    int m_bReverseY = 0;
    int m_bFourier = 0;
    int m_iCurveStyle = 0;
    float m_fXMin = 0.0f, m_fXMax = 1.0f;
    float m_fYMin = -1e-6f, m_fYMax = 1e-6f;
    COLORREF m_crCurve = RGB(255, 0, 0);
    int m_iLeft = 2000, m_iRight = 9500;
    int m_iBottom = 2000, m_iTop = 9500;
    int m_iSymbolHalfX = 15, m_iSymbolHalfY = 15;
    POINT m_ptSymbol[10];
    std::optional<LogBrush> m_pBrush[BrushCount];  // tool slots: see CGraphDraw

    bool operator==(const CurveMapping&) const = default;
};

// The one 2-D graph drawer: a framed x-y plot on the 10000 x 10000 logical page with
// rounded axis ranges, ticks, labels, titles, grids and a curve drawn point by point.
// Callers fill the members, then: SetAxisTitles, CreateTools, ClearPage, DrawXAxis,
// DrawYAxis, PlotPoint per point, ReleaseTools. The drawer never sets the mapping and never
// owns the context; it keeps no points.
class CGraphDraw : public CurveMapping {
public:
    // Tool slots.
    enum { PenBackground, PenFrame, PenTitle, PenTick, PenCurve, PenCell, PenSymbol, PenGrid,
           PenCount };
    enum { FontLabel, FontXTitle, FontYTitle, FontText, FontCount };

    CGraphDraw();

    std::string m_szNumber;  // last formatter result
    int m_bLivePlot = 0;
    // The data of a further file (a panel, an overlaid or printed file): its derivation keeps
    // a sweep against its potentials, so the time display does not title it.
    int m_bAsLoaded = 0;
    int m_bPrinting = 0;
    int m_bDrawAxes = 1;
    int m_bGridX = 1;
    int m_bGridY = 1;
    int m_bCustomXTitle = 0;
    int m_bCustomYTitle = 0;
    // The custom titles are the user's: a unit the user named as a prefix of the drawn one
    // ("uA" over amperes) labels the ticks in that unit. Off for a special plot, whose own
    // titles name its quantity, not the technique's.
    int m_bScaleToCustomUnits = 1;
    int m_bTimeDependence = 0;
    int m_bConcentrationProfile = 0;
    int m_bDimensionless = 0;
    int m_bEVsRef = 0;
    int m_bCurrentDensity = 0;
    int m_bPerArea = 0;  // the plotted currents or charges are per cm^2 (results/PerArea)
    int m_bAreaIgnored = 0;  // Current Density is on, but the data's own area cannot divide
    int m_bAuxCurrent = 0;
    int m_bAuxVoltage = 0;
    int m_bQcm = 0;
    int m_bQcmResistance = 0;
    int m_bAuxCurrent2 = 0;
    int m_bDerivative = 0;
    int m_b2ndDerivative = 0;
    int m_b3rdDerivative = 0;
    int m_b4thDerivative = 0;
    int m_b5thDerivative = 0;
    int m_bIntegral = 0;
    int m_bSemiIntegral = 0;
    int m_bSemiDerivative = 0;
    int m_bYMath = 0;
    int32_t m_nQuantityChain = 0;  // the data set's chain of steps (results/ProcessedQuantity)
    int m_bInvertCurrent = 0;
    int m_iTechnique = 0;
    int m_iViewportX = 100;
    int m_iViewportY = 100;
    int m_iDspData = 0;
    int m_iAuxSignal = 0;
    int m_iPanel = 0;
    int m_iFontScale = 25;
    // The axis labels and titles at this share of their size, in percent: a panel narrower
    // than its text was made for (parallel plots) takes them smaller. SetAxisTextPercent.
    int m_iAxisTextPercent = 100;
    // X labels that would run into each other are thinned out (panels side by side).
    int m_bSpaceLabels = 0;
    int m_iGridStyle = 0;
    int m_iCurveWidth = 1;
    int m_iAxisThickness = 10;
    int m_iTitleRotation = 1;
    int m_iFtXAxis = 1;
    int m_iFtYAxis = 1;
    int m_iFtPart = 0;
    int m_iColourScheme = 1;
    int m_iImageQuantity = 0;
    int m_iImageCurrentFormat = 0;
    int m_iImageImpedanceForm = 0;
    int m_iTechniqueMode = 0;
    int m_iLabelHeight = 200;
    int m_iTitleHeight = 200;
    int m_iLabelCharWidth = 500;
    int m_iTitleCharWidth = 500;
    float m_fZMin = 0.0f, m_fZMax = 1e-9f;
    float m_fImageX = 500.0f, m_fImageY = 500.0f;
    float m_fImageStep = 1.0f;
    COLORREF m_crCell = 0;
    COLORREF m_crBackground = RGB(255, 255, 255);
    COLORREF m_crGrid = RGB(150, 150, 50);
    COLORREF m_crAxis = RGB(150, 0, 105);
    COLORREF m_crLabel = RGB(150, 0, 105);
    COLORREF m_crTitle = RGB(0, 95, 0);
    LogFont m_lfWork;
    LogFont m_lfLabel;
    LogFont m_lfTitle;
    LogFont m_lfText;  // an empty face name means "not set": the label font stands in
    std::string m_strCustomXTitle, m_strCustomXUnit;
    std::string m_strCustomYTitle, m_strCustomYUnit;
    std::string m_strXTitle, m_strXUnit;
    std::string m_strYTitle, m_strYUnit;
    std::string m_strRefElectrode;
    std::string m_strSeparator = " / ";
    // What a value in `drawn` is multiplied by to read in `shown` when both are the same unit
    // with SI prefixes ("A" and "uA": 1e6; "(A/cm^2)" and "(mA/cm^2)": 1e3); 1 otherwise.
    static float UnitScale(const std::string& drawn, const std::string& shown);
    int m_iXDivisions = 10;
    int m_iXMinorPerMajor = 2;
    int m_iXLongDivisions = 0, m_iXShortTicks = 0;
    int m_iYLongDivisions = 0, m_iYShortTicks = 0;
    float m_fStep = 1.0f;
    float m_fXDivisionWidth = 1.0f;
    std::string m_strPrefix;
    RECT m_rcWork;
    // Tools: a slot holds a value between its creation and its deletion.
    std::optional<LogFont> m_pFont[FontCount];
    LogFont m_pOldFont;
    std::optional<LogPen> m_pPen[PenCount];
    LogPen m_pOldPen;
    LogBrush m_pOldBrush;

    void CreateTools(DrawContext& dc);
    void ReleaseTools(DrawContext& dc);
    void ResetCurvePen(DrawContext& dc);
    void SelectAltCurvePen(DrawContext& dc);
    void SelectAltFillBrush(DrawContext& dc);
    void CreateScaledFont(int slot, LogFont lf);
    // The axis fonts at `percent` (1 to 100) of their size from now on.
    void SetAxisTextPercent(int percent);
    void ClearPage(DrawContext& dc);
    void ClearPlotArea(DrawContext& dc);

    void SetAxisTitles();
    void DrawXAxis(DrawContext& dc);
    void DrawYAxis(DrawContext& dc);

    float TickDecade(float v, int engineering);
    void EngineeringPrefix(float a, float b);
    int MajorTickCount(float s);
    int StepCount(float a, float step);
    float RoundUpNice(float v);
    const std::string& FormatAxisNumber(float v);
    const std::string& FormatFixed(float v, int decimals);
    const std::string& FormatExponent(float v, int decimals);

    void PrepareSymbol(DrawContext& dc);
    void PlotPoint(DrawContext& dc, float x, float y);
    void DrawPointAt(DrawContext& dc, int x, int y);
    // Between these two, dense runs of points are drawn by their column envelope: the same
    // pixels, far fewer primitives. EndCurve draws what is still held.
    void BeginCurve() { m_envelope.Begin(); }
    void EndCurve(DrawContext& dc) {
        SettleBatch();
        m_envelope.End(dc);
    }
    // No curve open, no fit pen selected, points drawn the normal way: a curve drawn now
    // depends only on the members and the context, and leaves nothing open behind it.
    bool AtRest() const;

    void DrawSecmImageFrame(DrawContext& dc);
    void FillImageCell(DrawContext& dc, int column, int row, float value);
    void SetColourFromScale(int a);

    // The oblique 3-D probe frame, one line of its mesh and the projection they share.
    void DrawSecm3DFrame(DrawContext& dc);
    void DrawSecm3DLine(DrawContext& dc, const float* x, const float* y, const float* z, int n);
    POINT Project3D(float x, float y, float z) const;

    // Tools that currently hold a value (0 outside CreateTools .. ReleaseTools).
    int LiveToolCount() const;

private:
    struct AxisScale;
    void RoundAxisRange(float& fMin, float& fMax, int longDivisions, int shortTicks,
                        int expression, int halveLimit, bool keepValues, float zeroWiden,
                        AxisScale& out);
    // RoundAxisRange on the values times `scale` (the unit the labels read in); the range
    // written back is in the drawn unit.
    void RoundAxisRangeIn(float scale, float& fMin, float& fMax, int longDivisions,
                          int shortTicks, int expression, int halveLimit, bool keepValues,
                          float zeroWiden, AxisScale& out);
    void CompleteTitle(std::string& title, const std::string& unit, float factor,
                       int expression);
    void DrawGrids(DrawContext& dc, int yDivisions, int yMinor, float yWidth);
    void SelectPenSlot(DrawContext& dc, int slot);
    void SelectBrushSlot(DrawContext& dc, int slot);
    void SelectFontSlot(DrawContext& dc, int slot);
    void EndFitPen(DrawContext& dc);
    // Draws what the envelope holds before the drawer changes a tool or draws anything else.
    void SettleCurve(DrawContext& dc);
    // a x b held to +-1e6: sizes from a damaged configuration cannot overflow.
    static int Times(int a, int b);
    // The label and title fonts, scaled and taken at the axis text share.
    void MakeAxisFonts();
    LogFont AxisShare(LogFont lf) const;

    // What the mapping of values onto the page is worked out from: the value ranges and the
    // frame. A field the mapping reads is added here.
    struct PageInputs {
        float xMin = NAN, xMax = NAN, yMin = NAN, yMax = NAN;
        int left = 0, right = 0, bottom = 0, top = 0;
        bool operator==(const PageInputs&) const = default;
    };
    PageInputs CurrentPageInputs() const {
        return {m_fXMin, m_fXMax, m_fYMin, m_fYMax, m_iLeft, m_iRight, m_iBottom, m_iTop};
    }
    // The mapping of values onto the page, kept while its inputs stay.
    struct PageScale {
        PageInputs in;
        float xLow = 0, xHigh = 0;
        double xSpan = 0, ySpan = 0, xInv = 0, yInv = 0;
        bool ok = false;
    };
    const PageScale& Scale();
    PageScale m_scale;
    // The page point of a value on the plot (the mapping PlotPoint draws through).
    POINT PagePoint(const PageScale& s, float x, float y) const;
    int PageX(const PageScale& s, float x) const;
    int PageY(const PageScale& s, float y) const;

    // A batch of points being plotted (it holds points the envelope has not seen yet).
    friend class CurveBatch;
    class CurveBatch* m_batch = nullptr;
    void SettleBatch();

    bool m_bToolsCreated = false;
    bool m_bFitPenSelected = false;
    LogPen m_penBeforeFit;
    ColumnEnvelope m_envelope;
};

// Holds a drawer's curve envelope open for one scope (one loop over the points).
class CurveScope {
public:
    CurveScope(CGraphDraw& g, DrawContext& dc) : m_g(g), m_dc(dc) { m_g.BeginCurve(); }
    ~CurveScope() { m_g.EndCurve(m_dc); }
    CurveScope(const CurveScope&) = delete;
    CurveScope& operator=(const CurveScope&) = delete;

private:
    CGraphDraw& m_g;
    DrawContext& m_dc;
};

// Selects a font and returns the one it replaced (a single context here: no separate
// attribute context to keep in step).
LogFont SelectFontInto(DrawContext& dc, const LogFont& font);

// Point drawing mode of the fitted and simulated curves: 0 normal, 1 move only, 2 fit pen.
extern int PointDrawMode;
