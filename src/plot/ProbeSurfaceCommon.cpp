/*
 * Stateless arithmetic for drawing a probe surface: colours, tick texts, range widening and page
 * layout. MapProbePage sets the device mapping and returns the page whose width, height and aspect
 * ProbePlotFrame needs, so it runs first. ProbeTickText passes its printed number through
 * CompactExponent.
 */
#include "plot/ProbeSurfaceCommon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Anchor colours of entries 1, 16, 31, 46 and 63; scheme 0 overshoots 255 on purpose and is
// clipped only after the stepping.
constexpr int K = 280;
// clang-format off
constexpr int kAnchors[kProbeSchemes][5][3] = {
    {{0, 0, K},       {0, K, K},       {0, K, 0},       {6 * K / 5, 6 * K / 5, 0}, {3 * K / 4, 0, 0}},
    {{192, 126, 64},  {255, 255, 125}, {125, 255, 125}, {64, 255, 64},    {0, 96, 0}},
    {{255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {114, 114, 114},  {100, 100, 100}},
    {{255, 255, 255}, {255, 128, 128}, {255, 0, 0},     {192, 0, 0},      {128, 0, 0}},
    {{255, 255, 255}, {128, 255, 128}, {0, 255, 0},     {0, 192, 0},      {0, 128, 0}},
    {{255, 255, 255}, {127, 127, 255}, {0, 0, 255},     {0, 0, 207},      {0, 0, 160}},
};
// clang-format on
constexpr int kAnchorEntry[5] = {1, 16, 31, 46, 63};

}  // namespace

void BuildProbePalette(int scheme, int palette[kProbeColours][3]) {
    scheme = std::clamp(scheme, 0, kProbeSchemes - 1);
    for (int i = 0; i < kProbeColours; ++i)
        for (int c = 0; c < 3; ++c) palette[i][c] = i == 0 ? 255 : 0;
    for (int a = 0; a < 5; ++a)
        for (int c = 0; c < 3; ++c) palette[kAnchorEntry[a]][c] = kAnchors[scheme][a][c];
    // The first step writes entry 1 from entry 0, so entry 0 must hold the first anchor until the
    // stepping ends.
    for (int c = 0; c < 3; ++c) palette[0][c] = palette[1][c];
    // Each step reads the segment's start afresh, so from the second step the increment
    // follows the value the first step wrote: the scale bends, as the schemes were tuned.
    for (int seg = 0; seg < 4; ++seg) {
        const int start = kAnchorEntry[seg], end = kAnchorEntry[seg + 1];
        // In scheme 2, 255 towards 192 gives -63 / 14 = -4, so entry 1 becomes 251, then 247. The
        // inner anchors are overwritten as well.
        for (int i = start; i < end; ++i)
            for (int c = 0; c < 3; ++c)
                palette[i][c] = (palette[end][c] - palette[start][c]) / 14 + palette[i - 1][c];
    }
    for (int c = 0; c < 3; ++c) {
        palette[0][c] = 255;
        palette[64][c] = 0;
    }
    for (int i = 1; i < 64; ++i)
        for (int c = 0; c < 3; ++c) palette[i][c] = std::clamp(palette[i][c], 0, 255);
}

void CompactExponent(std::string& text) {
    if (text.size() < 2) return;
    size_t i = 2;
    while (i < 30) {
        if (i >= text.size()) {
            if (text.back() == 'e') text.pop_back();
            return;
        }
        const char ch = text[i];
        const bool afterMinus = ch == '0' && text[i - 1] == '-' && text[i - 2] == 'e';
        const bool afterE = (ch == '+' || ch == '0') && text[i - 1] == 'e';
        if (afterMinus || afterE) {
            text.erase(i, 1);
            // Stepping back rechecks the joined characters: "1e+000" loses the plus, then each
            // zero, then the bare 'e'. The floor of 2 keeps text[i - 2] in bounds.
            i = std::max<size_t>(2, i - 2);
            continue;
        }
        ++i;
    }
}

std::string ProbeTickText(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3g", value);
    std::string text = buf;
    CompactExponent(text);
    return text;
}

// With minimum 0 and step 1, a value of 5 gives level 59, or 6 reversed. The quotient is limited
// before the cast because converting an out-of-range double to int is undefined.
int ProbeColourLevel(double value, double minimum, double step, bool reversed, int lowest,
                     int highest) {
    const double steps = (value - minimum) / step;
    // A value outside the range (not finite, or beyond it) lands on the nearest end.
    const int q = std::isfinite(steps) ? int(std::clamp(steps, -1.0, 100.0)) : 0;
    const int level = reversed ? q + 1 : 64 - q;
    return std::clamp(level, lowest, highest);
}

// A maximum of 2.3 becomes 3 and a minimum of -2.3 becomes -3; whole numbers stay.
void WidenToWholeNumbers(float& minimum, float& maximum) {
    if (std::trunc(maximum) < maximum) maximum = std::trunc(maximum) + 1;
    if (minimum < std::trunc(minimum)) minimum = std::trunc(minimum) - 1;
}

// A name must match over its whole length, so "b" is not taken for "b/2". A leading minus works
// because the empty first term adds 0.
int EvaluateFrameExpression(const char* expr, const FrameTerm* terms, int count) {
    int sum = 0, sign = 1;
    const char* p = expr;
    while (*p) {
        const size_t n = std::strcspn(p, "+-");
        int value = std::atoi(std::string(p, n).c_str());
        for (int i = 0; i < count; ++i)
            if (std::strlen(terms[i].name) == n && std::strncmp(terms[i].name, p, n) == 0)
                value = terms[i].value;
        sum += sign * value;
        p += n;
        if (*p) sign = *p++ == '-' ? -1 : 1;
    }
    return sum;
}

ProbePage MapProbePage(DrawContext& dc, const RECT& window, POINT origin) {
    ProbePage p;
    p.width = std::max(1, std::abs(window.right - window.left));
    p.height = std::max(1, std::abs(window.bottom - window.top));
    p.aspect = float(p.width) / float(p.height);
    p.scaleX = 10000.0f / float(p.width);
    p.scaleY = 10000.0f / float(p.height);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    // The origin sits at the window's bottom edge and the negative extent turns y upward.
    dc.SetViewportOrg(origin.x, origin.y + p.height);
    dc.SetViewportExt(p.width, -p.height);
    return p;
}

void ProbePlotFrame(const ProbePage& page, int& left, int& right, int& bottom, int& top) {
    // The aspect is single precision, as the page keeps it: 8000 / (4 / 3) gives 5999.
    left = 2500;
    // Both branches give a frame that is square in device units: 0.8 of the window height a side
    // when wider, else 0.6 of its width.
    if (page.width > page.height) {
        right = left + int(8000.0 / double(page.aspect));
        bottom = 1500;
        top = 9500;
    } else {
        right = 8500;
        bottom = int(2000.0 / double(page.aspect));
        top = bottom + int(6000.0 / double(page.aspect));
    }
}
