#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "app/ActivityFlags.h"

class SerialPort;

// Process-wide state of the instrument link (g_nComPort, g_hComPort, g_bLinkOK and g_iBaud
// live in app/Globals.h).
extern int g_bFirstPortFailure;   // 1 until the first document open gets past the open
extern int g_bPortScanDone;       // a scan found an instrument since the program started
extern int g_bRotatorOn;          // the rotating disk was started and must be stopped
extern int g_nSecondComPort;      // the second port (nothing in the program uses it)
extern int g_bSecondPortOpen;
extern int g_nDeviceOptionByte;   // the word the document's command 145 sends
// Set while the link talks to the instrument outside a run (scan, firmware upload), so the
// idle port check leaves the port alone (defined with that check).
extern int g_bLinkExchangeActive;

// The open serial port every CComPort reads and writes (the object behind g_hComPort).
// Null while no port has been opened.
SerialPort* LinkPort();
// Closes the current port object and opens a fresh one from the SerialPort factory.
// Returns the new object (null when the factory makes none).
SerialPort* ReplaceLinkPort();
void CloseLinkPort();
SerialPort* SecondLinkPort();
SerialPort* ReplaceSecondLinkPort();

// The rest commands of an end sequence the instrument did not take (the cell may still be
// on): each frame's bytes after its handshake. The next successful handshake sends them first.
void SetPendingRestFrames(std::vector<std::vector<uint8_t>> frames);
const std::vector<std::vector<uint8_t>>& PendingRestFrames();

// Test fixtures: closes the ports and puts every link global back to its start value.
void ResetLinkGlobals();
