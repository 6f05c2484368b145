#pragma once

// Process-wide flags of the work in progress that the lower layers only read or raise.
extern int g_bLivePlotRepaint;  // the view was repainted during a run: redraw the live plot
extern int g_bRedrawRequest;    // progressive plotting (double click on), cleared at run start
extern int g_nCvFitDepth;       // number of CV fitting calls in progress (0 when none)
