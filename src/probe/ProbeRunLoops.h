#pragma once

// Hands the probe run loops to the engine's loop table and the probe curves' simulation and
// fit to the Sim menu (called once at start).
void RegisterProbeRunLoops();

class CEcDoc;
class CEcRun;
// The document's surface pattern into the engine's first probe image (every cell off where
// the document has none).
void CopyPatternToEngine(const CEcDoc& doc, CEcRun& r);
