// The single-frequency impedance of the probe runs: the band set-up (sine source, table
// download, sampling) and the gain ranging of a reading. Imaging and scan curves measure
// with the same engine and their own rows, so a change to one form cannot move the other.
#pragma once

class CEcRun;
class DrawContext;

enum class ProbeImpForm { Imaging, ScanCurve };

// Ranging state carried through a run: the gain step, the tries of the whole run (never reset
// after the set-up, so ranging stops raising once more than five were made) and the input
// gain the last reading used.
struct ProbeImpRanging {
    int step = 4;
    int tries = 0;
    int lowered = 0;
    float inputGain = 1;
};

// One ranging rule: the limits of the ranging reading (phase A) and of the final reading
// (phase B). Values at step 1 apply when the gain step is 1.
struct ProbeRangeRow {
    float overloadA, overloadA1;   // lower when beyond
    float largeA, largeA1;         // peak-to-peak too large: lower
    float raiseA;                  // raise while pp <= this (divided by raiseDiv1 at step 1)
    float raiseDiv1;
    float headroom;                // raise only while both extremes stay inside
    int upper;                     // raise only below this step
    int useBias;                   // raise only while |bias| < 0.9
    int markOverload;              // an overload in phase A counts as a lowering
    float overloadB, overloadB1;
    float raiseB;                  // < 0: phase B never raises
    int lowerBToB;                 // a phase-B lowering reads phase B again
};

// What a reading does before its waveforms are taken.
struct ProbeReadingRow {
    int applyStep;     // send the gain step
    int inputGain;     // choose the input gain again
    int switchA;       // command 6's first word; 0 none
    int filterOffset;  // command 6's filter offset (switchA 2)
    int sumCount;      // 0: timed from the sampling divisor
};

enum class ProbeImpPhase { A, B, Accept };

// The decision after a reading of extremes (w, v) in `phase`; `ranging` steps on.
ProbeImpPhase ProbeRangeNext(const ProbeRangeRow& row, ProbeImpPhase phase, bool phaseAOn, float w, float v,
                             float bias, ProbeImpRanging& ranging);

// The band for a frequency (after the run's 0.9999 factor): 1, 2, 3, or 0 for none.
int ProbeImpBandOf(ProbeImpForm form, float f);
// The table grid of bands 2 and 3: points per period and the grid's clock (Hz); the
// frequency moves to clock / points. `points` keeps its value where no grid applies.
struct ProbeTableGrid {
    int points;
    float clock;
};
ProbeTableGrid ProbeTableGridOf(int band, float f, int previousPoints);

// The rows of one form, band and position (start position or every point).
const ProbeRangeRow& ProbeRangeRowOf(ProbeImpForm form, int band, bool start, float amplitude);
const ProbeReadingRow& ProbeReadingRowOf(ProbeImpForm form, int band, bool start, ProbeImpPhase phase);
// Whether phase A runs at all for this form, band and position.
bool ProbePhaseAOn(ProbeImpForm form, int band, bool start, int autoSens);

// Sets the band up once per run at the present frequency: returns the band (1..3), 0 when
// the frequency lies in no band (nothing sent), -1 when the table was not acknowledged
// (ReadStatus says why).
int SetupProbeImpedance(CEcRun& r, DrawContext& dc, ProbeImpForm form, ProbeImpRanging& ranging);
// One ranged reading at the probe's position: 1 with m_fZMod, m_fZPhase, m_fZRe, m_fZIm set,
// 0 on a stop or a failed acquisition (the results untouched).
int ReadProbeImpedance(CEcRun& r, DrawContext& dc, ProbeImpForm form, bool start, ProbeImpRanging& ranging);

// The constant-impedance scan curve's set-up before its point measurements, by the run's
// frequency: band 1 above 100 kHz (the synthesiser, its amplitude raised against the output's
// fall with frequency), band 2 (the 5 MHz table grid) and band 3 above 900 Hz (the three
// grids), each table band with the sampling clock and transform bin its readings need.
// Returns the band, 0 for no band (nothing sent), -1 when the table was not acknowledged.
int SetupPscConstantImpedance(CEcRun& r, DrawContext& dc);
// The synthesiser amplitude of that band 1 for an amplitude a (V) at f (Hz), at most 0.707 V.
float PscBand1Amplitude(float a, float f);
