#pragma once
#include <vector>

class CEcDoc;

// The document's link: opening the instrument port, the device sender and detection.
int OpenComPort(CEcDoc& doc);
void OpenSecondComPort(CEcDoc& doc);
void WriteWord(CEcDoc& doc, int value);
void SendDeviceCommand(CEcDoc& doc, int n);
void ScanComPorts(CEcDoc& doc, std::vector<int>& candidates);
int DetectInstrumentPort(CEcDoc& doc);
int RedetectInstrument(CEcDoc& doc, int force, int showErrors);
