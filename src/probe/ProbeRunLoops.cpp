/*
 * Connects the probe techniques to the run engine. Registration, done before a run is selected,
 * fills the loop table and the engine's hooks; the other functions then set a run's flags, pick
 * its loop by mode and load its pattern.
 */
#include "probe/ProbeRunLoops.h"

#include <algorithm>

#include "app/EcDoc.h"
#include "cvsim/PacCurveHook.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "run/RunHooks.h"
#include "catalogue/TechniqueId.h"
#include "probe/PacFit.h"
#include "probe/ProbeDialogs.h"
#include "probe/ProbeEngine.h"

void RegisterProbeRunLoops()
{
    QEL_PROVIDE_RUN_LOOPS(QEL_PROBE_RUN_LOOPS)
    RunEngineHooks().redrawProbeImage = [](CEcRun& r, DrawContext& dc, bool dual) {
        if (dual) RedrawProbeImageDual(r, dc);
        else RedrawProbeImage(r, dc);
    };
    RunEngineHooks().fillProbeEngine = [](const CEcDoc& doc, CEcRun& r) {
        // Other techniques keep the image they already hold.
        if (r.TechniqueId == TechniqueId::SurfacePatterning) CopyPatternToEngine(doc, r);
    };
    RegisterProbeDialogs();
    PacCurveCommand() = [](CEcDoc& doc, int fit) { RunPacCurveCommand(doc, fit); };
}

void CopyPatternToEngine(const CEcDoc& doc, CEcRun& r)
{
    if (!r.ProbeImage) return;
    const size_t cells = size_t(CEcRun::kProbeImageSide) * CEcRun::kProbeImageSide;
    // A pattern of any other size is not this raster's: it counts as absent.
    if (doc.m_fPattern.size() == cells) std::copy(doc.m_fPattern.begin(), doc.m_fPattern.end(), r.ProbeImage);
    else std::fill(r.ProbeImage, r.ProbeImage + cells, 0.0f);
}

void MarkProbeRun(CEcRun& r)
{
    g_bProbeRun = 1;
    // Flags are raised here but not cleared, so they must be reset between runs.
    if (r.SecondCurrentOn) {
        r.SecondChannelData = 1;
        g_bProbeSecondChannel = 1;
    }
}

RunLoop ByProbeMode(const CEcRun& r, const RunLoop (&byMode)[4])
{
    // Modes 0 and 1 share entry 0, and mode 4 takes entry 3; a mode outside 0 to 4 gives an empty
    // loop.
    if (r.ControlMode < 0 || r.ControlMode > 4) return {};
    return byMode[r.ControlMode <= 1 ? 0 : r.ControlMode - 1];
}
