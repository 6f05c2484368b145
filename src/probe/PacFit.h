#pragma once
#include <vector>

#include "techniques/ParamDialog.h"

class CEcDoc;

// "Probe Approach Curve Simulation and Fitting": the tip and substrate of the theoretical
// approach curve.
class CPacFit : public CParamDialog {
public:
    CPacFit();
    int m_bDimensionless = 1;
    float m_fTipRadius = 5;
    float m_fTipRg = 5;
    float m_fCurrentInf = 1e-9f;
    int m_iSubstrate = 0;  // 0 insulator, 1 conductor
};

// The theoretical curve: `points` distances from 0.01 to 10 tip radii, evenly spaced, and
// the normalised current there (insulator or conductor) for a tip of sheath ratio `rg`.
struct PacCurve {
    std::vector<float> x, y;
};
PacCurve TheoreticalPacCurve(int substrate, double rg, int points = 1000);

// Least squares of a measured approach curve (z in µm towards the substrate, currents in A)
// for the current at infinite distance and the z of contact, with a tip of `radius` µm and
// sheath ratio `rg` (not ok for an RG of 1 or less).
struct PacFitResult {
    double currentInf = 0, contactZ = 0, residual = 0;
    bool ok = false;
};
PacFitResult FitPacCurve(const float* z, const float* i, int n, double radius, int substrate, double rg);

// The Sim menu's two commands for the probe curves (fit 0: simulate, 1: fit).
void RunPacCurveCommand(CEcDoc& doc, int fit);
