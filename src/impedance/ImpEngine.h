#pragma once
// The record reader and transform the impedance primitive and the probe routines share.
#include <string>
#include <vector>

#include "impedance/ImpRunState.h"

class CEcRun;
class DrawContext;

namespace imp {

// Reads n records (current sum, potential sum; 3 bytes each, C conversions per sum) into
// SecondX (current in A, cathodic positive) and SecondY (potential in V before the input gain
// `gain`), keeping the extremes. ImpPoint status.
int ReadRecords(CEcRun& r, DrawContext& dc, int n, int conversions, float gain);

// Transforms both records and sets m_fZMod and m_fZPhase from one bin near `bin`, chosen on the
// potential spectrum; the sine amplitudes come back where asked. 0 when the record or the bin
// is unusable.
int TransformRecords(CEcRun& r, int n, int bin, float* currentAmplitude, float* potentialAmplitude);

// The usable data length of the engine's arrays.
int DataPoints(const CEcRun& r);

}  // namespace imp

namespace imp {

// Saturating count of a float field: rounded, at least 1, at most `most`.
int CountOf(float v, int most);

// The arrays every loop needs; error 5 and a refused run when one is missing.
int BuffersReady(CEcRun& r);

// The "Error" box for a run with nothing to measure; the run is refused.
void RefuseNoFrequency(CEcRun& r);

// The common start: the X range, the live plot, knocks, the cell, the pre-run steps and the
// trigger. 1 when the run goes on.
int StartLoop(CEcRun& r, DrawContext& dc, float xMin, float xMax);

// After a measured point: stored at PointCount, logged, drawn, shown; abort, count, Stop and
// Pause, the repaint. `status` is the status line already formatted. 1 when the loop ends.
int StorePoint(CEcRun& r, DrawContext& dc, float x, const ImpPoint& p,
               const std::string& status);

// The first point's note when the synthesiser could not give the amplitude asked.
void NoteAmplitudeLimit(CEcRun& r, DrawContext& dc);

// The stored layout, however the loop ended: X and Z'' beside the Z' block, the rest zero.
void EndLayout(CEcRun& r);

// The scan's frequency list from the engine's bands; empty when there is nothing to measure.
std::vector<float> ScanFrequencies(const CEcRun& r);

// A scan point's periods per coherent record (bands 7..11) and records averaged (0..6),
// from its band's cycles field.
struct BandCounts {
    int periods = 1, repeats = 1;
};
BandCounts BandCountsOf(const CEcRun& r, float f);

// The remaining time of a frequency scan, shown while it runs: the points still to measure,
// each as long as its records and their transfer take, corrected by what the points so far
// took beyond that (ranging, compensation and commands cost about the same at every point;
// so does a line faster than the plan's).
class ScanCountdown {
public:
    ScanCountdown(const CEcRun& r, const std::vector<float>& list);
    // Before point k of the list: restarts the engine's countdown from the scan's remainder.
    void StartPoint(CEcRun& r, size_t k);
    // The records' own seconds from point k to the end of the list.
    double PlannedFrom(size_t k) const { return k < m_rest.size() ? m_rest[k] : 0; }

private:
    std::vector<double> m_rest;  // m_rest[k]: planned seconds of points k..end
    uint32_t m_firstTick = 0;
};

// Seconds one point is expected to take, for the countdown.
float PointSeconds(float f, int periods, int repeats);

}  // namespace imp
