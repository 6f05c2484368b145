#pragma once
#include <string>

#include "platform/DrawContext.h"

// The three-axis impedance plot: frequency, Z' and Z'' in an oblique wire box on the
// 10000 x 10000 page (y upward), drawn with plain 2-D calls. The box always lies in
// x 2000 .. 7000, y 1200 .. 9230. The view fills the data arrays before every draw and sets
// the request fields from its mouse, wheel and key handlers; the plot acts on them when it
// next draws.
//
// Data rows: 0 frequency, 1 Z', 2 Z''. Slots (screen axes): 0 horizontal, 1 depth,
// 2 vertical. A layout is the projected box of one rotation step: corners 0..3 of face A
// and of face B, point 4 repeating corner 0.
class CImpPlot3D {
public:
    static constexpr int kMaxPoints = 2600;  // per curve
    static constexpr int kLayouts = 81;
    static constexpr int kRotationSteps = 80;  // m_iRotation runs 0 .. 79
    static constexpr int kMaxLabels = 11;

    CImpPlot3D();

    // Draws the plot; returns m_bHasData. The context's state is as it was afterwards.
    bool Draw(DrawContext& dc);
    // One rotation step from m_ptDrag and m_ptDragOrigin; true when the layout changed.
    bool Rotate();
    // A device point of the drawing area in page units.
    POINT DeviceToLogical(POINT device) const;
    // The first plotted point of curve 0 within 99 page units of `page`; -5 outside the box
    // or without data, -6 when none is near.
    int HitTestPoint(POINT page) const;
    // Fills m_ptCurve and m_ptFoot of curve c for the plotted points in layout L.
    void Project(int c, int L);

    // Steps of a draw, public so they can be checked one at a time.
    void AutoRange();
    void MakeLabels();
    void ExchangeAxes();  // next arrangement, 5 wraps to 0
    void ApplyArrangement(int order);
    void ZoomStep();
    POINT FaceA(int L, int k) const { return m_ptFaceA[5 * L + k]; }
    POINT FaceB(int L, int k) const { return m_ptFaceB[5 * L + k]; }
    // The title of slot k as drawn: "Z'(KOhm)" and the like.
    std::string AxisTitle(int slot) const;
    // The unit of Z' and Z'' in the titles (ImpPlot3DTexts::kUnitOhm, or that per area).
    void SetImpedanceUnit(const std::string& unit);

    // Set by the view before each draw.
    int m_bPrinting = 0;
    RECT m_rcPlot;  // the drawing area in device units (only its size counts)
    unsigned char m_bHasData = 0;
    std::string m_strFile;  // the data set the arrays were last filled from
    int m_nCurves = 1;      // 1, or 2 with a second channel
    int m_nPoints = 0;      // points per curve, at most kMaxPoints
    float m_data[2][3][kMaxPoints] = {};

    // What the view's handlers ask for.
    int m_bRedraw[2] = {};  // both set after a rotation step: clear the page
    int m_bDragging = 0;    // the left button went down over the plot
    POINT m_ptDrag;         // last pointer position with the left button down
    POINT m_ptDragOrigin;   // pointer position at the last rotation step
    unsigned char m_bWheelRequest = 0;
    short m_nWheelDelta = 0;
    unsigned char m_bKeyRequest = 0;  // exchange the axes
    int m_nKey = 0;                   // scan code that asked for it
    int m_nPicked = 0;                // picked point (also the zoom centre); <= 0 none

    // Page geometry of the last draw.
    float m_fScaleX = 10, m_fScaleY = 10, m_fAspect = 1;
    LogFont m_lf, m_fontAxis, m_fontVert, m_fontSlant;

    // Rotation table and the view's state.
    POINT m_ptFaceA[5 * kLayouts], m_ptFaceB[5 * kLayouts];
    COLORREF m_crBox = RGB(63, 63, 127);
    int m_iRotation = 0;
    int m_nSkew = 635;
    int m_iAxisOrder = 0;
    int m_iRowFreq = 0, m_iRowZre = 1, m_iRowZim = 2;
    int m_iSlotRow[3] = {1, 0, 2};
    int m_iIndexRow = 0;  // plotted by point index, not by value
    float m_fDivisions[3] = {10, 6, 10};
    float m_fSign[3] = {1, 1, 1};
    float m_fRange[3] = {}, m_fMax[3] = {}, m_fMin[3] = {};
    std::string m_szTitle[3], m_szPrefix[3], m_szUnit[3];
    std::string m_strImpedanceUnit;
    std::string m_szLabel[3][kMaxLabels];
    int m_iFirst = 0, m_iLast = 0;  // plotted points m_iFirst .. m_iLast - 1
    POINT m_ptCurve[2][kMaxPoints], m_ptFoot[2][kMaxPoints];

private:
    bool SetupPage(DrawContext& dc);
    void ClearPage(DrawContext& dc) const;
    void DrawAll(DrawContext& dc);
    void DrawBoxAndAxes(DrawContext& dc, int L);
    void DrawGrid(DrawContext& dc, POINT p0, POINT p1, int m1, POINT p2, POINT p3, int m2) const;
    void DrawCurves(DrawContext& dc, int L);
    void BuildRotationTable();
    // Position along a slot's row for point i of curve c: u over the span d.
    void Coordinate(int row, int c, int i, double& u, double& d) const;
};

// Whether the last zoom step worked around the default centre; one for the process.
extern unsigned char g_bImpPlot3DZoomCentred;
