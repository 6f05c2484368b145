#pragma once
#include <functional>

class CEcDoc;
class DrawContext;
struct CvFitViewState;

// The work the view's paint starts that belongs to the subsystems above the plot: the run,
// the CV simulation and the CV fit. Each subsystem fills its hooks at start; a hook left
// empty leaves its part out of the paint.
struct ViewHooks {
    // The run branch: the whole run executes inside the pass that starts it.
    std::function<void(CEcDoc&, DrawContext&)> runExperiment;
    // The live CV simulation, its dialog, and Sim/Mechanism when the circuit editor is due.
    std::function<void(CEcDoc&, DrawContext&)> runCvSimulation;
    std::function<void(CEcDoc&, DrawContext&)> editCvSimulation;
    std::function<void(CEcDoc&)> simMechanism;
    // The CV fit: its state shared with the view (null without a fit engine), the fit the
    // paint starts, the fit window over the fitted curve, and the limits and report above
    // the plot (`plotLeft`: the plot's left edge in logical units).
    std::function<CvFitViewState*(CEcDoc&)> cvFitState;
    std::function<const CvFitViewState*(const CEcDoc&)> cvFitStateToRead;  // the paint's
    std::function<void(CEcDoc&, DrawContext&)> runCvFitting;
    std::function<void(const CEcDoc&, DrawContext&)> drawCvFitWindow;
    std::function<void(const CEcDoc&, DrawContext&, int plotLeft)> drawCvFitLabels;
};

// The process's hooks.
ViewHooks& TheViewHooks();
// The document's CV fit state through the hook; null without one.
CvFitViewState* CvFitStateOf(CEcDoc& doc);
const CvFitViewState* CvFitStateOf(const CEcDoc& doc);
