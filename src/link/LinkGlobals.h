#pragma once
#include <cstdint>
#include <memory>
#include <string>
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
// A port whose line hung up (an adapter pulled out) opened again at `number`: when a fresh port
// opens there it takes the lost one's place (true); else the lost one stays.
bool ReopenLostLinkPort(int number, int baud);
SerialPort* SecondLinkPort();
SerialPort* ReplaceSecondLinkPort();

// The rest commands of an end sequence the instrument did not take (the cell may still be
// on): each frame's bytes after its handshake. The next successful handshake sends them first.
void SetPendingRestFrames(std::vector<std::vector<uint8_t>> frames);
const std::vector<std::vector<uint8_t>>& PendingRestFrames();

// What this program knows of the instrument on each line it opened (by device). A line the
// program opens for the first time may have an instrument on it still running the run of a
// program that ended without stopping it: the line is to be taken back. Once the line fell
// quiet after the stop it is quiet as far as the program knows, since its own runs end with the
// instrument idle; once the instrument also answered and took the end of a run's rest
// commands, it is at rest. A line opened otherwise (not by those routines) is taken as quiet.
// A line whose run ended without the instrument taking its end (the line lost, the points
// stalled) is suspect: it is taken back before its next exchange of any kind.
enum class LineState { Unknown, ToTakeBack, Quiet, AtRest, Suspect };
LineState LineStateOf(const std::string& device);
// The program's opening routines mark a line they open that it has not taken back yet.
void NoteLineOpened(const std::string& device);
void SetLineState(const std::string& device, LineState state);
// A run found on a line that did not stop when told is said once: a take-back that finds it so
// again has nothing new to tell. Forgotten when the line is found quiet, and with the lines.
bool NotStoppedRunSaid(const std::string& device);
void SetNotStoppedRunSaid(const std::string& device, bool said);
// A notice of a run stopped on a line stands while the cell-off it left waits for an answer:
// a take-back that finds that run again before the instrument answered has nothing new to tell.
bool StrayNoticeStanding(const std::string& device);
void SetStrayNoticeStanding(const std::string& device, bool standing);
// As at the program's start: no line known.
void ForgetTakenBackLines();

// Test fixtures: closes the ports and puts every link global back to its start value.
void ResetLinkGlobals();
