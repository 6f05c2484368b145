#pragma once

class CEcDoc;

// The Setup and Control menus' commands on the document (EcDocSetupCommands.cpp,
// EcDocControlCommands.cpp, EcDocMultiplexer.cpp), and the registrar that puts them in its
// command table.
void AddControlCommands(CEcDoc& doc);
void OnSetupTechnique(CEcDoc& doc);
void OnSetupParameters(CEcDoc& doc);
void OnSetupSystem(CEcDoc& doc);
void OnSetupHardwaretest(CEcDoc& doc);
void OnControlMultiplexer(CEcDoc& doc);
void OnControlOpencircuitpotential(CEcDoc& doc);
void OnControlIrcompensation(CEcDoc& doc);
void OnControlFiltersetting(CEcDoc& doc);
void OnControlCell(CEcDoc& doc);
void OnControlStepfunctions(CEcDoc& doc);
void OnControlPreconditioning(CEcDoc& doc);
void OnControlRotatingdiskelectrode(CEcDoc& doc);
void OnControlOther(CEcDoc& doc);
void OnControlStrippingmode(CEcDoc& doc);
