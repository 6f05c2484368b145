#pragma once
#include <string>
#include <vector>

#include "platform/DrawContext.h"
#include "plot/ProbeSurface.h"
#include "plot/ProbeSurfaceCommon.h"

// The probe image as a box-framed surface or flat colour map on the 10000 x 10000 page.
// It turns through a table of hand-built views of the box (33 tumble rows x 22 turn
// columns) instead of a rotation matrix, and maps the data into the current view's box by
// interpolating along its edges.
class CSecmPlot3D : public ProbeSurface {
public:
    static constexpr int kMaxPoints = 200;
    static constexpr int kRows = 33, kColumns = 22;

    CSecmPlot3D();
    ~CSecmPlot3D() override;
    CSecmPlot3D(const CSecmPlot3D&) = delete;
    CSecmPlot3D& operator=(const CSecmPlot3D&) = delete;

    // ProbeSurface.
    bool Load(const ProbeImageSource& source) override;
    bool Redraw(DrawContext& dc, bool erase) override;
    POINT ToPage(int x, int y) const override;
    int OnViewInput(DrawContext& dc, int x, int y) override;
    int OnMouseWheel(DrawContext& dc, short delta) override;
    bool ApplyViewCommand(int code, int out[3]) override;
    int HitTestViewButtons(int x, int y) const override;
    int OnDoubleClick(int x, int y) override;
    RECT Frame() const override;

    // Data, ranges, labels, colour levels.
    void ComputeRanges();
    void ComputeColourLevels();
    void ComputeVisibleRanges();
    void BuildTickLabels();
    void BuildPalette(int scheme);
    void CreateColourTools();

    // View table and projection.
    void BuildViewTable();
    void BuildKeyViews();
    void InterpolateViews(int row, int from, int to);
    void BuildViewRows();
    void BlendColumn(int column);
    void BuildSpecialViews();
    void FitViewToFrame(int row, int column);
    void FillViewTables();
    void FindHiddenCorner();
    void ChooseDrawingOrder();
    void PlaceAxes();
    void Project(const POINT* faceP, const POINT* faceQ);
    void BuildCells();

    // Drawing.
    void RedrawView(DrawContext& dc);
    void SetupPage(DrawContext& dc);
    void SetMapping(DrawContext& dc);
    void ScaleLabelFont();
    void PrepareView();
    void EraseBackground(DrawContext& dc);
    void DrawBox(DrawContext& dc);
    void DrawFaceGrid(DrawContext& dc, POINT p0, POINT p1, POINT p2, POINT p3);
    void DrawSurface(DrawContext& dc);
    void DrawAxes(DrawContext& dc);
    void SelectRotatedFont(DrawContext& dc, const char* face, int escapement);
    void DrawColourBar(DrawContext& dc);
    void DrawSelectedMarker(DrawContext& dc);
    void DrawMarkerAt(int x, int y, DrawContext& dc);
    void DrawViewMenu(DrawContext& dc);
    void DrawTitle(DrawContext& dc);

    // Grid positions and values (sized at construction).
    float& Image(int x, int y) { return m_fImage[size_t(x) * kMaxPoints + size_t(y)]; }
    float Image(int x, int y) const { return m_fImage[size_t(x) * kMaxPoints + size_t(y)]; }
    POINT& Node(int x, int y) { return m_ptNode[size_t(x) * kMaxPoints + size_t(y)]; }
    const POINT& Node(int x, int y) const { return m_ptNode[size_t(x) * kMaxPoints + size_t(y)]; }
    POINT* Cell(int x, int y) { return m_ptCell[size_t(x) * kMaxPoints + size_t(y)].p; }
    int& Level(int x, int y) { return m_iLevel[size_t(x) * kMaxPoints + size_t(y)]; }
    int Level(int x, int y) const { return m_iLevel[size_t(x) * kMaxPoints + size_t(y)]; }
    bool WindowValid() const;

    // Members, in the order of the object's description.
    bool m_bTiltEnabled = true;
    std::string m_strTitle;
    std::string m_strAxisTitle[3] = {"X/um", "Y/um", "Current/A"};
    int m_iMirror[3] = {0, 0, 0};
    int m_iWireFrame = 0;
    int m_iColourMode = 1;
    int m_iColourScheme = 0;
    int m_iScanKind = 0;
    int m_iGridDensity = 1;
    float m_fAspect = 0, m_fScaleX = 0, m_fScaleY = 0;
    POINT m_ptDeviceOrigin;  // where the window's top-left lies on the device (review sheets)
    LogFont m_lfLabel;
    int m_iHalfTextHeight = 0;
    LogFont m_fontMenu;
    COLORREF m_crAxis = RGB(63, 63, 127);
    std::string m_szBarLabel[6];
    int m_iPalette[kProbeColours][3] = {};
    LogPen m_pPen[kProbeSchemes][kProbeColours];
    LogPen m_pEdgePen[kProbeSchemes][kProbeColours];
    LogBrush m_pBrush[kProbeSchemes][kProbeColours];

    // Frame and view table.
    int m_iFrameLeft = 0, m_iFrameRight = 0, m_iFrameBottom = 0, m_iFrameTop = 0;
    POINT m_ptFaceMin[kRows][kColumns][5];
    POINT m_ptFaceMax[kRows][kColumns][5];
    POINT m_ptFlat[4];
    int m_iColumn = 0, m_iRow = 0;
    int m_iHiddenCorner[kRows][kColumns] = {};
    int m_iAxisEdge[kRows][kColumns][3] = {};
    int m_iTickSide[kRows][kColumns][3] = {};
    SIZE m_szLaidOut{640, 480};
    bool m_bLaidOut = false;

    float m_fAxis[2][kMaxPoints] = {};
    float m_fIncrDist = 1.0f;
    std::vector<float> m_fImage;
    int m_iCount[3] = {kMaxPoints, kMaxPoints, 0};
    int m_iAxisOrder[3] = {0, 1, 2};
    int m_iNegative[3] = {0, 0, 0};
    float m_fFullMax[3] = {}, m_fFullMin[3] = {};
    float m_fRange[3] = {}, m_fMax[3] = {}, m_fMin[3] = {};
    bool m_bFullRange[2] = {true, true};
    int m_iFirst[2] = {0, 0}, m_iEnd[2] = {kMaxPoints, kMaxPoints};
    int m_iSelX = 0, m_iSelY = 0;
    bool m_bZoomCentred = true, m_bZoomCentredNext = true, m_bSelected = false;
    POINT m_ptHidden;
    POINT m_ptSilhouette[7];
    int m_iOrder = 1;
    bool m_bColourScaleView = false;
    std::string m_szTick[3][11];
    float m_fDivisions[3] = {5.0f, 5.0f, 5.0f};
    POINT m_ptAxisOrigin[3];
    float m_fAxisStepX[3] = {}, m_fAxisStepY[3] = {};
    std::vector<POINT> m_ptNode;
    struct CellPoints { POINT p[6]; };
    std::vector<CellPoints> m_ptCell;
    std::vector<int> m_iLevel;
};

// Height of one band of the view menu, page units (from the plot font).
int ProbeMenuBandHeight();

// Installs the process's plot in the probe image slot and as the view's probe surface.
void RegisterProbeSurfacePlot();
