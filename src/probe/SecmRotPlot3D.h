/*
 * Keeps the image, the view settings and the results worked out from them in one object, so
 * painting and input share the same state. The owner fills the coordinates, heights, counts and
 * window, then has the ranges and colour levels computed before the first paint. Draw sets up the
 * page mapping, recomputes if the flag asks for it, and paints from the projected nodes and cell
 * corners. The input operations change the step, axis mode, window or selection and return whether
 * the view changed or a node was hit.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/DrawContext.h"
#include "plot/ProbeSurfaceCommon.h"

// A probe image as a surface in a box that turns through 17 steps about the vertical, with
// three assignments of the data axes to the box edges. It stands alone: its owner fills
// the image, calls the range and level operations, and draws it from its paint.
class CSecmRotPlot3D {
public:
    static constexpr int kMaxPoints = 200;
    static constexpr int kSteps = 17;

    CSecmRotPlot3D();

    // Model, geometry and projection.
    void SetupMapping(DrawContext& dc);
    void InitFont();
    POINT ToPage(int x, int y) const;
    void CreatePalettes();
    void BuildPalette(int palette);
    void BuildViewFrames();
    void InterpolateFrame(int from, int to);
    void ComputeFullRanges();
    void ComputeWindowRanges();
    void ComputeColourLevels();
    void MakeTickLabels();
    void PlaceAxes();
    void Project();
    void BuildCellQuads();
    void ChooseDrawOrder();
    void Recompute();

    // Drawing and input.
    void Draw(DrawContext& dc);
    void DrawBox(DrawContext& dc);
    void DrawWallGrid(DrawContext& dc, POINT p0, POINT p1, float g1, POINT p2, POINT p3, float g2);
    void DrawAxes(DrawContext& dc);
    void SelectRotatedFont(DrawContext& dc, int escapement);
    void DrawColourScale(DrawContext& dc);
    void DrawSurface(DrawContext& dc);
    void DrawSelection(DrawContext& dc);
    void DrawMarker(int x, int y, DrawContext& dc);
    bool OnViewInput(int x, int y);
    bool OnMouseWheel(int delta);
    bool HitTest(int x, int y);

    // Nodes keep a fixed stride of kMaxPoints whatever m_nX and m_nY are, so node (2, 3) is
    // element 403. Both indices have to stay within 0 to 199.
    float& Z(int i, int j) { return m_fZ[size_t(i) * kMaxPoints + size_t(j)]; }
    float Z(int i, int j) const { return m_fZ[size_t(i) * kMaxPoints + size_t(j)]; }
    POINT& Proj(int i, int j) { return m_ptProj[size_t(i) * kMaxPoints + size_t(j)]; }
    POINT* Quad(int i, int j) { return m_ptCellQuad[size_t(i) * kMaxPoints + size_t(j)].p; }
    int& Level(int i, int j) { return m_iLevel[size_t(i) * kMaxPoints + size_t(j)]; }
    bool WindowOfTwo() const;

    // Members, in the order of the object's description.
    int m_bPrinting = 0;
    RECT m_rcClient;
    float m_fAspect = 1, m_fPageScaleX = 1, m_fPageScaleY = 1;
    LogFont m_lf;
    int m_nHalfTextHeight = 0;
    int m_rcPlot[4] = {};  // left, right, bottom, top
    POINT m_ptFaceA[kSteps][5], m_ptFaceB[kSteps][5];
    COLORREF m_crBox = RGB(63, 63, 127);
    std::string m_szScaleLabel[6];
    int m_rgbPalette[kProbeColours][3] = {};
    LogPen m_pLevelPen[kProbeSchemes][kProbeColours];
    LogPen m_pLevelPenDark[kProbeSchemes][kProbeColours];
    LogBrush m_pLevelBrush[kProbeSchemes][kProbeColours];
    struct Quad5 { POINT p[6]; };
    std::vector<Quad5> m_ptCellQuad;
    std::vector<POINT> m_ptProj;
    float m_fTicks[3] = {5.0f, 5.0f, 5.0f};
    float m_fTickStepX[3] = {}, m_fTickStepY[3] = {};
    int m_iDrawOrder = 0;
    POINT m_ptAxisOrigin[3];
    POINT m_ptLabelOffset[3];
    int m_iStep = 0;
    POINT m_ptLastMouse;
    POINT m_ptClick;
    // The window is half open: a window of 10 to 190 shows the 180 nodes 10 to 189.
    int m_iWinStart[2] = {0, 0}, m_iWinEnd[2] = {kMaxPoints, kMaxPoints};
    int m_iSelRow = 0, m_iSelCol = 0;
    bool m_bPrevWholeView = true, m_bWholeView = true, m_bSelectionValid = false;
    float m_fX[kMaxPoints] = {}, m_fY[kMaxPoints] = {};
    float m_fLabelRoundStep = 1.0f;
    std::vector<float> m_fZ;
    int m_nX = kMaxPoints, m_nY = kMaxPoints;
    int m_nPointCount = 0;
    int m_iAxisOrder[3] = {0, 1, 2};
    float m_fFullMax[3] = {}, m_fFullMin[3] = {};
    float m_fSpan[3] = {}, m_fMax[3] = {}, m_fMin[3] = {};
    std::vector<int> m_iLevel;
    std::string m_szTickLabel[3][11];
    bool m_bFullAxis[2] = {true, true};
    int m_bReverse[3] = {0, 0, 0};
    // Set when the step or axis mode changes, cleared by Draw after Recompute. Code that changes
    // another input of the projection has to set it too, or the next paint reuses the old results.
    int m_bRecompute = 1;
    std::string m_strTitle[3] = {"XXXX/um", "YYYY/um", "CCCCurrent/A"};
    int m_bFlip[3] = {0, 0, 0};
    int m_bMesh = 0;
    int m_bColour = 1;
    int m_iPalette = 0;
    int m_iAxisMode = 0;
    // Read by OnViewInput when x or y is 0, and cleared there even if the code is not one it
    // handles.
    int m_nKey = 0;
    int m_nGridPerTick = 2;
};
