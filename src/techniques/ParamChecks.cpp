/*
 * Runs the pre-run checks on a transfer record as an ordered list of steps. CheckParams hands
 * kPipeline to the shared runner, and each row pairs a set of techniques with a function.
 * Potentials are rounded first, then the window is set, then steps 3 to 6 settle channels and
 * timing. Techniques without a case here are passed on to the ParamRules functions. All steps edit
 * the same record in place, so a later step works on what the earlier ones left.
 */
#include <climits>
#include <cmath>

#include "app/Globals.h"
#include "platform/Ui.h"
#include "techniques/Param23F.h"
#include "techniques/ParamCheckRules.h"
#include "techniques/RecordRules.h"
#include "catalogue/TechniqueId.h"

using ParamRules::OntoGrid;
using ParamRules::Usable;

namespace {

namespace Id = TechniqueId;

RecordRef Ref(CParam23F& p) {
    return RefOf(p);
}

// Techniques with a window rule of their own in ParamChecksOther; the LSV rule otherwise.
void Step2Rest(CParam23F& p) {
    if (!ParamRules::Step2Other(p)) ParamRules::WindowFromInitAndFinal(p);
}

void Step3(CParam23F& p) {
    switch (p.TechniqueId) {
        case Id::Cv:
        case Id::Lsv:
            // Runs before the scan rate test: with the auxiliary input on, the swap is already
            // cleared and warning 18 cannot appear.
            if (p.AuxInputOn) {
                p.ChannelSwap = 0;
                p.SecondElectrodeOn = 0;
                p.Electrode2Scan = 0;
                p.Electrode2DiffScan = 0;
            }
            if (p.ChannelSwap && !p.SecondElectrodeOn && !p.Electrode2Scan &&
                !p.Electrode2DiffScan && p.ScanRate > 6.25) {
                p.ChannelSwap = 0;
                p.ShowWarning(18);
            }
            return;
        case Id::Ca:
            if (p.AuxInputOn) {
                p.SecondElectrodeOn = 0;
                p.Electrode2Scan = 0;
                p.ChannelSwap = 0;
            }
            return;
        default:
            ParamRules::Step3Other(p);
            return;
    }
}

// The shared rules know the record only as a RecordRef. The cast back holds because Ref builds
// that reference from a CParam23F.
void Warn(const RecordRef& r, int code) {
    static_cast<CParam23F*>(r.self)->ShowWarning(code);
}

void SweepInterval(CParam23F& p) {
    RecordRules::SweepInterval(Ref(p), Warn, {.singleWindow = true});
}

void Step4(CParam23F& p) {
    switch (p.TechniqueId) {
        case Id::Cv:
        case Id::Lsv:
            SweepInterval(p);
            return;
        case Id::Ca:
        case Id::Cc:
            p.PulseWidth = RecordRules::PulseWidthChain(p.PulseWidth);
            return;
        case Id::Be:
            // The constant 0.49 rounds to the nearest step with halves going down: 0.126 becomes
            // 0.13, but 0.125 becomes 0.12.
            p.SampleInterval2 = OntoGrid(p.SampleInterval2, 0.01f, 0.49f);
            p.PreelectrolysisTime =
                float(std::trunc(double(p.PreelectrolysisTime) + double(0.49f)));
            return;
        case Id::Ocpt:
            // The constant 0.1 mostly truncates: 2.5006 gives 2500.6 + 0.1, cut to 2500, so 2.5.
            // The cap below uses this rounded run time.
            if (p.RunTime <= 1000000) p.RunTime = OntoGrid(p.RunTime, 0.001f, 0.1f);
            if (p.SampleInterval2 > p.RunTime / 10) p.SampleInterval2 = p.RunTime / 10;
            return;
        case Id::Impedance:
            RecordRules::ImpFrequencies(Ref(p), Warn,
                                        {.galvanostatic = 15, .ft = 17, .lowAmplitude = 26});
            return;
        case Id::ImpedanceTime:
            RecordRules::ImptInterval(Ref(p), "Cycles1", 0);
            return;
        default:
            ParamRules::Step4Other(p);
            return;
    }
}

}  // namespace

// The bounds are tested before the cast because converting an out-of-range double to int is
// undefined. Infinities end at the matching limit.
int ParamRules::SaturateInt(double x) {
    if (std::isnan(x)) return 0;
    if (x >= double(INT_MAX)) return INT_MAX;
    if (x <= double(INT_MIN)) return INT_MIN;
    return int(x);
}

void ParamRules::WindowFromInitAndFinal(CParam23F& p) {
    RecordRules::WindowFromInitAndFinal(Ref(p));
}

namespace {

// Adapts a step written for CParam23F to the signature the pipeline stores. F is a template
// argument, so each instance is a plain function without state.
template <void (*F)(CParam23F&)>
void On(const CheckContext& c) {
    F(c.Self<CParam23F>());
}

void Step5(CParam23F& p) {
    ParamRules::Step5Other(p);
}
void Step6(CParam23F& p) {
    ParamRules::Step6Other(p);
}

// clang-format off
const CheckStep kPipeline[] = {
    {kAnyTechnique,                 RecordSteps::RoundPotentials},
    {Techs({Id::Cv}),                   RecordSteps::CvFinalEWindow},
    {Techs({Id::Ca}),                   RecordSteps::CaWindow},
    {Techs({Id::Ocpt}),                 RecordSteps::SwapLimits},
    {~Techs({Id::Cv, Id::Ca, Id::Ocpt}),        On<Step2Rest>},
    {kAnyTechnique, On<Step3>},
    {kAnyTechnique, On<Step4>},
    {kAnyTechnique, On<Step5>},
    {kAnyTechnique, On<Step6>},
};
// clang-format on

}  // namespace

// Cv, Ca and Ocpt have a window row each and the complement mask takes the rest. A technique given
// its own row must also leave that mask, or both rules run.
void CParam23F::CheckParams() {
    RunCheckPipeline(Ref(*this), kPipeline, nullptr);
}
