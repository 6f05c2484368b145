#pragma once

class CEcDoc;

// The DataProc and Analysis menus in the document's command table (registrars).
void AddDataProcCommands(CEcDoc& doc);
void AddAnalysisCommands(CEcDoc& doc);
