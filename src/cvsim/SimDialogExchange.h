#pragma once

class CEcDoc;
class CSimDlg;

// The document's simulation settings into the Digital Simulation dialog (shown or hidden),
// and what its OK gives back.
void FillSimDialog(const CEcDoc& doc, CSimDlg& dlg);
// Flags, numbers, the mechanism text and the parameter tables; not the species and reaction
// tables (TakeSimMechanism), and not what the dialog only shows (technique, sensitivity,
// quiet time).
void TakeSimDialogValues(const CSimDlg& dlg, CEcDoc& doc);
// The parsed species and reaction tables.
void TakeSimMechanism(const CSimDlg& dlg, CEcDoc& doc);
// "Time Delay Loop (usec):" as whole microseconds (a damaged value gives no delay).
int WholeMicroseconds(float us);
