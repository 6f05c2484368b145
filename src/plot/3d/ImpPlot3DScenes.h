#pragma once
#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/PlotScene.h"

class CEcDoc;
class CImpPlot3D;

// Pages of the three-axis impedance plot for review: the start view, a turned box, another
// axis arrangement and a zoomed range with a ringed point, all of one Randles cell.
const std::vector<PlotScene>& ImpPlot3DScenes();
// Draws the named scene on a context of the scene's size; 0 for an unknown name.
int DrawImpPlot3DScene(const std::string& name, DrawContext& dc);

// A Randles cell in closed form (Rs 10 ohm, Rct 100 ohm, Cdl 20 uF) from 100 kHz down to
// 0.1 Hz in n log-spaced points (61: ten a decade): frequencies, Z' and Z'' as the view
// stores them in the plot.
void FillRandlesCell(CImpPlot3D& plot, int n = 61);
// Point i of those n: its frequency and impedance (Z', Z'').
std::pair<double, std::complex<double>> RandlesCellPoint(int i, int n = 61);
// The same n points as an A.C. impedance scan stores them in a document: technique and point
// count in both parameter sets, frequencies in X, Z' at 0..n-1 and Z'' at n..2n-1 of Y.
void FillRandlesScan(CEcDoc& doc, int n = 61);
