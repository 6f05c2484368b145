#pragma once

class CEcRun;
class DrawContext;

// The direct-current run loops of this folder (the dispatch's own rows).
void RunCv(CEcRun& r, DrawContext& dc);
void RunCvTwoChannel(CEcRun& r, DrawContext& dc);
void RunCvDualElectrode(CEcRun& r, DrawContext& dc);
void RunTafel(CEcRun& r, DrawContext& dc);
void RunCa(CEcRun& r, DrawContext& dc);
void RunCaTwoChannel(CEcRun& r, DrawContext& dc);
void RunCc(CEcRun& r, DrawContext& dc);
void RunOcpt(CEcRun& r, DrawContext& dc);
void RunBe(CEcRun& r, DrawContext& dc);
// One bulk-electrolysis phase; RunWordD tells which (0 preelectrolysis, 1 electrolysis).
void RunBeElectrolysis(CEcRun& r, DrawContext& dc);
// |current / BeInitialCurrent|, as the live plot and its redraws show it; NaN (not drawn)
// while there is no reference.
float BeRelativeCurrent(const CEcRun& r, float current);
