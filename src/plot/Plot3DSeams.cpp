/*
 * Only the coordinate mapping computes anything; the other methods return fixed results.
 */
#include "plot/Plot3DSeams.h"

bool CImpPlot3D::Draw(DrawContext&) { return false; }

POINT CImpPlot3D::DeviceToLogical(POINT device) const {
    // Y is flipped: at scale 10, device y 100 becomes 9000.
    return {int(device.x * m_fScaleX), int(10000 - device.y * m_fScaleY)};
}

int CImpPlot3D::HitTestPoint(POINT) const { return -5; }

bool CImpPlot3D::Rotate() { return false; }
