#pragma once
#include <string>
#include <vector>

class DrawContext;

// `text` in the context's current font as lines no wider than `width` logical units: broken
// after a space, dash, underscore or comma where one falls on the line, else where the
// width ends (a file name has no spaces). Every character is kept, in order, so the lines
// joined give the text back; a line holds at least one character however narrow the width.
std::vector<std::string> LegendLines(DrawContext& dc, const std::string& text, int width);
