#pragma once
#include <functional>

#include "platform/Ui.h"
#include "run/RunDispatch.h"

class CEcDoc;
class CEcRun;
class DrawContext;

// What the run engine takes from folders above it; each folder sets its own member at start.
struct EngineHooks {
    // Reads the instrument's calibration memory into the process-wide calibration values;
    // 0 when the link failed on the way.
    std::function<int(int model, CursorKind arrow, CursorKind wait)> loadCalibration;
    // Reads the instrument's impedance zero-correction record before a high-frequency run.
    std::function<void(CEcRun&, DrawContext&)> impedanceZeroCheck;
    // Redraws the live probe image (one panel, or two when `dual`).
    std::function<void(CEcRun&, DrawContext&, bool dual)> redrawProbeImage;
    // Hands the document's probe data (the surface pattern) to a filled engine.
    std::function<void(const CEcDoc&, CEcRun&)> fillProbeEngine;
    // The loops the run sequence calls itself, outside the technique dispatch: the sampling
    // scheme's preview (computed, nothing measured) and the displacement record.
    RunLoop samplingPreview = nullptr;
    RunLoop displacementRecord = nullptr;
};

EngineHooks& RunEngineHooks();

// Stop Run stops a CV fit in progress on the document before anything else: true when there
// was one. Set at start by the folder that fits.
std::function<bool(CEcDoc&)>& StopFitHook();
