#pragma once
#include <string>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/PlotScene.h"

// Pages of the circuit editor for review and for stored primitive lists: the ten built-in
// models, a hand-drawn circuit and its ladder, labels, a shorted element and a fit.
const std::vector<PlotScene>& CircuitScenes();
// The scenes whose primitive lists are stored (they draw the same every time).
std::vector<std::string> CircuitGoldenScenes();
// Draws the named scene on a context of the scene's size; 0 for an unknown name.
int DrawCircuitScene(const std::string& name, DrawContext& dc);
