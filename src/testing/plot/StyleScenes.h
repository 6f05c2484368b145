#pragma once
#include <string>
#include <vector>

#include "plot/PlotScenes.h"

// Pages of the plot window after the OK paths of the graph settings commands on a fixture
// document, for review: a voltammogram after Monochrome, after six text styles changed
// through the Font command, and with a frozen X range and current density.
const std::vector<PlotScene>& StyleScenes();
// Draws the named scene as the view draws it; the process-wide settings the commands change
// are put back. 0 for an unknown name.
int DrawStyleScene(const std::string& name, DrawContext& dc);
