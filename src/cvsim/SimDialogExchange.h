#pragma once

class CSimDlg;
struct DocCvSimSettings;
struct DocDataSet;

// The simulation settings and the setup set's scan into the Digital Simulation dialog (shown
// or hidden), and what its OK gives back.
void FillSimDialog(const DocCvSimSettings& sim, const DocDataSet& set, CSimDlg& dlg);
// Flags, numbers, the mechanism text and the parameter tables; not the species and reaction
// tables (TakeSimMechanism), and not what the dialog only shows (technique, sensitivity,
// quiet time).
void TakeSimDialogValues(const CSimDlg& dlg, DocCvSimSettings& sim, DocDataSet& set);
// The electrode area (cm2) the dialog shows and gives back: the setup set's.
double SimulationArea(const DocDataSet& set);
// The parsed species and reaction tables.
void TakeSimMechanism(const CSimDlg& dlg, DocCvSimSettings& sim);
// "Time Delay Loop (usec):" as whole microseconds (a damaged value gives no delay).
int WholeMicroseconds(float us);
// Whether the last Digital Simulation dialog of Sim/Mechanism closed through "Simulate" and
// its values were taken; asking clears it.
bool TakeSimulateChoice();
