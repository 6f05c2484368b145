#pragma once
#include <string>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/PlotScene.h"

class CSecmRotPlot3D;

// The rotating probe plot's owner for review: a synthetic 200 x 200 hill loaded, the ranges
// and levels computed, then drawn at a rotation step, zoomed or as a mesh.
void LoadRotPlotHill(CSecmRotPlot3D& plot, int n = 200);
const std::vector<PlotScene>& RotPlotScenes();
// Draws the named scene on a context of the scene's size; 0 for an unknown name.
int DrawRotPlotScene(const std::string& name, DrawContext& dc);
