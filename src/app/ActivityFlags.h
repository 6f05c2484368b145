#pragma once

// Process-wide activity flags: set by the subsystems that run (fits, macros, the run engine,
// the view's paint, the link) and read by the command-state rules, the frames and the lower
// folders. They live here so that a reader never has to include the subsystem that sets them.
extern int g_nCvFitDepth;            // CV fitting calls in progress (0 when none)
extern int g_bImpFitRunning;         // a circuit fit runs
extern int g_bImpFitStop;            // a circuit fit is asked to stop
extern int g_nImpFitDepth;           // circuit fits on the stack
extern int g_bMacroRunning;          // a macro executes (runs abort silently, warnings stay quiet)
extern int g_bLivePlotRepaint;       // the view was repainted during a run: redraw the live plot
extern int g_bRedrawRequest;         // progressive plotting (double click on), cleared at run start
extern int g_bSyncToolbarOnPaint;    // the next paint sends command 32992 to the main frame
extern int g_bEditMechanismPending;  // the next paint opens the CV simulation dialog
extern int g_bSkipNextPortOpen;      // one-shot: the next port opening is skipped
extern int g_bCircuitEditable;       // the circuit editor takes the mouse and pointer moves
