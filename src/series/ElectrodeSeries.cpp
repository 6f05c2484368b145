/*
 * Assembles, as plain data, ordered lists of check steps, each naming its techniques, a rule and
 * the numbers or field that rule works on. Pipeline places the rounding and window steps first,
 * splices in the list from SweepAndPulseGrids and closes with the checks that compare or cap
 * values; rules that differ between series arrive as parameters. SwvShare stands apart from the
 * lists and changes a frequency directly.
 */
#include "series/ElectrodeSeries.h"

#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace ElectrodeSeries {

namespace Id = TechniqueId;
using namespace RecordSteps;
using namespace SeriesSteps;

void SwvShare(const CheckContext& c, float& frequency, int channels) {
    // Four channels at 10000 Hz make 40000, so the frequency becomes 6250; a product of exactly
    // 25000 passes unchanged. Zero channels never reach the division.
    if (double(frequency) * channels > 25000) {
        c.Warn(3);
        frequency = float(25000.0 / channels);
    }
}

std::vector<CheckStep> SweepAndPulseGrids(const char* tpaSpare) {
    const TechniqueSet pulses = Techs({Id::Dpv, Id::Npv, Id::Swv});
    return {
        {.techs = Techs({Id::Cv, Id::Lsv}), .rule = Grid, .a = 0.001f, .b = 0.49f, .role = Role::SampleInterval, .neverZero = true},
        {.techs = Techs({Id::Ca, Id::Cc}), .rule = PulseWidthChain},
        {.techs = pulses, .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
        {.techs = pulses, .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulseWidth},
        {.techs = pulses, .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
        {.techs = Techs({Id::Tpa}), .rule = TpaIncrement, .field = tpaSpare},
    };
}

std::vector<CheckStep> Pipeline(const char* potentials, const char* tpaSpare, CheckRule multichannel,
                                CheckRule periodFitsPulse, CheckRule ftacvShare) {
    // The complement in the last step leaves Dpa and Tpa without a window step, while Cv, Ca and
    // Ocpt have their own above.
    std::vector<CheckStep> steps = {
        {.techs = kAnyTechnique, .rule = RoundPotentials},
        {.techs = kAnyTechnique, .rule = RoundElementsToMilli, .field = potentials, .count = 6},
        {.techs = kAnyTechnique, .rule = multichannel},
        {.techs = Techs({Id::Cv}), .rule = CvFinalEWindow},
        {.techs = Techs({Id::Ca}), .rule = CaWindow},
        {.techs = Techs({Id::Ocpt}), .rule = SwapLimits},
        {.techs = ~Techs({Id::Cv, Id::Ca, Id::Dpa, Id::Tpa, Id::Ocpt}), .rule = WindowFromInitAndFinal},
    };
    for (const CheckStep& s : SweepAndPulseGrids(tpaSpare)) steps.push_back(s);
    // Kept behind the grids, which may still move the pulse width and period that periodFitsPulse
    // compares.
    const std::vector<CheckStep> tail = {
        {.techs = Techs({Id::Dpv, Id::Npv}), .rule = periodFitsPulse},
        {.techs = TechniqueSets::kSamplingWithinPeriod, .rule = ScvSampling},
        {.techs = Techs({Id::SecondHarmonicAcv}), .rule = ClampAbove, .a = 5000, .limit = 5000.001, .warning = 11,
         .role = Role::Frequency},
        {.techs = Techs({Id::FtAcv}), .rule = ftacvShare},
    };
    steps.insert(steps.end(), tail.begin(), tail.end());
    return steps;
}

}  // namespace ElectrodeSeries
