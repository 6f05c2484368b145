// Galvanostatic A.C. impedance: the synthesiser drives the current through the galvanostat,
// whose range keeps the potential answer near the size of the drive.
#include <algorithm>
#include <cmath>

#include "impedance/ImpEngine.h"
#include "impedance/ImpPlans.h"
#include "impedance/ImpRunLoops.h"
#include "impedance/ImpedanceTexts.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/EcRun.h"

namespace {

// The rest potential with the cell off: channel 2 over 0.1 s.
float RestPotential(CEcRun& r) {
    r.SendCommand(48);
    r.AdcChannel = 2;
    // The count is cut to whole conversions and held to 1..65535: a conversion time of 0.003 s
    // gives 33.
    const double samples = r.ConversionTime > 0 ? 0.1 / double(r.ConversionTime) : 1;
    r.AdcSampleCount = int32_t(std::clamp(std::trunc(samples), 1.0, 65535.0));
    r.SendCommand(7);
    r.Port.m_bTimedOut = 0;
    const float raw = r.Port.ReadUInt32();
    // The flag is cleared before the read and copied right after it, so it tells of this read
    // alone; command 47 then goes out whether or not the read succeeded.
    const bool timedOut = r.Port.m_bTimedOut != 0;
    r.SendCommand(47);
    if (timedOut) {
        r.PortReadTimedOut();
        return 0;
    }
    const float e = r.ChannelVolts2(raw / float(r.AdcSampleCount));
    // The result becomes an offset for SetPotentials, so a value that is not finite is replaced by
    // 0.
    return std::isfinite(e) ? e : 0.0f;
}

constexpr int kLowestRange = 1, kHighestRange = 9, kMostChanges = 6;

}  // namespace

// Scans the list like the potentiostatic loop, but repeats a point in another galvanostat range
// until the potential answer suits the drive. Missing buffers or an empty list return before any
// command is sent; after that, EndLayout runs however the scan ends.
void RunImpGalvanostatic(CEcRun& r, DrawContext& dc) {
    ImpRunState& ir = ImpedanceOf(r);
    if (!imp::BuffersReady(r)) return;
    const std::vector<float> list = imp::ScanFrequencies(r);
    if (list.empty()) {
        imp::RefuseNoFrequency(r);
        return;
    }
    const float rest = RestPotential(r);
    if (!r.LinkLost) {
        // The potential converter centred on the rest potential.
        r.SetPotentials(0, rest);
        // Set once per scan: each frequency starts in the range the one before it ended with,
        // which saves repeats.
        ir.ImpGalvanoRange = 3;
        if (imp::StartLoop(r, dc, std::log10(r.LowFreq), std::log10(r.HighFreq))) {
            const float drivePeak = r.Amplitude / 0.707f;
            imp::ScanCountdown countdown(r, list);
            for (size_t k = 0; k < list.size(); ++k) {
                const float f = list[k];
                const imp::BandCounts c = imp::BandCountsOf(r, f);
                countdown.StartPoint(r, k);
                ImpPoint p;
                for (int changes = 0;; ++changes) {
                    p = MeasureImpedancePoint(r, dc, f, 1, c.periods, c.repeats, 0);
                    // After six range changes the seventh measurement is taken as it is, so a
                    // point cannot swing between two ranges for ever.
                    if (p.status != ImpPoint::Ok || changes >= kMostChanges) break;
                    const float ratio = p.potentialAmplitude / drivePeak;
                    // With a drive peak of 0.01, an answer of 0.06 gives ratio 6 and moves one
                    // range up; 0.001 gives 0.1 and moves one down. From 0.2 to 5 the point is
                    // kept.
                    if (ratio > 5 && ir.ImpGalvanoRange < kHighestRange)
                        ++ir.ImpGalvanoRange;
                    else if (ratio < 0.2f && ir.ImpGalvanoRange > kLowestRange)
                        --ir.ImpGalvanoRange;
                    else
                        break;
                }
                // A failed point is not stored, and the points before it stay in the run.
                if (p.status != ImpPoint::Ok) break;
                const std::string status = Format(ImpText::kFrequencyStatus, double(p.fp),
                                                  double(p.zReal), double(p.zImag));
                if (imp::StorePoint(r, dc, p.fp, p, status)) break;
            }
            if (r.CurrentFrequency > 0) r.Frequency = r.CurrentFrequency;
        }
        // Also reached when StartLoop refuses, because the potentials were already moved to the
        // rest potential and must go back to the run's own.
        r.SendCommand(41);
        r.SetPotentials(r.StartE, r.OffsetE);
    }
    imp::EndLayout(r);
}
