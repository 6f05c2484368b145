#pragma once
// The impedance measurement's part of the run engine: the state of one impedance point and of
// the single-frequency routines, and the routines themselves. The engine holds the part (made
// on first use); only this folder and the folders above it know what it contains.
#include <cstdint>

class CEcRun;
class DrawContext;

// The single-frequency routines' state keeps the names the probe runs use: the probe's
// impedance imaging and scan curves (src/probe) set the frequency, amplitude and band here
// and read the results back, through ImpedanceOf, because they measure with these same
// routines. m_si is also the probe scan curves' signed step between points; those routines
// keep their step across the synthesiser set-up, which sets the sample interval here.
struct ImpRunState {
    float m_freq = 0;             // frequency of the probe routines (Hz)
    float m_si = 0;               // their sample interval (s)
    int32_t m_iComp = 0;          // the transform bin of the sine
    float m_bias = 0;             // DC offset compensation (V, command 11)
    int32_t m_iImpBand = 0;
    int32_t m_iImpPointFlag = 0;  // compensate the DC current before each record
    float m_fImpAmplitude = 0;    // rms amplitude the input gain is chosen for
    float m_fZMod = 0, m_fZPhase = 0;
    float m_fWaveMax = -10, m_fWaveMin = 10;  // current record extremes (V)
    float m_fSampleDivisor = 1;
    int32_t ImpGainStep = -1;     // gain step of the last point; -1 before the first
    int32_t ImpGalvanoRange = 3;  // galvanostat range: the sine drives 10^-r A/V
    int32_t ImpInputGain = 1;     // potential input gain in force
    float ImpPotentialPeak = 0;   // largest potential converter reading of the last record
    float ImpTimerFrequency = -1; // m_freq the sample timer was last set for
    int32_t ImpBiasClamped = 0;   // the bias limit was reported this run
    float ImpFigure = 0;          // 0.8 / (s x N) of the acquisition timing
    // The gain step and frequency the current converter was last set for (-1: none yet); the
    // DC compensation scales its offset by the stages actually in force.
    int32_t ImpGainStepSet = -1;
    float ImpGainFrequency = 0;
    // The zero-correction record read before a high-frequency run: the two references and
    // the two results.
    float ImpZeroValues[4] = {};
};

// The engine's impedance part, made with its defaults the first time it is asked for.
ImpRunState& ImpedanceOf(CEcRun& r);
const ImpRunState& ImpedanceOf(const CEcRun& r);

// The outcome of one impedance point.
struct ImpPoint {
    enum { Ok, Stopped, LinkLost, Refused };
    int status = Refused;
    float fp = 0, zReal = 0, zImag = 0;
    float currentAmplitude = 0;    // A, of the sine in the current
    float potentialAmplitude = 0;  // V, of the sine at the cell
};

// One impedance point at the frequency asked: potentiostatic (53) or galvanostatic (58),
// K periods in a coherent record, R records averaged, a manual range code or 0.
ImpPoint MeasureImpedancePoint(CEcRun& r, DrawContext& dc, float f, int galvanostatic, int periods,
                               int repeats, int rangeCode);
// Reads the zero-correction record in the instrument's memory (before a high-frequency run).
int ImpPreRunCheck(CEcRun& r, DrawContext& dc);

// ---- Gains, filter and output range ----
void ChooseImpGainStages(CEcRun& r, int step, float f);
void SetImpGainAndFilter(CEcRun& r, int step, float f);
int ClampFilterIndex(int a, int b);
int SetImpInputGain(CEcRun& r, float f, int flag);
void SetAcAmplitudeRange(CEcRun& r, float peak);
void CompensateImpDcCurrent(CEcRun& r);

// ---- The single-frequency routines of the probe runs ----
void SnapImpFrequency(CEcRun& r);
void FindImpSampleDivisor(CEcRun& r, float f);
void SetImpSineFrequency(CEcRun& r);
void SetImpAcquisitionTiming(CEcRun& r);
int ReadImpWaveforms(CEcRun& r, DrawContext& dc, float gain);
int ComputeImpedanceFromWaveforms(CEcRun& r);
