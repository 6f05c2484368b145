#pragma once
#include <string>

#include "platform/DrawContext.h"

// What the view hands the probe surface plot when it refills it from the document.
struct ProbeImageSource {
    bool tilt = true;  // display kind 9: the box may also tumble
    int mirror[3] = {0, 0, 0};
    int wireFrame = 0, colourMode = 1, colourScheme = 0, gridDensity = 1, scanKind = 0;
    std::string dataFile, title;
    std::string valueTitle;  // empty: the plot keeps its value title
    float step = 1.0f, xDistance = 0.0f, yDistance = 0.0f;
    const float* image = nullptr;  // 512 values a row
    int imageRows = 0;             // rows the image holds
};

// The process's probe surface plot as the view sees it. The plot lives in a folder above
// the view and installs itself at start; the state the view's handlers read and write
// (the drag point, the click point, the pending command, the window) is plain data here.
class ProbeSurface {
public:
    virtual ~ProbeSurface() = default;

    // Display flags always; image and ranges when the data file differs (false: kept).
    virtual bool Load(const ProbeImageSource& source) = 0;
    virtual bool Redraw(DrawContext& dc, bool erase) = 0;
    virtual POINT ToPage(int x, int y) const = 0;
    virtual int OnViewInput(DrawContext& dc, int x, int y) = 0;
    virtual int OnMouseWheel(DrawContext& dc, short delta) = 0;
    // True when the mirror flags were set (then `out` holds them: X, Y, value).
    virtual bool ApplyViewCommand(int code, int out[3]) = 0;
    virtual int HitTestViewButtons(int x, int y) const = 0;
    virtual int OnDoubleClick(int x, int y) = 0;
    // The plot frame in page units (left, right, bottom, top).
    virtual RECT Frame() const = 0;

    std::string m_strDataFile;
    RECT m_rcWindow;       // the view's window, device units
    POINT m_ptLastMouse;   // page point of the drag in progress; (0, 0) when none
    POINT m_ptClick;       // page point of the last double click
    int m_iCommand = 0;    // pending or highlighted command code
    bool m_bPrinting = false;
};

// The installed plot; null when no plot is installed.
ProbeSurface* TheProbeSurface();
void InstallProbeSurface(ProbeSurface* plot);
