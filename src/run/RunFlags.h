#pragma once

// Process-wide run flags that the view sets and the run engine polls.
extern int g_bLivePlotRepaint;  // the view was repainted during a run: redraw the live plot
extern int g_bRedrawRequest;    // progressive plotting (double click on), cleared at run start
extern int g_nProbeScanValue;   // the probe scan word of the probe commands

// Tests: the flags back to 0.
void ResetRunFlags();
