#pragma once

#include "app/ProgramModes.h"  // fits and macros are modes

// Process-wide activity flags: set by the subsystems that run (fits, macros, the run engine,
// the view's paint, the link) and read by the command-state rules, the frames and the lower
// folders. They live here so that a reader never has to include the subsystem that sets them.
extern int g_bImpFitStop;            // a circuit fit is asked to stop
extern int g_bLivePlotRepaint;       // the view was repainted during a run: redraw the live plot
extern int g_bRedrawRequest;         // progressive plotting (double click on), cleared at run start
extern int g_bSyncToolbarOnPaint;    // the next paint sends command 32992 to the main frame
extern int g_bEditMechanismPending;  // the next paint opens the CV simulation dialog
extern int g_bSkipNextPortOpen;      // one-shot: the next port opening is skipped
// Set by the link while an exchange with the instrument is under way (a run, a batch, a
// firmware upload pumping messages): the idle port check leaves the port alone then.
extern int g_bLinkExchangeActive;
// The channel shown (1..8) and the all-channels view of the eight-channel instrument.
extern int g_nChannel;
extern int g_bAllChannels;
// One view refresh of the active document is pending (set when simulation mode ends).
extern int g_bRefreshOnIdle;
// Count of idle macro starts.
extern int g_nIdleMacroRuns;
// Set by the application when the program closes (ends the idle macro's repeated runs).
extern int g_bProgramClosing;
