#pragma once
// Reading what the user sees: the View/Data Listing's text and a paint of the view.
#include <array>
#include <string>
#include <vector>

#include "platform/DrawContext.h"

class CEcDoc;
class CEcView;

namespace Walk {

struct Listing {
    std::string xCaption, yCaption;  // "Potential/V", "Current/A"
    std::vector<std::array<double, 2>> rows;
    // Half the unit of each value's last written digit: how far the listed value may stand
    // from the value it lists.
    std::vector<std::array<double, 2>> halfDigit;
};
// Half the unit of the last digit of the number written from `p` to `end`.
double HalfDigit(const char* p, const char* end);
// The listing's column captions and its rows of numbers (the first two columns).
Listing ParseListing(const std::string& text);

// One paint of the view: the plot frame, the ranges the axes were drawn with and the
// vertices of the first curve inside the frame.
struct ViewPass {
    RECT frame{0, 0, 0, 0};
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool revX = false, revY = false;
    std::vector<POINT> curve;
    // Device pixels per logical unit of the data colour's lines: the view draws for its own
    // window's size, which need not be the recording's.
    double pixelX = 0.09, pixelY = 0.065;
    std::vector<std::vector<POINT>> curveLines;  // the data colour's lines as drawn, whole
    std::vector<POINT> fitCurve;  // the vertices drawn with the fitted curve's pen, anywhere
    // Inside the frame, by the curve colour's index: the vertices where two lines of that colour
    // meet (a curve's inner points; a legend's lone stroke has none).
    std::vector<std::vector<POINT>> joined;
    std::vector<std::string> texts;
    // Each plot frame drawn, in order, with the vertices of the data colour's lines drawn after
    // it inside it or on it (parallel plots draw a frame and a curve a file, scaled to the
    // file's span: its extreme points lie on the frame).
    struct Panel {
        RECT frame{0, 0, 0, 0};
        std::vector<POINT> curve;
    };
    std::vector<Panel> panels;
};
ViewPass PaintView(CEcView& view, CEcDoc& doc);

}  // namespace Walk
