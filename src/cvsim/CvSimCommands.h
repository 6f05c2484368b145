#pragma once

class CEcDoc;

// The Simulation menu's CV commands in the document's command table (a registrar).
void AddSimCommands(CEcDoc& doc);
// Sim/CV Simulation and Sim/CV Fitting; the probe techniques' curves go to the probe's
// curve command.
void OnSimCvsimulate(CEcDoc& doc);
void OnSimCvfitting(CEcDoc& doc);
