/*
 * Copies a probe image into fixed 200 x 200 grids and derives what the drawing needs from it: axis
 * values, ranges, colour levels and tick labels. Load fills the grids, then takes the full ranges
 * before the colour levels, which are scaled by them. BuildTickLabels refreshes the ranges of the
 * visible window itself before it writes text. The window is a pair of half-open index ranges,
 * m_iFirst up to but not including m_iEnd, that Load resets to the whole image.
 */
#include "probe/SecmPlot3D.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/Globals.h"
#include "platform/Ui.h"

CSecmPlot3D::CSecmPlot3D()
    : m_fImage(size_t(kMaxPoints) * kMaxPoints, 0.0f),
      m_ptNode(size_t(kMaxPoints) * kMaxPoints),
      m_ptCell(size_t(kMaxPoints) * kMaxPoints),
      m_iLevel(size_t(kMaxPoints) * kMaxPoints, 21) {
    CreateColourTools();
    // Placeholder labels fill all eleven slots; BuildTickLabels later overwrites only as many as
    // the axis has divisions, plus one.
    for (int a = 0; a < 3; ++a)
        for (int t = 0; t < 11; ++t) m_szTick[a][t] = std::to_string(a) + "." + std::to_string(t);
    FillViewTables();
    // The label font takes its height from the plot font, so labels scale with the page on
    // screen and on paper alike.
    m_lfLabel.height = g_lfAxisLabel.height;
    m_lfLabel.faceName = "Arial Narrow";
    m_fontMenu = g_lfAxisLabel;
    m_fontMenu.height = g_lfAxisLabel.height * 25;
    m_fontMenu.width = 0;
    m_fontMenu.escapement = 0;
    m_fontMenu.weight = 1600;
    m_fontMenu.charSet = 0;
}

CSecmPlot3D::~CSecmPlot3D() = default;

RECT CSecmPlot3D::Frame() const {
    return RECT{m_iFrameLeft, m_iFrameTop, m_iFrameRight, m_iFrameBottom};
}

// The page's y runs opposite to the input's: with both scales at 10, (100, 200) becomes (1000,
// 8000). Fractions are cut off.
POINT CSecmPlot3D::ToPage(int x, int y) const {
    return POINT{int(float(x) * m_fScaleX), int(10000.0f - float(y) * m_fScaleY)};
}

bool CSecmPlot3D::WindowValid() const {
    return m_iCount[2] > 0 && 0 <= m_iFirst[0] && m_iFirst[0] < m_iEnd[0] &&
           m_iEnd[0] <= m_iCount[0] && 0 <= m_iFirst[1] && m_iFirst[1] < m_iEnd[1] &&
           m_iEnd[1] <= m_iCount[1];
}

// The display options are taken over before any check, so a false return can still have changed
// the mirroring, colours or grid while the image stays as it was.
bool CSecmPlot3D::Load(const ProbeImageSource& s) {
    m_bTiltEnabled = s.tilt;
    for (int k = 0; k < 3; ++k) m_iMirror[k] = s.mirror[k] ? 1 : 0;
    m_iWireFrame = s.wireFrame;
    m_iColourMode = s.colourMode;
    m_iColourScheme = std::clamp(s.colourScheme, 0, kProbeSchemes - 1);
    m_iGridDensity = s.gridDensity;
    m_iScanKind = s.scanKind;
    if (s.scanKind != 0 && s.scanKind != 1) return false;
    // The same file name keeps the loaded image, the window and the selection. The name is stored
    // only after the step checks below, so a source refused there can be offered again.
    if (s.dataFile == m_strDataFile) return false;
    // A step that cannot count points refreshes nothing.
    if (!(s.step > 0.0f) || !std::isfinite(s.step) || !std::isfinite(s.xDistance) ||
        !std::isfinite(s.yDistance))
        return false;
    m_strDataFile = s.dataFile;
    m_strTitle = s.title;
    m_strAxisTitle[0] = "X/um";
    m_strAxisTitle[1] = "Y/um";
    if (!s.valueTitle.empty()) m_strAxisTitle[2] = s.valueTitle;
    m_fIncrDist = s.step;
    // The arrays hold 200 points per axis: a longer scan shows its first 200.
    const auto count = [&](float distance) {
        // The limit is applied before the conversion to int, so a huge quotient cannot overflow
        // it.
        const double n = std::fabs(double(distance) / double(s.step));
        return int(std::min(n, double(kMaxPoints)));
    };
    const int nX = count(s.xDistance);
    int nY = count(s.yDistance);
    // Without image data there are no rows; the load still completes, with a point count of 0 that
    // WindowValid rejects.
    if (!s.image) nY = 0;
    nY = std::min(nY, std::max(0, s.imageRows));
    m_iCount[0] = nX;
    m_iCount[1] = nY;
    m_iCount[2] = nX * nY;
    m_iNegative[0] = s.xDistance < 0;
    m_iNegative[1] = s.yDistance < 0;
    // The value axis counts as negative when exactly one of the two distances is.
    m_iNegative[2] = (double(s.xDistance) * double(s.yDistance)) < 0;
    for (int j = 0; j < nX; ++j)
        m_fAxis[0][j] = m_iNegative[0] ? -float(nX - j - 1) * s.step : float(j) * s.step;
    for (int i = 0; i < nY; ++i)
        m_fAxis[1][i] = m_iNegative[1] ? -float(nY - i - 1) * s.step : float(i) * s.step;
    for (int j = 0; j < nX; ++j)
        for (int i = 0; i < nY; ++i) {
            // A negative scan is stored reversed so that the axis values still ascend. With three
            // points at step 2 the axis holds -4, -2, 0, and index 0 reads source column 2, the
            // last one scanned. Source rows are 512 values apart.
            const int jj = m_iNegative[0] ? nX - j - 1 : j;
            const int ii = m_iNegative[1] ? nY - i - 1 : i;
            Image(j, i) = s.image[size_t(ii) * 512 + size_t(jj)];
        }
    for (int a = 0; a < 2; ++a) {
        m_iFirst[a] = 0;
        m_iEnd[a] = m_iCount[a];
        m_bFullRange[a] = true;
    }
    m_bSelected = false;
    ComputeRanges();
    ComputeColourLevels();
    return true;
}

void CSecmPlot3D::ComputeRanges() {
    for (int a = 0; a < 2; ++a) {
        const int n = std::clamp(m_iCount[a], 0, kMaxPoints);
        if (n == 0) continue;
        m_fFullMax[a] = *std::max_element(m_fAxis[a], m_fAxis[a] + n);
        m_fFullMin[a] = *std::min_element(m_fAxis[a], m_fAxis[a] + n);
    }
    bool any = false;
    for (int x = 0; x < m_iCount[0]; ++x)
        for (int y = 0; y < m_iCount[1]; ++y) {
            const float v = Image(x, y);
            if (!any || v > m_fFullMax[2]) m_fFullMax[2] = v;
            if (!any || v < m_fFullMin[2]) m_fFullMin[2] = v;
            any = true;
        }
}

void CSecmPlot3D::ComputeColourLevels() {
    if (m_iCount[0] <= 0 || m_iCount[1] <= 0) {
        ShowMessage("Please open M_SECM file.", "Err!", MB_OK);
        return;
    }
    // The full range sets the scale, not the visible one, so zooming leaves a point's colour level
    // unchanged. A practically flat image gets level 21 throughout, which also avoids dividing by
    // a vanishing step.
    const double step = (double(m_fFullMax[2]) - double(m_fFullMin[2])) / 63.0;
    for (int x = 0; x < m_iCount[0]; ++x)
        for (int y = 0; y < m_iCount[1]; ++y)
            Level(x, y) = step <= 1e-20 ? 21
                                        : ProbeColourLevel(Image(x, y), m_fFullMin[2], step,
                                                           m_iNegative[2] == 1, 1, 62);
}

void CSecmPlot3D::ComputeVisibleRanges() {
    for (int a = 0; a < 2; ++a) {
        const int f = std::max(0, m_iFirst[a]), e = std::min(m_iEnd[a], m_iCount[a]);
        // An empty window keeps the axis's previous range.
        if (f >= e) continue;
        m_fMax[a] = *std::max_element(m_fAxis[a] + f, m_fAxis[a] + e);
        m_fMin[a] = *std::min_element(m_fAxis[a] + f, m_fAxis[a] + e);
        WidenToWholeNumbers(m_fMin[a], m_fMax[a]);
        m_fRange[a] = m_fMax[a] - m_fMin[a];
    }
    bool any = false;
    for (int x = std::max(0, m_iFirst[0]); x < std::min(m_iEnd[0], m_iCount[0]); ++x)
        for (int y = std::max(0, m_iFirst[1]); y < std::min(m_iEnd[1], m_iCount[1]); ++y) {
            const float v = Image(x, y);
            if (!any || v > m_fMax[2]) m_fMax[2] = v;
            if (!any || v < m_fMin[2]) m_fMin[2] = v;
            any = true;
        }
    if (any) m_fRange[2] = m_fMax[2] - m_fMin[2];
}

void CSecmPlot3D::BuildTickLabels() {
    ComputeVisibleRanges();
    for (int k = 0; k < 3; ++k) {
        const int a = m_iAxisOrder[k];
        // Eleven label slots: at most ten divisions.
        m_fDivisions[a] = std::clamp(m_fDivisions[a], 2.0f, 10.0f);
        const float divisions = m_fDivisions[a];
        // N points span only N - 1 steps, so a full axis that does not divide evenly is extended
        // by one step: a range of 199 at step 1 with five divisions becomes 200, labelled every
        // 40.
        if (a < 2 && m_bFullRange[a] &&
            divisions * float(int(m_fRange[a] / divisions)) != m_fRange[a])
            m_fRange[a] += m_fIncrDist;
        const float step = m_fRange[a] / divisions;
        for (int t = 0; t <= int(divisions); ++t) {
            // A negative axis is labelled back from its maximum, so an extended range grows at the
            // low end: from 0 with range 200, the first label is -200.
            const float value = m_iNegative[a] == 1 ? m_fMax[a] - (divisions - float(t)) * step
                                                    : m_fMin[a] + float(t) * step;
            m_szTick[a][t] = ProbeTickText(value);
        }
    }
}

void CSecmPlot3D::BuildPalette(int scheme) { BuildProbePalette(scheme, m_iPalette); }

// m_iPalette is a shared work table here: each scheme overwrites it, and the last one built
// remains afterwards. Pens and brushes keep their own colours per scheme. Entry 64 is forced to
// black after each build, and edge pens are a tenth darker, 255 becoming 229.
void CSecmPlot3D::CreateColourTools() {
    m_crAxis = RGB(63, 63, 127);
    for (int s = 0; s < kProbeSchemes; ++s) {
        BuildPalette(s);
        for (int c = 0; c < 3; ++c) m_iPalette[64][c] = 0;
        for (int i = 0; i < kProbeColours; ++i) {
            const int r = m_iPalette[i][0], g = m_iPalette[i][1], b = m_iPalette[i][2];
            m_pBrush[s][i] = LogBrush{BS_SOLID, RGB(r, g, b)};
            m_pPen[s][i] = LogPen{PS_SOLID, 1, RGB(r, g, b)};
            m_pEdgePen[s][i] = LogPen{PS_SOLID, 1, RGB(int(r * 0.9), int(g * 0.9), int(b * 0.9))};
        }
    }
}

void RegisterProbeSurfacePlot() {
    // One plot for the life of the process, like the other process-wide objects.
    static std::unique_ptr<CSecmPlot3D> plot;
    // Later calls install the same object again. The static pointer owns it; the global slot
    // receives a plain pointer and must not delete it.
    if (!plot) plot = std::make_unique<CSecmPlot3D>();
    g_secmImagePlot = plot.get();
    InstallProbeSurface(plot.get());
}
