#pragma once

class CEcDoc;
class CommandState;

// The Simulation toolbar's commands in the document's command table (a registrar).
void AddCircuitCommands(CEcDoc& doc);
// Records a pending mode in the circuit and asks for a repaint (a beep when a fit runs or
// the circuit is incomplete for it).
void SetCircuitMode(CEcDoc& doc, int mode);
void ChooseCircuitFile(CEcDoc& doc, int open);
void OnCircuitReadImpFile(CEcDoc& doc);
void OnCircuitSaveImpFile(CEcDoc& doc);
void OnCircuitParam(CEcDoc& doc);
void OnCircuitSimulate(CEcDoc& doc);
void OnImpFitting(CEcDoc& doc);
void OnImpFittingStop(CEcDoc& doc);
void OnUpdateImpFitting(CEcDoc& doc, CommandState& s);
void OnUpdateCircuitExit(CEcDoc& doc, CommandState& s);
void OnCircuitExit(CEcDoc& doc);
// The editor's simulated or fitted spectrum made the document's data.
void StoreImpedanceSimResult(CEcDoc& doc);
