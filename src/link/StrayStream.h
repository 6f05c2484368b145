#pragma once
#include <string>

class CComPort;

// Taking back the instrument from a program that ended without stopping its run (killed, or
// ended at once): the instrument may still stream the points of that run to nobody, at any
// pace, from a point every millisecond to one in many hours, or be paused or waiting for a
// trigger. Nothing tells such an instrument from an idle one until it sends, so on a line
// this program has not taken back yet the stop goes out unconditionally, as Stop sends it
// (27, a pause, 27 again: an idle instrument ignores it, as it does the second 27 of every
// stop). Whatever still comes is drained until the line has been quiet a while; a line that
// goes on sending (the stop bytes taken as part of a command the instrument was still
// reading) gets the stop again. Once quiet, the line counts as taken back: the program's own
// runs end with the instrument idle, so later calls only stop a stream that shows itself
// within a short listen, and send nothing to a quiet line.
// A line taken back may have a cell left on: unless the cell stays on between runs, a cell-off
// waits for the next handshake the instrument answers (LinkGlobals.h), and goes out with it.
// Returns 1 when the line is quiet now and a stream was seen, or, at the line's first take-back,
// the mark of a run left on it was found (RunMark.h): a mark whose pace is short enough is
// listened for first, and a line silent through it leaves that run to StrayRunFound; 1 too when at a take-back a run was seen
// or marked that did not stop (the line never fell quiet): its cell-off then waits as well, and
// StrayRunStoppedText says so; else 0.
int StopStrayStream(CComPort& port);

// A scan's look at a port it has just opened: a stray stream there is stopped first, and an
// instrument that was sent the stop gets the take-back's tries to answer, as one busy a moment
// after its stop would otherwise pass for no instrument. `stopped` is set when a stream was
// stopped. Returns whether an instrument answers.
bool TakeBackAndAnswers(CComPort& port, bool& stopped);

// The same on the open link; the first time for a line it also leaves the instrument at rest
// as the end of a run does (cell off, unless the cell stays on between runs). Says with a
// notice that nobody waits for that a stream was stopped, once the instrument answers again.
int StopStrayRunOnLink(int model);

// Whether a take-back that returned `stopped` found a run, once the handshake after it
// `answered`: a marked run that its pace showed gone is none when the instrument answers.
bool StrayRunFound(bool stopped, bool answered);

// What a start says of a stray run it stopped: the cell may still be on while the cell-off the
// take-back left for the next handshake has not gone out; a run that did not stop is said as such;
// a run an earlier program left on the line without its run log lost its points.
std::string StrayRunStoppedText();
// That text in a notice nobody waits for; a run that did not stop is told once (until its line
// is found quiet).
void SayStrayRunStopped();

// A run that ended without the instrument taking its end (the line lost, the points stalled,
// a reading in pieces) may still stream: its line (device) is taken back before its next
// exchange, opened again or not.
void SuspectStrayStream(const std::string& device);

// Before an exchange on a suspect line (outside the take-backs above, which handshake
// themselves): the stop and the drain of StopStrayStream. True when a stray run was stopped.
bool TakeBackBeforeExchange(CComPort& port);
