#pragma once
#include <cstdint>
#include <vector>

// The stepper motor controller's words for the motion side of the stepper panels: counts of
// 0.001 um, the increment mode's step timer, the flag word, the command words of a move and
// the position reply. The controller works in single precision where the panels do, so the
// counts below follow its roundings (100 um is the count 99999).
namespace stepper {

// Motor types: 0 "800 um && 1.8 deg", 1 "500 um && 1.8 deg", 2 "500 um && 0.9 deg" (counts
// doubled).
// The count of a Move or Home distance or speed: magnitude / 0.001 in single precision,
// doubled for type 2, truncated and held to 32 bits.
uint32_t MoveCount(float magnitude, int type);
// The Cycle test's counts: a quotient 0.001 higher, the distance in double precision.
uint32_t CycleSpeedCount(float speed, int type);
uint32_t CycleDistanceCount(double distance, int type);
// Whether a Cycle leg is sent: the speed count halved until it fits 15 bits doubles a divisor
// that must stay below the distance count.
bool CycleLegSent(float speed, double distance, int type);

// Increment mode's step timer for a period in seconds (10 ns ticks): reload value, prescaler
// code 0, 1 (ticks / 12) or 2 (a repeat count); codes 0 and 1 keep the repeat count given.
struct Timer {
    int reload = 0, prescaler = 0, repeat = 0;
};
Timer ComputeTimer(float period, int repeatBefore);
int IncrementWord(float increment, int type);
int StepCount(float travel, float increment);
// forward + 2 x bit 1 + 4 x bit 2 + 8 x bit 3.
int FlagWord(bool forward, bool bit1, bool bit2, bool bit3);

// The words after the command word (count first) of command 133 (speed mode), 131 (Home)
// and 132 (increment mode).
std::vector<int> SpeedModeWords(int axis, uint32_t distance, uint32_t speed, int flags);
std::vector<int> IncrementModeWords(int axis, const Timer& t, uint32_t steps, int increment, int flags);

// The position reply of command 134: address word A and period count P (above 32767 a
// negative count). Invalid when A is 65535 (no position data).
struct Position {
    bool valid = false;
    double halfAddress = 0;
    int periods = 0;
    double um = 0;
};
Position DecodePosition(int address, int periods, double scale, int type);

// ---- The driver side: eight 0 .. 5 V DACs, their coefficients and the waveform table ----
int DacWord(float volts);          // truncate(V / 5 x 65535 + 0.1)
int GainWord(float gain);          // truncate(gain x 32768); factors alike
float GainOf(int word);
int OffsetWord(float volts);       // steps of 5/65536 V, negative in two's complement
float OffsetOf(int word);
int WaveformWord(float volts);     // truncate(V x 65536 / 5 + 0.001)
// One period of the wave shape 0 (sine), 1 (phase-modulated sine, depth in periods) or 2
// (triangle), n words, swinging amplitude peak to peak about `centre`.
std::vector<int> WaveformTable(int shape, int n, float amplitude, float centre, float depth);

}  // namespace stepper
