#pragma once

// Fills the run dispatch's impedance rows with this folder's loops (frequency scan, single
// frequency and its alternative, galvanostatic, impedance against time) and gives the engine
// the zero-correction check it makes before a high-frequency run.
void RegisterImpedanceRunLoops();

class CEcRun;
class DrawContext;
// Impedance against time or potential: one point per step of the second variable.
void RunImpt(CEcRun& r, DrawContext& dc);
