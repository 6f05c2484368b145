// Axes of the graph drawer: range rounding, ticks, labels, titles and grids.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "plot/GraphDraw.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

// Result of rounding an axis. hi, lo and step are in label units, and multiplying hi or lo by
// factor gives the axis limit. count is the number of major divisions, decimals the digits for
// FormatFixed.
struct CGraphDraw::AxisScale {
    float hi = 1, lo = 0, step = 1;
    int count = 1;
    int decimals = 1;
    float factor = 1;
};

namespace {

// Where a Y title too long for the page begins, above the page's foot (logical 0).
constexpr int kYTitleMargin = 100;

bool IsPotentialType(int technique) { return TechniqueSets::kPotentialAxisScale.Has(technique); }

// Minor divisions per major division for a label step ("Short Ticks" 0 = automatic).
int MinorPerMajor(float step, int shortTicks) {
    // n short ticks cut a major division into n + 1 parts, so 4 ticks give 5.
    if (shortTicks > 0) return shortTicks + 1;
    float t = step;
    // A zero or infinite step would keep one of the scaling loops below running forever.
    if (!(t > 0) || !std::isfinite(t)) return 1;
    while (t <= 1.0) t *= 10.0f;
    while (t > 10.000001) t /= 10.0f;
    // A float step such as 0.01 scales to just below a whole digit: read it as that digit.
    switch (int(t + 0.0001f)) {
    // The leading digit picks the division. A step of 20 scales to 2 and gives 4 parts, so the
    // minor ticks fall every 5.
    case 9: return 3;
    case 8: return 4;
    case 7: return 7;
    case 6: return 6;
    case 4: return 4;
    case 3: return 3;
    case 2: return 4;
    default: return 5;  // 10, 5 and 1
    }
}

// Keeps a value usable as a divisor: zero and negative numbers become 1.
int Positive(int v) { return v > 0 ? v : 1; }

struct UnitPrefix {
    const char* text;
    double value;
};
// The first match wins, so the empty prefix comes first and a unit is tried as plain text before a
// letter is split off it.
constexpr UnitPrefix kUnitPrefixes[] = {{"", 1},       {"p", 1e-12}, {"n", 1e-9},
                                        {"u", 1e-6},   {"\xC2\xB5", 1e-6}, {"m", 1e-3},
                                        {"k", 1e3},    {"M", 1e6}};

bool StartsWith(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

}  // namespace

// Returns the number that turns a value in the drawn unit into the shown one. Drawn "A" and shown
// "mA" meet at base "A" with 1 / 1e-3, giving 1000. Units without a common base give 1, which
// leaves the values unscaled.
float CGraphDraw::UnitScale(const std::string& drawn, const std::string& shown) {
    std::string a = drawn, b = shown;
    // A unit per area is put in brackets: "(A/cm^2)".
    if (StartsWith(a, "(") && StartsWith(b, "(")) a.erase(0, 1), b.erase(0, 1);
    for (const UnitPrefix& pb : kUnitPrefixes) {
        if (!StartsWith(b, pb.text)) continue;
        const std::string base = b.substr(std::string(pb.text).size());
        // What is left must still be a unit: "m" alone is not read as a prefix, nor is "(m)" once
        // its bracket is gone.
        if (base.empty() || StartsWith(base, ")")) continue;
        for (const UnitPrefix& pa : kUnitPrefixes)
            if (a == pa.text + base) return float(pa.value / pb.value);
    }
    return 1.0f;
}

// Rounds the range in the shown unit, so that the ticks are round numbers there, then converts the
// limits back to the unit of the data. out stays in the shown unit, ready for labels.
void CGraphDraw::RoundAxisRangeIn(float scale, float& fMin, float& fMax, int longDivisions,
                                  int shortTicks, int expression, int halveLimit,
                                  bool keepValues, float zeroWiden, AxisScale& out) {
    // A scale that is zero, negative or not finite is treated like 1, as the limits are divided by
    // it further down.
    if (scale == 1.0f || !(scale > 0) || !std::isfinite(scale)) {
        RoundAxisRange(fMin, fMax, longDivisions, shortTicks, expression, halveLimit, keepValues,
                       zeroWiden, out);
        return;
    }
    float lo = fMin * scale, hi = fMax * scale;
    RoundAxisRange(lo, hi, longDivisions, shortTicks, expression, halveLimit, keepValues,
                   zeroWiden * scale, out);
    fMin = lo / scale;
    fMax = hi / scale;
}

// Widens a range to whole steps and fills out with the label values. The range is normalised by a
// decade, counted in steps and then scaled back, either into the labels themselves or into factor.
// It also overwrites m_fStep.
void CGraphDraw::RoundAxisRange(float& fMin, float& fMax, int longDivisions, int shortTicks,
                                int expression, int halveLimit, bool keepValues,
                                float zeroWiden, AxisScale& out) {
    (void)shortTicks;
    // A range that cannot be rounded is first made sound: a non-finite limit takes the
    // other one, a flat or inverted range is opened by 1 % (or zeroWiden around 0).
    float mn = fMin, mx = fMax;
    // With both limits non-finite, mn becomes 0 and mx follows it, so the flat-range rule below
    // opens the range around 0.
    if (!std::isfinite(mn)) mn = std::isfinite(mx) ? mx : 0.0f;
    if (!std::isfinite(mx)) mx = std::isfinite(mn) ? mn : 0.0f;
    // Leaves headroom below the largest float, so that mx - mn and the 1 % widening cannot
    // overflow.
    mn = std::clamp(mn, -1e37f, 1e37f);
    mx = std::clamp(mx, -1e37f, 1e37f);
    if (mx < mn) std::swap(mn, mx);
    if (mx - mn <= 0) {
        float d = mn == 0 ? zeroWiden : std::fabs(mn * 0.01f);
        mn -= d;
        mx += d;
    }

    // Pulling both ends in slightly keeps a limit that lies a rounding error past a tick from
    // gaining a division. 0 to 10 becomes 0.0001 to 9.9999; with step 2 the upper quotient 4.99995
    // still rounds up to 5.
    float eps = 1e-5f * std::fabs(mx - mn);
    if (eps < 1e-30f) eps = 1e-30f;
    float hi = mx - eps, lo = mn + eps, span = hi - lo;
    float scale = 1.0f, dec, step;
    int count;
    // A range across zero is counted from zero outwards on each side. lo is made positive for
    // this, and the larger side sets the decade and the step for both.
    if (mx > 0 && mn < 0) {
        lo = -lo;
        bool bigIsHi = hi > lo;
        float big = bigIsHi ? hi : lo, small = bigIsHi ? lo : hi;
        dec = TickDecade(big, expression);
        int nBig = MajorTickCount(big / dec);
        // m_fStep must hold the step that belongs to the count just returned by MajorTickCount, so
        // keep this read directly after that call.
        step = m_fStep;
        int nSmall = StepCount(small / dec, step);
        // Too many divisions: the step doubles and the counts halve, rounded up so that the range
        // stays covered. With a limit of 16, counts of 13 and 4 become 7 and 2.
        if (nBig + nSmall > halveLimit) {
            nBig = (nBig + 1) / 2;
            nSmall = (nSmall + 1) / 2;
            step *= 2.0f;
        }
        if (longDivisions > 0) {
            step = RoundUpNice(span / dec / float(longDivisions));
            hi = hi / dec;
            // lo was negated above, so the minus sign restores it.
            lo = -lo / dec;
            count = longDivisions;
        } else {
            // The larger side may be the negative one, so the counts are put back where they
            // belong. With counts 4 and 2, step 2 and the larger side positive, the axis runs from
            // -4 to 8 in 6 divisions.
            if (bigIsHi) {
                hi = float(nBig) * step;
                lo = -float(nSmall) * step;
            } else {
                lo = -float(nBig) * step;
                hi = float(nSmall) * step;
            }
            count = nBig + nSmall;
        }
    } else {
        dec = TickDecade(span, expression);
        span /= dec;
        hi /= dec;
        lo /= dec;
        count = MajorTickCount(span);
        step = m_fStep;
        if (longDivisions > 0) {
            step = RoundUpNice(span / float(longDivisions));
            // Adding 0.9 before truncation rounds up unless the excess is below a tenth: 4.2 steps
            // give 5, 4.05 give 4. hi is then moved to a whole number of steps from lo.
            count = int(std::fabs((hi - lo) / step + 0.9));
            hi = lo + float(count) * step;
        } else {
            float qLo = std::fabs(lo / step), qHi = std::fabs(hi / step);
            int nLo = int(qLo + 0.00001), nHi = int(qHi + 0.00001);
            // Limits move outwards to multiples of the step: 3 to 7 with step 2 has quotients 1.5
            // and 3.5, which become 1 and 4, so the axis is 2 to 8 in 3 divisions.
            if (mn >= 0) {
                lo = float(nLo) * step;
                if (!(std::fabs(qHi - float(nHi)) <= 0.00001)) ++nHi;
                hi = float(nHi) * step;
            } else {
                // Below zero the magnitudes round the other way, the lower limit's up and the
                // upper one's down: -7 to -3 with step 2 becomes -8 to -2.
                if (!(std::fabs(qLo - float(nLo)) <= 0.00001)) ++nLo;
                lo = -float(nLo) * step;
                hi = -float(nHi) * step;
            }
            count = std::abs(nHi - nLo);
        }
        // The first decade came from the span, which can be far smaller than the limits. The limit
        // farther from zero gives a second one, and unit below multiplies both back.
        if (hi > 0) scale = TickDecade(hi, expression);
        if (lo < 0) scale = TickDecade(lo, expression);
        hi /= scale;
        lo /= scale;
        step /= scale;
    }

    float unit = dec * scale;
    bool asIs = keepValues;
    if (!asIs) {
        float a = std::fabs(hi * unit), b = std::fabs(lo * unit);
        // Plain values are kept unless a limit exceeds 10000, both are below 0.01, or expression
        // is 1. So 0 to 20000 gets a factor, while 0.5 to 3 does not. keepValues overrides these
        // tests.
        asIs = !(a > 10000 || b > 10000 || (a < 0.01 && b < 0.01) || expression == 1);
    }
    float factor = unit;
    if (asIs) {
        hi *= unit;
        lo *= unit;
        step *= unit;
        factor = 1.0f;
    }
    // hi * factor gives the axis limit in either case, because factor is 1 once the values have
    // been multiplied out.
    fMax = hi * factor;
    fMin = lo * factor;
    if (expression == 1) EngineeringPrefix(fMax, fMin);

    float w = hi - lo;
    // A width of 100 or more needs no decimals, 1 to 100 takes one, and each decade below adds
    // another: 0.05 takes two multiplications to reach 5 and gets 3.
    int decimals = w < 100 ? 1 : 0;
    while (w > 0 && w < 1 && decimals < 20) {
        w *= 10.0f;
        ++decimals;
    }
    m_fStep = step;
    out.hi = hi;
    out.lo = lo;
    out.step = step;
    // The drawing methods divide the axis length by this count, so it must not be 0.
    out.count = Positive(count);
    out.decimals = decimals;
    out.factor = factor;
}

// Appends separator, prefix or power of ten, and unit to the title in place, so the title passed
// in must not carry them yet.
void CGraphDraw::CompleteTitle(std::string& title, const std::string& unit, float factor,
                               int expression) {
    if (expression == 1) {
        if (!m_strPrefix.empty() || !unit.empty()) title += m_strSeparator;
        title += m_strPrefix;
    } else {
        std::string text;
        // A factor of 1, within float tolerance, adds no power of ten to the title.
        if (!(factor >= 0.999 && factor <= 1.001)) text = FormatExponent(factor, 0);
        if (!text.empty() || !unit.empty()) title += m_strSeparator;
        title += text;
    }
    title += unit;
}

void CGraphDraw::DrawXAxis(DrawContext& dc) {
    SettleCurve(dc);
    const int expression = g_nXLabelStyle;
    const int technique = m_bTimeDependence ? TechniqueId::Impedance : m_iTechnique;
    if (m_bDrawAxes) {
        SelectPenSlot(dc, PenFrame);
        dc.MoveTo(m_iLeft, m_iBottom);
        dc.LineTo(m_iLeft, m_iTop);
        dc.LineTo(m_iRight, m_iTop);
        dc.LineTo(m_iRight, m_iBottom);
        dc.LineTo(m_iLeft, m_iBottom);
    }
    AxisScale s;
    const float unitScale = m_bCustomXTitle && m_bScaleToCustomUnits
                                ? UnitScale(m_strXUnit, m_strCustomXUnit)
                                : 1.0f;
    // This also changes m_fXMin and m_fXMax, so it runs before the m_bDrawAxes test: the limits
    // are rounded even when no axis is drawn.
    RoundAxisRangeIn(unitScale, m_fXMin, m_fXMax, m_iXLongDivisions, m_iXShortTicks, expression,
                     12, IsPotentialType(technique) && expression == 0, 0.01f, s);
    if (!m_bDrawAxes) return;

    const int minor = MinorPerMajor(s.step, m_iXShortTicks);
    const float step = s.step / float(minor);
    const int count = s.count * minor;
    // DrawGrids reads these members when DrawYAxis calls it, so the X axis has to be drawn first
    // for the grid to match its ticks.
    m_iXMinorPerMajor = minor;
    m_fStep = step;
    m_iXDivisions = count;
    m_fXDivisionWidth = float(m_iRight - m_iLeft) / float(count);

    SelectPenSlot(dc, PenTick);
    // Starting the counter at minor - 1 makes the very first tick a major one.
    for (int i = 0, counter = minor - 1; i <= count; ++i) {
        int len = 80;
        if (++counter == minor) {
            len = 150;
            counter = 0;
        }
        int x = m_iLeft + int(float(i) * m_fXDivisionWidth);
        dc.MoveTo(x, m_iTop);
        // Logical y grows upwards, so adding the length at the top and subtracting it at the
        // bottom points the ticks out of the frame.
        dc.LineTo(x, m_iTop + len);
    }
    CreateScaledFont(FontLabel, m_lfLabel);
    // The labels of the major ticks, and which of them are shown. Long labels would run into
    // each other: every second one is left out. On a panel beside others (m_bSpaceLabels)
    // labels can be wider than the space between two major ticks: only every n-th is shown
    // there, n the fewest that leaves a digit's width between two labels.
    std::vector<std::string> labels;
    std::vector<bool> shown;
    bool longLabels = false;
    for (int i = 0; i <= count; i += minor) {
        // Reversing changes only the values: ticks are still placed from left to right, with hi at
        // the left end.
        float value = m_bReverseX ? s.hi - float(i) * step : s.lo + float(i) * step;
        std::string text = FormatFixed(value, s.decimals);
        if (text.size() > 7) {
            longLabels = true;
            if (text.back() == '0') text.pop_back();
        }
        // Once one label exceeds 7 characters the flag stays set, and from there on labels at odd
        // positions are hidden.
        shown.push_back(!(longLabels && labels.size() % 2 == 1));
        labels.push_back(std::move(text));
    }
    if (m_bSpaceLabels) {
        SelectFontSlot(dc, FontLabel);
        int widest = 0;
        for (const std::string& text : labels)
            widest = std::max(widest, int(dc.GetTextExtent(text).cx));
        const double needed = double(widest) + double(dc.GetTextExtent("0").cx);
        const double apart = std::fabs(double(m_fXDivisionWidth) * minor);
        size_t every = 1;
        while (every < labels.size() && double(every) * apart < needed) ++every;
        // This replaces the choice made for long labels. With 1300 needed and major ticks 500
        // apart, every becomes 3, so labels 0, 3, 6 and so on are shown.
        if (every > 1)
            for (size_t k = 0; k < labels.size(); ++k) shown[k] = k % every == 0;
    }

    for (int i = 0, counter = minor - 1, label = 0; i <= count; ++i) {
        int len = 80;
        bool major = false;
        if (++counter == minor) {
            len = 150;
            counter = 0;
            major = true;
        }
        // Each position is computed from the left edge, not by adding a truncated width, so
        // rounding errors do not pile up along the axis.
        int x = m_iLeft + int(float(i) * m_fXDivisionWidth);
        dc.MoveTo(x, m_iBottom);
        dc.LineTo(x, m_iBottom - len);
        if (!major) continue;
        // The index advances at hidden labels too, otherwise later texts would land on the wrong
        // ticks.
        const size_t k = size_t(label++);
        if (k >= labels.size() || !shown[k]) continue;
        dc.SetTextColor(m_crLabel);
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        SelectFontSlot(dc, FontLabel);
        dc.TextOut(x, m_iBottom - 200, labels[k]);
    }

    SelectPenSlot(dc, PenTitle);
    if (m_bCustomXTitle) {
        // The custom texts have to be in place before CompleteTitle, which appends the factor and
        // unit to them.
        m_strXTitle = m_strCustomXTitle;
        m_strXUnit = m_strCustomXUnit;
    }
    CompleteTitle(m_strXTitle, m_strXUnit, s.factor, expression);
    dc.SetTextColor(m_crTitle);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    SelectFontSlot(dc, FontXTitle);
    dc.TextOut(m_iLeft + (m_iRight - m_iLeft) / 2, m_iBottom - 1000, m_strXTitle);
}

// Rounds the Y range, then draws ticks, labels, the title and both grids. The square wave
// generator gets no axis, but the text settings are still reset at the end.
void CGraphDraw::DrawYAxis(DrawContext& dc) {
    SettleCurve(dc);
    if (m_iTechnique != TechniqueId::SquareWaveGenerator) {
        const int expression = g_nYLabelStyle;
        AxisScale s;
        const float unitScale = m_bCustomYTitle && m_bScaleToCustomUnits
                                    ? UnitScale(m_strYUnit, m_strCustomYUnit)
                                    : 1.0f;
        RoundAxisRangeIn(unitScale, m_fYMin, m_fYMax, m_iYLongDivisions, m_iYShortTicks,
                         expression, 16, false, 1e-8f, s);
        if (m_bDrawAxes) {
            const int minor = MinorPerMajor(s.step, m_iYShortTicks);
            const float step = s.step / float(minor);
            const int count = s.count * minor;
            const float width = float(m_iTop - m_iBottom) / float(count);
            m_fStep = step;

            SelectPenSlot(dc, PenTick);
            for (int i = 0, counter = minor - 1; i <= count; ++i) {
                int len = 50;
                if (++counter == minor) {
                    len = 80;
                    counter = 0;
                }
                int y = m_iBottom + int(float(i) * width);
                dc.MoveTo(m_iRight, y);
                dc.LineTo(m_iRight + len, y);
            }
            int longest = 1;
            for (int i = 0, counter = minor - 1; i <= count; ++i) {
                int len = 50;
                bool major = false;
                if (++counter == minor) {
                    len = 80;
                    counter = 0;
                    major = true;
                }
                // Unlike the right-hand ticks, these run from the top down, so the label values
                // start at hi and decrease unless the axis is reversed.
                int y = m_iTop - int(float(i) * width);
                dc.MoveTo(m_iLeft, y);
                dc.LineTo(m_iLeft - len, y);
                if (!major) continue;
                float value = m_bReverseY ? s.lo + float(i) * step : s.hi - float(i) * step;
                const std::string& text = FormatFixed(value, s.decimals);
                dc.SetTextColor(m_crLabel);
                dc.SetTextAlign(TA_RIGHT | TA_TOP);
                SelectFontSlot(dc, FontLabel);
                TextMetrics tm = dc.GetTextMetrics();
                // Metrics of 10 or less are ignored and the previous size stays in use for placing
                // the text.
                if (tm.aveCharWidth > 10) m_iLabelCharWidth = tm.aveCharWidth;
                if (tm.height > 10) m_iLabelHeight = tm.height;
                int h = m_iLabelHeight + tm.externalLeading;
                // The text hangs from its top edge, so it is raised by half its height to centre
                // it on the tick.
                dc.TextOut(m_iLeft - 150, m_iTop + h / 2 - int(float(i) * width), text);
                longest = std::max(longest, int(text.size()));
            }

            SelectPenSlot(dc, PenTitle);
            if (m_bCustomYTitle) {
                m_strYTitle = m_strCustomYTitle;
                m_strYUnit = m_strCustomYUnit;
            }
            CompleteTitle(m_strYTitle, m_strYUnit, s.factor, expression);
            dc.SetTextColor(m_crTitle);
            dc.SetTextAlign(TA_LEFT | TA_TOP);
            SelectFontSlot(dc, FontYTitle);
            TextMetrics tm = dc.GetTextMetrics();
            if (tm.aveCharWidth > 10) m_iTitleCharWidth = tm.aveCharWidth;
            if (tm.height > 10) m_iTitleHeight = tm.height;
            const int h = m_iTitleHeight + tm.externalLeading;
            // The rotated title keeps its glyphs unstretched: its advance runs along y.
            const double vx = Positive(m_iViewportX), vy = Positive(m_iViewportY);
            int wPrime = int(m_iTitleCharWidth * vx / vy);
            const int hPrime = int(h * vy / vx);
            // The title moves left with the longest label, allowing 0.9 of an average character
            // width for each of its characters.
            const int x = m_iLeft - 600 - hPrime - int(longest * 0.9 * m_iLabelCharWidth);
            // A title that, centred, would begin below the page (a processed quantity with
            // its unit per area) takes a smaller font, so that its start is not cut.
            const int middle = m_iBottom + (m_iTop - m_iBottom) / 2 - 200;
            const long long length = std::max<long long>(1, (long long)m_strYTitle.size());
            // The longest title that fits when centred: twice the distance from the middle to the
            // margin.
            const long long room = 2LL * (middle - kYTitleMargin);
            if (middle - length * wPrime / 2 < 0 && room > 0 && m_pFont[FontYTitle]) {
                LogFont smaller = *m_pFont[FontYTitle];
                // Shrinks the font by room over length. With middle 2000 the room is 3800; 40
                // characters of 120 need 4800, so wPrime drops to 95 and the title starts at 2000
                // - 1900 = 100, the margin.
                smaller.height = int(smaller.height * room / (length * wPrime));
                smaller.width = int(smaller.width * room / (length * wPrime));
                SelectFontInto(dc, smaller);
                wPrime = int(room / length);
            }
            const int y = middle - int(length * wPrime / 2);
            dc.TextOut(x, y, m_strYTitle);

            // Grid lines use this pen, while the dotted grid takes its colour from m_crGrid
            // directly.
            SelectPenSlot(dc, PenGrid);
            DrawGrids(dc, count, minor, width);
        }
        PrepareSymbol(dc);
    }
    // Leaves the context with neutral text settings, so the axis colours and alignment do not
    // carry over into later output.
    dc.SetBkMode(OPAQUE);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    if (m_pFont[FontText]) SelectFontInto(dc, *m_pFont[FontText]);
}

// Draws the grid at the major divisions, as lines or as dots spaced by the minor divisions of the
// other axis. yMinor must not be 0, since it is a divisor here.
void CGraphDraw::DrawGrids(DrawContext& dc, int yDivisions, int yMinor, float yWidth) {
    const int xDivisions = Positive(m_iXDivisions), xMinor = Positive(m_iXMinorPerMajor);
    const float xWidth = m_fXDivisionWidth;
    const bool points = m_iGridStyle == 0;
    if (m_bGridX) {
        for (int a = 1; a <= xDivisions / xMinor - 1; ++a) {
            int x = m_iLeft + xMinor * int(float(a) * xWidth);
            if (points) {
                for (int d = 1; d <= yDivisions - 1; ++d) {
                    int off = int(float(d) * yWidth);
                    dc.SetPixel(x, a % 2 ? m_iBottom + off : m_iTop - off, m_crGrid);
                }
            } else if (a % 2) {
                // Odd lines run upwards and even ones downwards, so each starts at the end where
                // the previous one stopped.
                dc.MoveTo(x, m_iBottom);
                dc.LineTo(x, m_iTop);
            } else {
                dc.MoveTo(x, m_iTop);
                dc.LineTo(x, m_iBottom);
            }
        }
    }
    if (m_bGridY) {
        for (int a = 1; a <= yDivisions / yMinor - 1; ++a) {
            int y = m_iBottom + yMinor * int(float(a) * yWidth);
            if (points) {
                for (int d = 1; d <= xDivisions - 1; ++d) {
                    int off = int(float(d) * xWidth);
                    // The dots alternate direction in the same way, odd rows from the left and
                    // even rows from the right.
                    dc.SetPixel(a % 2 ? m_iLeft + off : m_iRight - off, y, m_crGrid);
                }
            } else if (a % 2) {
                dc.MoveTo(m_iLeft, y);
                dc.LineTo(m_iRight, y);
            } else {
                dc.MoveTo(m_iRight, y);
                dc.LineTo(m_iLeft, y);
            }
        }
    }
}
