#pragma once
#include <string>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/PlotScene.h"

class RecordingDrawContext;

// Named drawings of the graph drawer for review: the PNG program replays them through the
// screen back-end, and tests compare their primitive lists with stored copies.
const std::vector<PlotScene>& PlotScenes();
// Draws the named scene on a context of the scene's size; 0 for an unknown name.
int DrawPlotScene(const std::string& name, DrawContext& dc);
// One line per primitive: kind, logical points, pen, brush, font, colour, text.
std::string DumpPrimitives(const RecordingDrawContext& rec);
