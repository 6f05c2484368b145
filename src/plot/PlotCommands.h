#pragma once
#include <string>
#include <vector>

class CEcDoc;

// The plot layer's View command and registrar (PlotCommands.cpp) and the document's series
// lists (MultiPlots.cpp).
void AddPlotCommands(CEcDoc& doc);
void OnViewEquations(CEcDoc& doc);
std::vector<std::string>* GetSeriesList(CEcDoc& doc, int which);  // 0 overlay, 1 parallel, else null
void AddFileToSeriesList(CEcDoc& doc, int which);
void AddFileToOverlayList(CEcDoc& doc);  // m_strWorkPath unless already listed
void AddFileToParallelList(CEcDoc& doc);
