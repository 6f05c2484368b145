#pragma once
#include <string>

#include "platform/DrawContext.h"

// Rules the two probe surface plots share: the colour schemes, the exponent shortening of
// the tick texts, the 64-step colour quantiser and the widening of a visible range to whole
// numbers. Where the plots differ, the caller passes the difference.

inline constexpr int kProbeSchemes = 6;
inline constexpr int kProbeColours = 65;  // entry 0 white, 1..63 the scale, 64 black

// The 65 colours (red, green, blue) of one scheme 0..5.
void BuildProbePalette(int scheme, int palette[kProbeColours][3]);

// Drops the zeros and the plus sign of an exponent ("1.5e-005" -> "1.5e-5", "1e+000" -> "1").
void CompactExponent(std::string& text);

// "%.3g" of the value with the exponent shortened.
std::string ProbeTickText(double value);

// The colour level of a value in [minimum, minimum + 63 step]: 64 - q, or q + 1 reversed,
// with q the whole steps above the minimum, clipped to lowest..highest.
int ProbeColourLevel(double value, double minimum, double step, bool reversed, int lowest,
                     int highest);

// A positive maximum rises and a negative minimum falls to the next whole number.
void WidenToWholeNumbers(float& minimum, float& maximum);

// A named measure of a view table ("L", "a/2", "3b/2", ...) and its value.
struct FrameTerm {
    const char* name;
    int value;
};
// The sum of the terms of an expression such as "Y1+1000-b+c/2": each term is a named
// measure or a whole number.
int EvaluateFrameExpression(const char* expr, const FrameTerm* terms, int count);

// The 10000 x 10000 page with y upward on a window of the rectangle's size (an empty one
// counts as one unit) whose top-left lies at `origin`; the page's scales and aspect.
struct ProbePage {
    int width = 1, height = 1;
    float aspect = 1, scaleX = 1, scaleY = 1;
};
ProbePage MapProbePage(DrawContext& dc, const RECT& window, POINT origin = {});

// The plot frame (left, right, bottom, top) on that page: 6000 units of the page's height
// wide when the window is wider than high, else the full width and a height to match.
void ProbePlotFrame(const ProbePage& page, int& left, int& right, int& bottom, int& top);
