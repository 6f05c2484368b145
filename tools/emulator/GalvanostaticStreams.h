#pragma once
// The current-controlled runs on the emulated cell. Command 28 is chronopotentiometry: the
// instrument drives the cathodic current (word 6 of the block, a code in the range of word 8)
// or the anodic one (word 7) and reads the potential, switching the current when the reading
// passes the Low E or High E limit codes (words 33-36) or, with time priority (word 21 = 1),
// after the segment's points (words 18, 19). After an anodic segment it may hold the cell at
// High E (word 1, a bias code) for word 14 points and after a cathodic one at Low E (word 2)
// for word 15 points, reading the current. Each point opens with its status byte (0
// cathodic, 1 anodic, 2 and 3 the holds; mode 1 adds a byte), and 99 follows the last
// segment (word 25 segments, the first by word 26). Command 18 is the galvanostatic
// intermittent titration (pulses and rests read in 0.1 s blocks) and 15 the potentiostatic
// one (steps of the potential, the current autoranged per block); 68 ramps the current and
// 88 steps it through the segment table ahead of the block. Modes 11 to 19 of command 28 add
// a second channel to each point: the cell potential on an auxiliary input (11-14) or the
// current-control signal (16-19, 1 V per ampere).
#include <memory>

#include "DcStreams.h"

namespace emu {

// Amperes per scaled unit of galvanostat range `index` (0 the booster's range).
double GalvanostatScale(int index);

void AttachGalvanostaticStreams(Instrument& inst, std::weak_ptr<EmulatedCell> cell);

}  // namespace emu
