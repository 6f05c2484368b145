#pragma once
#include <string>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/PlotScene.h"

class RecordingDrawContext;

// The graph drawer's own scenes.
const std::vector<PlotScene>& PlotScenes();
// Draws the named scene on a context of the scene's size; 0 for an unknown name.
int DrawPlotScene(const std::string& name, DrawContext& dc);
// One line per primitive: kind, logical points, pen, brush, font, colour, text.
std::string DumpPrimitives(const RecordingDrawContext& rec);
