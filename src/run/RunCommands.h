#pragma once

class CEcDoc;
class DrawContext;

// The run commands on the document (EcDocRunCommands.cpp, EcDocBatches.cpp), the run
// procedure (EcDocRunProcedure.cpp) and the registrar that puts the commands in its table.
void AddRunCommands(CEcDoc& doc);
void OnControlRunexperiment(CEcDoc& doc);
void OnControlPauseresume(CEcDoc& doc);
void OnControlStoprun(CEcDoc& doc);
void OnControlReversescan(CEcDoc& doc);
void OnControlZerocurrent(CEcDoc& doc);
void OnControlZerotime(CEcDoc& doc);
void OnControlRunstatus(CEcDoc& doc);
void OnControlRepetitiveruns(CEcDoc& doc);
void SleepMs(int ms);
void RunExperiment(CEcDoc& doc, DrawContext& dc);
void SaveChannelData(CEcDoc& doc, int channel);
void PollPiezoPositions(CEcDoc& doc);
float ReadReplyLong(CEcDoc& doc);
float ConvertPiezoReading(const CEcDoc& doc, int raw, int second);
