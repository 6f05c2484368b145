// The data section: caption, one line per written point, segment and step separators.
#include <cmath>
#include <limits>

#include "export/ExportTable.h"
#include "export/ListColumns.h"
#include "export/ListData.h"
#include "platform/TextFormat.h"
#include "techniques/SweepPlan.h"
#include "catalogue/TechniqueId.h"

namespace {

constexpr float kPi = 3.1415927410125732f;
constexpr float kTwoPi = 6.2831854820251465f;

// Guards the divisors: a zero, negative, infinite or NaN scan rate fails here, and the step
// derived from it stays 0 instead of spreading infinities through the sums.
bool PositiveFinite(float v) { return std::isfinite(v) && v > 0; }

// The running sums of one call: the charge advances once per data line, over the points
// since the previous line; the time by the interval's share of the sweep.
struct Running {
    // Both advance only on written lines. q can restart at a sweep segment when m_bChargeReset is
    // set, while t runs on to the end of the listing.
    float q = 0, t = 0;
    float qStep = 0;  // time per point (0 when the stored values give none)
    float tStep = 0;  // time per data line
};

}  // namespace

// Builds one row in m_szLine and leaves the last piece there for the caller to emit. With
// separator 3 in a file, AppendSeparator emits instead of appending, so each value gets a line of
// its own. Y holds blocks of n values, so Y(n + i) is the second quantity of point i; a block the
// record lacks reads as 0.
void CListData::DataLine(long i, const std::vector<Column>& cols, float q, float t) {
    const long n = m_nPoints;
    const int digits = m_nSigFigs - 1;
    bool first = true;
    for (const Column& c : cols) {
        // Skipped before the separator is added, so a column that has only a caption leaves no
        // empty field in the row.
        if (c.value == ColValue::CaptionOnly) continue;
        if (!first) AppendSeparator();
        first = false;
        switch (c.value) {
        case ColValue::XSweep:
            // Three decimals would give neighbouring points the same X once the interval drops
            // below 0.001, so finer sweeps get a fourth.
            AppendFixed(m_szLine, X(i), m_fSampleInterval <= 0.000999f ? 4 : 3);
            break;
        case ColValue::XFixed3: AppendFixed(m_szLine, X(i), 3); break;
        case ColValue::XExp: AppendExp(m_szLine, X(i), digits); break;
        case ColValue::XSig: AppendFixed(m_szLine, X(i), digits); break;
        case ColValue::Y: AppendExp(m_szLine, Y(i), digits); break;
        case ColValue::Y2: AppendExp(m_szLine, Y(n + i), digits); break;
        case ColValue::Resistance: AppendFixed(m_szLine, Z(i), 1); break;
        case ColValue::Charge: AppendExp(m_szLine, q, digits); break;
        case ColValue::Time: AppendExp(m_szLine, t, digits); break;
        case ColValue::LogCurrent: {
            float a = std::fabs(Y(i));
            // The logarithm of zero is minus infinity; the floor prints -20 instead.
            if (a == 0) a = 1e-20f;
            AppendExp(m_szLine, std::log10(a), digits);
            break;
        }
        case ColValue::ImpMagnitude: {
            const float a = Y(i), b = Y(n + i);
            AppendExp(m_szLine, std::sqrt(a * a + b * b), digits);
            break;
        }
        case ColValue::ImpPhase:
            AppendFixed(m_szLine, std::atan2(Y(n + i), Y(i)) * 180.0f / kPi, 1);
            break;
        case ColValue::Y3: AppendExp(m_szLine, Y(2 * n + i), digits); break;
        case ColValue::Y4: AppendExp(m_szLine, Y(3 * n + i), digits); break;
        case ColValue::YDiff: AppendExp(m_szLine, Y(i) - Y(n + i), digits); break;
        case ColValue::YFixed1: AppendFixed(m_szLine, Y(i), 1); break;
        case ColValue::YFixed2: AppendFixed(m_szLine, Y(i), 2); break;
        case ColValue::Y2Fixed4: AppendFixed(m_szLine, Y(n + i), 4); break;
        case ColValue::Y2Fixed6: AppendFixed(m_szLine, Y(n + i), 6); break;
        case ColValue::Harmonic: AppendExp(m_szLine, HarmonicValue(i), digits); break;
        case ColValue::CpCharge: {
            // The charge comes from the set current and the elapsed points, not from run.q. Point
            // i closes interval i + 1: at i = 9 with an interval of 0.1 s and a current of 0.001 A
            // it is 0.001.
            const float current = int(m_fInitPN) == 1 ? m_fCurrent2 : -m_fCurrent1;
            AppendExp(m_szLine, current * m_fSampleInterval * float(i + 1), digits);
            break;
        }
        case ColValue::SsfPotential: {
            // Even segment numbers are steps: segment 2 reads m_fStepE[0], segment 4 reads
            // m_fStepE[1]. Odd ones are sweeps and take their potential from X. An index outside
            // the table gives 0.
            const int step = m_iDataWork / 2 - 1;
            const float e = m_iDataWork % 2 ? X(i) : step >= 0 && step < 20 ? m_fStepE[step] : 0.0f;
            AppendExp(m_szLine, e, digits);
            break;
        }
        case ColValue::CaptionOnly:
        case ColValue::End: break;
        case ColValue::Cs:
        case ColValue::InvCs2:
        case ColValue::Cp:
        case ColValue::InvCp2: {
            const float omega = kTwoPi * m_fFrequency;
            // The series value is -1 / (omega * Z''), so a zero imaginary part needs the floor.
            // The parallel value is Cs / (1 + (omega * Z' * Cs)^2): with Z' = 100 and Z'' = -100
            // the product is 1 and Cp is half of Cs.
            float z2 = Y(n + i);
            if (z2 == 0) z2 = 1e-20f;
            const float cs = -1.0f / (omega * z2);
            const float wzc = omega * Y(i) * cs;
            const float cp = cs / (wzc * wzc + 1.0f);
            const float v = c.value == ColValue::Cs       ? cs
                            : c.value == ColValue::InvCs2 ? 1.0f / (cs * cs)
                            : c.value == ColValue::Cp     ? cp
                                                          : 1.0f / (cp * cp);
            AppendExp(m_szLine, v, digits);
            break;
        }
        }
    }
}

// The AC voltammetry value the harmonic kind selects, from the in-phase (A) and the
// out-of-phase (B) currents.
float CListData::HarmonicValue(long i) const {
    const long n = m_nPoints;
    const float a = Y(n + i);
    float b = Y(2 * n + i);
    const float phi = std::atan2(b, a);
    const float sum = a * a + b * b;
    const float amplitude = m_fAmplitude * 0.6366199851036072f;
    switch (m_iHarmonic) {
    // The total current projected on the chosen phase angle: at m_fPhase 0 this gives a, at 90 it
    // gives b.
    case 1: return std::sqrt(sum) * std::cos(phi - m_fPhase * kPi / 180.0f);
    case 2: return -phi * 180.0f / kPi;
    case 3:
        // Only the divisor is replaced; sum and phi were taken from the stored b.
        if (b == 0) b = 1e-20f;
        return sum / b / (amplitude * kTwoPi * m_fFrequency);
    // The in-phase part of voltage over current, amplitude * a / sum. With a = 0 and b not 0 the
    // inner quotient is infinite and the result 0.
    default: return amplitude / (sum / a);
    }
}

// The time and charge steps of the running segment of a sweep-and-step record: a sweep
// segment (odd number) advances by the sample interval over its sweep rate, a step segment
// by the step sample interval.
void CListData::SsfSteps(float& qStep, float& tStep) const {
    float v = m_fRunTime;
    if (m_iDataWork % 2) {
        const int sweep = m_iDataWork / 2;
        // Segments 1, 3, 5 use rates 0, 1, 2. An interval of 0.002 at a rate of 0.1 gives 0.02 s;
        // a missing or unusable rate gives 0, and charge and time then stand still.
        const float rate = sweep >= 0 && sweep < 6 ? m_fSweepRate[sweep] : 0.0f;
        v = PositiveFinite(rate) ? m_fSampleInterval / rate : 0.0f;
    }
    qStep = tStep = std::isfinite(v) ? v : 0.0f;
}

// After point i: the running segment number and the "Segment" separator lines.
void CListData::SsfSegments(long i, bool separators) {
    const long k = std::max(1, m_iTextInt);
    // Only the headings depend on this. The segment number below must be updated regardless,
    // because SsfSteps and the SsfPotential column read it.
    separators = separators && m_bSegSeparator;
    auto separator = [&](int segment) {
        if (!separators) return;
        // The caller has already emitted the data line, so m_szLine is empty and this puts a blank
        // line before the heading.
        EmitLine();
        m_szLine = Format("Segment %d:", segment);
        EmitLine();
    };
    if (i + 1 == m_iSsfSeg[0] && m_iSsfSeg[0] > 3) {
        m_iDataWork = 2;
        separator(2);
    }
    for (int l = 1; l <= 10; ++l) {
        // The table holds cumulative end points, so segment l + 1 covers m_iSsfSeg[l - 1] up to,
        // but not including, m_iSsfSeg[l]. An entry no larger than the one before it matches no
        // point.
        const long end = m_iSsfSeg[l];
        if (i < m_iSsfSeg[l - 1] || i >= end) continue;
        m_iDataWork = l + 1;
        // True for the last written point of the segment, so the heading names the next one. With
        // ends 100 and 300 and k = 1, point 299 gives l = 1 and prints "Segment 3:".
        if (i >= end - k) separator(l + 2);
    }
}

// Writes captions and first headings, then one line for every k-th point, and last the technique's
// own tables. Probe images, spectra, step pairs and battery listings have their own writers and
// return early, so the point loop and the closing tables do not run for them.
void CListData::WriteDataSection() {
    const int id = m_iTechnique;
    const long n = std::max(0, m_nPoints);
    const long k = std::max(1, m_iTextInt);
    const bool sweep = id == TechniqueId::Cv || id == TechniqueId::Lsv;
    const bool steps = id == TechniqueId::Ca || id == TechniqueId::Cc;
    // Captions and headings appear only when another section is listed too; data chosen alone give
    // bare rows.
    const bool preamble = m_bMemo || m_bParams || m_bResults;
    const bool digiSim = !m_bScreen && m_bDigiSim && sweep;
    const bool threeColFile = !m_bScreen && m_b3ColImp &&
                              (id == TechniqueId::Impedance || id == TechniqueId::ImpedanceTime ||
                               id == TechniqueId::ImpedancePotential);

    // Segment boundaries of CV and LSV, counted as the window counts them; stored sweep
    // values that give none, and data that no segment plan describes (the window shows all
    // their points), make the data one segment.
    const float si = m_fSampleInterval;
    const SweepPlan plan = PlanSweep(m_fInitE, m_fHighE, m_fLowE, m_fInitPN, si);
    auto boundary = [&](long g, long& b) { return SweepSegmentEnd(plan, g, b); };
    long probe = 0;
    const bool segmented = sweep && !m_bAllPoints && boundary(1, probe);
    // After the line of point i of segment g: whether segment g + 1 begins. The run's last
    // segment holds every point after it, as the window draws them.
    const long last = LastPlannedSegment(m_fSegments);
    auto segmentEnds = [&](long g, long i) {
        long b = 0;
        // Picks the last written point before boundary b: with k = 5 and b = 102 that is point 99,
        // since 104 lies beyond it. The limit on n guarantees that at least one more line follows,
        // so no segment opens without data.
        return segmented && g < last && boundary(g, b) && b - k <= i && i < b && i < n - k - 2;
    };

    // A spectrum's columns are its own: the technique's captions and segments do not apply.
    const bool spectrum = Spectrum();
    if (preamble && !threeColFile && !spectrum) {
        if (digiSim) {
            // The simulator's file describes the segments From..To that it lists.
            DigiSimRun listed;
            long g = 1;
            // A rehearsal of the writing loop, because the header must state the number of couples
            // before the first is written. The stepping and the segment test must stay the same in
            // both loops.
            for (long i = k - 1; i < n; i += k) {
                if (g >= m_iSegFrom && g <= m_iSegTo) {
                    if (!listed.couples++) listed.first = g;
                    listed.last = g;
                }
                if (segmentEnds(g, i)) ++g;
            }
            // g now stands at the run's final segment. If nothing was listed, first is still 0 and
            // the run is not whole.
            listed.whole = listed.first == 1 && listed.last == g;
            WriteDigiSimHeader(listed);
        }
        if (id == TechniqueId::ProbeImage || id == TechniqueId::SurfacePatterning) {
            WriteProbeImages();
            return;
        }
        if (!digiSim) {
            m_szLine = CaptionLine();
            EmitLine();
            // The caption call cleared m_szLine, so this one writes the blank line under the
            // captions.
            EmitLine();
        }
        if (id == TechniqueId::SurfaceInterrogation) m_szLine = "Substrate:", EmitLine();
        if (id == TechniqueId::SweepStep && m_iSsfSeg[1] - m_iSsfSeg[0] >= 4) {
            m_iDataWork = 1;
            if (m_bSegSeparator) m_szLine = "Segment 1:", EmitLine();
        }
        // A listing that starts at a later segment gets its first heading from the loop below,
        // when g reaches m_iSegFrom.
        if (segmented && !digiSim && m_bSegSeparator && m_iSegFrom <= 1) m_szLine = "Segment 1:", EmitLine();
        if (steps && m_bSegSeparator) m_szLine = "Step 1:", EmitLine();
    }
    if (spectrum) {
        WriteSpectrum();
        return;
    }
    if (id == TechniqueId::MultiStep &&
        (m_iTextInt == 1234 || m_bProc[ExportTexts::kProcPointRemoving])) {
        WriteStepPairs();
        return;
    }

    const bool chronopotentiometry = id == TechniqueId::Cp || id == TechniqueId::CpChargeDischarge;
    if (chronopotentiometry && m_bBattery) {
        WriteBattery();
        return;
    }
    const std::vector<Column> cols = DataColumns(*this);
    Running run;
    if (sweep && PositiveFinite(m_fScanRate) && PositiveFinite(si)) {
        // Potential step over scan rate is time: 0.001 V at 0.1 V/s gives 0.01 s per point, and
        // with k = 5 a line advances 0.05 s.
        run.qStep = si / m_fScanRate;
        run.tStep = float(k) * si / m_fScanRate;
    } else if (id == TechniqueId::Tafel && PositiveFinite(m_fScanRate)) {
        run.tStep = float(k) * si / m_fScanRate;
    } else if (id == TechniqueId::Ca || id == TechniqueId::AmperometricIt ||
               id == TechniqueId::Psa || id == TechniqueId::CpCurrentRamp ||
               id == TechniqueId::MultiStep || id == TechniqueId::MultiCurrentStep ||
               id == TechniqueId::Sampling) {
        // The interval is already a time here, so it serves the charge sum directly; t stays 0.
        run.qStep = std::isfinite(si) ? si : 0.0f;
    } else if (id == TechniqueId::FtAcv && PositiveFinite(m_fFrequency * m_fRunTime)) {
        run.tStep = 1.0f / (m_fFrequency * m_fRunTime);
    }
    const long stepPoints = m_nStepPoints;
    long stepCount = 0;
    // The bound keeps a value too large for the conversion out of it, leaving stepCount 0 and so
    // no step headings. The small addition stops 2.9999 from being cut to 2.
    if (std::isfinite(m_fSegments) && m_fSegments < 2147483520.0f) stepCount = long(m_fSegments + 0.001f);
    long g = 1;
    // Starts at k - 1 so that each line closes a full group of k points. With n = 12 and k = 5,
    // points 4 and 9 are written and the remaining two are not.
    for (long i = k - 1; i < n; i += k) {
        // Segments outside From..To add nothing to the sums, so charge and time count from the
        // first listed segment. Techniques other than CV and LSV ignore the range.
        const bool inRange = !sweep || m_bAllPoints || (g >= m_iSegFrom && g <= m_iSegTo);
        if (id == TechniqueId::SweepStep) SsfSteps(run.qStep, run.tStep);
        if (inRange) {
            // Points skipped by the text interval still carry charge: for k = 5, the line of point
            // 9 adds points 5 to 9.
            for (long j = i - k + 1; j <= i; ++j) run.q += Y(j) * run.qStep;
            run.t += run.tStep;
            if (digiSim) {
                m_szLine = Format("%.3f, %+.3e", double(X(i)), double(Y(i)));
            } else {
                DataLine(i, cols, run.q, run.t);
            }
            EmitLine();
        }
        if (segmentEnds(g, i)) {
            // Advanced even for unlisted segments, since the range test above depends on it.
            ++g;
            if (m_bChargeReset) run.q = 0;
            if (preamble && !digiSim && m_bSegSeparator && g >= m_iSegFrom && g <= m_iSegTo) {
                EmitLine();
                m_szLine = Format("Segment %ld:", g);
                EmitLine();
            }
        }
        // Called without a preamble too, as the next line needs the segment number; the flag only
        // silences the headings.
        if (id == TechniqueId::SweepStep) SsfSegments(i, preamble);
        // Step j ends after this line when i < j * S <= i + k.
        if (steps && preamble && m_bSegSeparator && stepPoints > 0) {
            // With 100 points a step and k = 30, point 89 looks ahead to 119, finds j = 1 and
            // prints "Step 2:". If k exceeds the step length, several headings can follow one
            // line. The limit stepCount prevents a heading after the last step.
            for (long j = i / stepPoints + 1; j <= (i + k) / stepPoints && j < stepCount; ++j) {
                if (j * stepPoints <= i) continue;
                EmitLine();
                m_szLine = Format("Step %ld:", j + 1);
                EmitLine();
            }
        }
    }
    // These tables follow the last data line, after every point has been written.
    if (id == TechniqueId::Impedance && m_bFit) WriteImpedanceFit();
    if (id == TechniqueId::SurfaceInterrogation && preamble) WriteProbeCurrents();
    if (id == TechniqueId::FtAcv) WriteHarmonics();
    if (chronopotentiometry && m_bCpHold) WriteHoldTimes();
}
