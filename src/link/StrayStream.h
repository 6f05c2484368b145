#pragma once

class CComPort;

// An instrument found sending the points of a run that no program reads any more (the
// program that started it ended without stopping it) is stopped as Stop stops a run: 27, a
// pause, 27 again; what it still sends is then drained until the line has been quiet a while,
// so the next handshake meets an instrument that listens. Bytes already queued are stale and
// only dropped; the line counts as streaming when new bytes come within a short listen.
// Returns 1 when a stream was found and stopped, 0 for a quiet line (nothing is sent then).
int StopStrayStream(CComPort& port);

// The same on the open link, saying so with a notice that nobody waits for.
int StopStrayRunOnLink(int model);
