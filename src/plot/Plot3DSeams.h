#pragma once
#include <string>

#include "platform/DrawContext.h"

// The view's three-axis impedance plot. Until the 3-D plot subsystem lands it draws nothing.
class CImpPlot3D {
public:
    static constexpr int kMaxPoints = 2600;
    int m_bPrinting = 0;
    int m_bDataPresent = 0;
    RECT m_rcWindow;
    int m_nPoints = 0;
    float m_fFreq[kMaxPoints] = {}, m_fZre[kMaxPoints] = {}, m_fZim[kMaxPoints] = {};
    // The second set (the fitted Z', Z''), when the data set holds one.
    float m_fFreq2[kMaxPoints] = {}, m_fZre2[kMaxPoints] = {}, m_fZim2[kMaxPoints] = {};
    int m_nState = 0;               // 0 no data, 1 one set, 2 two sets
    int m_nFirst = 0, m_nCount = 0;  // the displayed range
    std::string m_strFileName;       // the data it shows
    // Draws the three-axis plot; true when something was drawn.
    bool Draw(DrawContext& dc);

    // What the view's handlers ask of the plot; it acts on them when it next draws.
    int m_bDragging = 0;        // left button held: rotate by the drag
    POINT m_ptDragOrigin, m_ptDrag;
    int m_nPicked = -6;         // point picked by a double click: an index, -5 outside, -6 none
    int m_bWheelRequest = 0;
    short m_nWheelDelta = 0;
    int m_bKeyRequest = 0, m_nKey = 0;  // up or down (scan codes 72, 80) steps the axes
    int m_bRedraw[2] = {};
    double m_fScaleX = 10.0, m_fScaleY = 10.0;  // logical units per device pixel
    // A device point in the plot's page units.
    POINT DeviceToLogical(POINT device) const;
    // The index of the point under a page point; -5 outside the plot, -6 none.
    int HitTestPoint(POINT page) const;
    // Turns the plot by the drag from m_ptDragOrigin to m_ptDrag; true when it changed.
    bool Rotate();
};
