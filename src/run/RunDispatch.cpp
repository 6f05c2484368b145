#include "run/RunDispatch.h"

#include <cmath>

#include "run/DcRunLoops.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "techniques/catalogue/TechniqueId.h"

namespace {

struct Row {
    RunLoop loop;
    const char* name;
    void (*fn)(CEcRun&, DrawContext&);  // this folder's loop; null for those provided at start
};

// The loops by selection: this folder's direct-current loops from the start, the others
// filled in at start by the folder that defines them.
Row g_rows[] = {
    {RunLoop::None, "", nullptr},
    {RunLoop::Cv, "RunCv", RunCv},
    {RunLoop::CvTwoChannel, "RunCvTwoChannel", RunCvTwoChannel},
    {RunLoop::CvDualElectrode, "RunCvDualElectrode", RunCvDualElectrode},
    {RunLoop::Tafel, "RunTafel", RunTafel},
    {RunLoop::Ca, "RunCa", RunCa},
    {RunLoop::CaTwoChannel, "RunCaTwoChannel", RunCaTwoChannel},
    {RunLoop::Cc, "RunCc", RunCc},
    {RunLoop::Be, "RunBe", RunBe},
    {RunLoop::Ocpt, "RunOcpt", RunOcpt},
    {RunLoop::ImpFt, "RunImpFt", nullptr},
    {RunLoop::ImpSingleFreq, "RunImpSingleFreq", nullptr},
    {RunLoop::ImpSingleFreqAlt, "RunImpSingleFreqAlt", nullptr},
    {RunLoop::ImpGalvanostatic, "RunImpGalvanostatic", nullptr},
    {RunLoop::Impt, "RunImpt", nullptr},
    {RunLoop::It, "RunIt", nullptr},
    {RunLoop::ItTwoChannel, "RunItTwoChannel", nullptr},
    {RunLoop::Dpa, "RunDpa", nullptr},
    {RunLoop::Swg, "RunSwg", nullptr},
    {RunLoop::Step, "RunStep", nullptr},
    {RunLoop::Sstep, "RunSstep", nullptr},
    {RunLoop::Secm, "RunSecm", nullptr},
    {RunLoop::SecmConstantCurrent, "RunSecmConstantCurrent", nullptr},
    {RunLoop::SecmImpedance, "RunSecmImpedance", nullptr},
    {RunLoop::SecmConstantImpedance, "RunSecmConstantImpedance", nullptr},
    {RunLoop::Pac, "RunPac", nullptr},
    {RunLoop::Psc, "RunPsc", nullptr},
    {RunLoop::PscConstantCurrent, "RunPscConstantCurrent", nullptr},
    {RunLoop::PscImpedance, "RunPscImpedance", nullptr},
    {RunLoop::PscConstantImpedance, "RunPscConstantImpedance", nullptr},
    {RunLoop::Spc, "RunSpc", nullptr},
    {RunLoop::Sisecm, "RunSisecm", nullptr},
    {RunLoop::Zccc, "RunZccc", nullptr},
    {RunLoop::Dpv, "RunDpv", nullptr},
    {RunLoop::DpvTwoChannel, "RunDpvTwoChannel", nullptr},
    {RunLoop::SmplPreview, "PreviewSmplWaveform", nullptr},
    {RunLoop::Scv, "RunScv", nullptr},
    {RunLoop::ScvTwoChannel, "RunScvTwoChannel", nullptr},
    {RunLoop::Dnpv, "RunDnpv", nullptr},
    {RunLoop::Swv, "RunSwv", nullptr},
    {RunLoop::SwvTwoChannel, "RunSwvTwoChannel", nullptr},
    {RunLoop::Acv, "RunAcv", nullptr},
    {RunLoop::Ftacv, "RunFtacv", nullptr},
    {RunLoop::Lvdt, "RunLvdtDirect", nullptr},
    {RunLoop::Hmv, "RunHmv", nullptr},
    {RunLoop::Smpl, "RunSmpl", nullptr},
    {RunLoop::DpaTwoChannel, "RunDpaTwoChannel", nullptr},
    {RunLoop::Tpa, "RunTpa", nullptr},
    {RunLoop::TpaTwoChannel, "RunTpaTwoChannel", nullptr},
    {RunLoop::Ddpa, "RunDdpa", nullptr},
    {RunLoop::Actb, "RunActb", nullptr},
    {RunLoop::Cp, "RunCp", nullptr},
    {RunLoop::Gitt, "RunGitt", nullptr},
    {RunLoop::Pitt, "RunPitt", nullptr},
    {RunLoop::Cpcr, "RunCpcr", nullptr},
    {RunLoop::Ipad, "RunIpad", nullptr},
    {RunLoop::Ssf, "RunSsf", nullptr},
    {RunLoop::Ecn, "RunEcn", nullptr},
    {RunLoop::EcnBoth, "RunEcnBoth", nullptr},
    {RunLoop::CpTwoChannel, "RunCpTwoChannel", nullptr},
    {RunLoop::Istep, "RunIstep", nullptr},
    {RunLoop::Psa, "RunPsa", nullptr},
    {RunLoop::SsfTwoChannel, "RunSsfTwoChannel", nullptr},
};
static_assert(sizeof g_rows / sizeof g_rows[0] == size_t(RunLoop::Count));

// The loops folders above this one provided at start.
RunLoopFn& Provided(RunLoop loop) {
    static RunLoopFn table[size_t(RunLoop::Count)];
    return table[size_t(loop)];
}

RunLoopFn& Installed(RunLoop loop) {
    static RunLoopFn table[size_t(RunLoop::Count)];
    return table[size_t(loop)];
}

bool Valid(RunLoop loop) {
    return int(loop) >= 0 && loop < RunLoop::Count;
}

// The second-channel rule of the dispatch: a second signal is recorded, and a quiet time
// with a live plot only shows the number.
void SecondChannel(CEcRun& r) {
    r.SecondChannelData = 1;
    if (r.QuietCurrentDisplay == 2) r.QuietCurrentDisplay = 1;
}

void NumberOnlyQuietTime(CEcRun& r) {
    if (r.QuietCurrentDisplay == 2) r.QuietCurrentDisplay = 1;
}

// The flags of the probe runs that draw probe values (imaging, approach, scan curves).
void ProbeRun(CEcRun& r) {
    g_bProbeRun = 1;
    if (r.SecondCurrentOn) {
        r.SecondChannelData = 1;
        g_bProbeSecondChannel = 1;
    }
}

// The probe loops chosen by measurement mode: 0 and 1 share a loop, above 4 there is none.
RunLoop ByProbeMode(const CEcRun& r, RunLoop first) {
    if (r.ControlMode < 0 || r.ControlMode > 4) return RunLoop::None;
    return RunLoop(int(first) + (r.ControlMode <= 1 ? 0 : r.ControlMode - 1));
}

}  // namespace

const char* RunLoopName(RunLoop loop) {
    return Valid(loop) ? g_rows[size_t(loop)].name : "";
}

RunLoop SelectRunLoop(CEcRun& r) {
    g_bProbeRun = 0;
    g_bProbeSecondChannel = 0;
    switch (r.TechniqueId) {
        case TechniqueId::Cv:
        case TechniqueId::Lsv:
            if (r.SecondElectrodeOn) {
                SecondChannel(r);
                return r.ChannelSwap && !r.Electrode2Scan && !r.Electrode2DiffScan
                           ? RunLoop::CvDualElectrode
                           : RunLoop::CvTwoChannel;
            }
            if (r.AuxInputOn) {
                NumberOnlyQuietTime(r);
                return RunLoop::CvTwoChannel;
            }
            return RunLoop::Cv;
        case TechniqueId::Tafel:
            return RunLoop::Tafel;
        case TechniqueId::Ca:
            r.PrepareStepCodes();
            r.Plot.m_fXMin = 0;
            r.Plot.m_fXMax = r.PulseWidth * r.SweepSegments;
            if (r.SecondElectrodeOn || r.Electrode2Scan) {
                SecondChannel(r);
                return RunLoop::CaTwoChannel;
            }
            if (r.AuxInputOn) {
                NumberOnlyQuietTime(r);
                return RunLoop::CaTwoChannel;
            }
            return RunLoop::Ca;
        case TechniqueId::Cc:
            r.PrepareStepCodes();
            r.YAxisMagnitude = r.Sensitivity * r.PulseWidth / 1000;
            r.Plot.m_fYMin = -r.YAxisMagnitude;
            r.Plot.m_fYMax = r.YAxisMagnitude;
            r.Plot.m_fXMin = 0;
            r.Plot.m_fXMax = r.PulseWidth * r.SweepSegments;
            return RunLoop::Cc;
        case TechniqueId::Be:
            return RunLoop::Be;
        case TechniqueId::Impedance:
            NumberOnlyQuietTime(r);
            switch (r.ImpMode) {
                case 0:
                    return RunLoop::ImpFt;
                case 1:
                    return r.PointsPerDecade0_0001 == 99 ? RunLoop::ImpSingleFreqAlt
                                                         : RunLoop::ImpSingleFreq;
                case 2:
                    return RunLoop::ImpGalvanostatic;
                default:
                    return RunLoop::None;
            }
        case TechniqueId::ImpedanceTime:
        case TechniqueId::ImpedancePotential:
            NumberOnlyQuietTime(r);
            return RunLoop::Impt;
        case TechniqueId::Ocpt:
            return RunLoop::Ocpt;
        case TechniqueId::AmperometricIt:
            // A second current or an auxiliary signal takes the two-channel record.
            if (r.SecondCurrentOn || r.AuxInputOn) return RunLoop::ItTwoChannel;
            return RunLoop::It;
        case TechniqueId::Dpa:
            // The second electrode's switch as the document fills it, or the engine's own.
            if (r.SecondElectrodeOn || r.E2On || r.Electrode2Scan) {
                SecondChannel(r);
                return RunLoop::DpaTwoChannel;
            }
            return RunLoop::Dpa;
        case TechniqueId::Tpa:
            if (r.SecondElectrodeOn || r.E2On || r.Electrode2Scan) {
                SecondChannel(r);
                return RunLoop::TpaTwoChannel;
            }
            return RunLoop::Tpa;
        case TechniqueId::Ddpa:
            // Four pulse currents: the quiet time only shows the number.
            NumberOnlyQuietTime(r);
            return RunLoop::Ddpa;
        case TechniqueId::AcAmperometry:
            return RunLoop::Actb;
        case TechniqueId::Ipad:
            return RunLoop::Ipad;
        case TechniqueId::SquareWaveGenerator:
            return RunLoop::Swg;
        case TechniqueId::MultiStep:
            // With auxiliary recording the steps keep a second channel.
            if (r.AuxInputOn) SecondChannel(r);
            return RunLoop::Step;
        case TechniqueId::SpecialStep:
            return RunLoop::Sstep;
        case TechniqueId::ProbeImage:
            ProbeRun(r);
            return ByProbeMode(r, RunLoop::Secm);
        case TechniqueId::ProbeApproach:
            ProbeRun(r);
            return RunLoop::Pac;
        case TechniqueId::ProbeScan:
            ProbeRun(r);
            return ByProbeMode(r, RunLoop::Psc);
        case TechniqueId::SurfacePatterning:
            return RunLoop::Spc;
        case TechniqueId::SurfaceInterrogation:
            return RunLoop::Sisecm;
        case TechniqueId::ZProbe:
            return RunLoop::Zccc;
        case TechniqueId::Dpv:
        case TechniqueId::Npv:
            if (r.SecondElectrodeOn || r.Electrode2Scan) {
                SecondChannel(r);
                return RunLoop::DpvTwoChannel;
            }
            return RunLoop::Dpv;
        case TechniqueId::Staircase:
            if (r.SecondElectrodeOn || r.Electrode2Scan) {
                SecondChannel(r);
                return RunLoop::ScvTwoChannel;
            }
            return RunLoop::Scv;
        case TechniqueId::Dnpv:
            return RunLoop::Dnpv;
        case TechniqueId::Swv:
            if (r.SecondElectrodeOn || r.Electrode2Scan) {
                SecondChannel(r);
                return RunLoop::SwvTwoChannel;
            }
            return RunLoop::Swv;
        case TechniqueId::Acv:
        case TechniqueId::SecondHarmonicAcv:
            return RunLoop::Acv;
        case TechniqueId::FtAcv:
            return RunLoop::Ftacv;
        case TechniqueId::Hmv:
            return RunLoop::Hmv;
        case TechniqueId::Sampling:
            return RunLoop::Smpl;
        case TechniqueId::Cp:
            // The current-control signal is the second channel the repaint knows as
            // SecondChannelData.
            if (r.AuxCurrentControl) r.SecondChannelData = 1;
            if (r.AuxInputOn || r.SecondChannelData) {
                NumberOnlyQuietTime(r);
                return RunLoop::CpTwoChannel;
            }
            return RunLoop::Cp;
        case TechniqueId::Gitt:
            return RunLoop::Gitt;
        case TechniqueId::Pitt:
            return RunLoop::Pitt;
        case TechniqueId::CpCurrentRamp:
            return RunLoop::Cpcr;
        case TechniqueId::SweepStep:
            if (r.AuxInputOn) {
                SecondChannel(r);
                return RunLoop::SsfTwoChannel;
            }
            return RunLoop::Ssf;
        case TechniqueId::Noise:
            return r.NoiseMode == 2 ? RunLoop::EcnBoth : RunLoop::Ecn;
        case TechniqueId::MultiCurrentStep:
            return RunLoop::Istep;
        case TechniqueId::Psa:
            return RunLoop::Psa;
        default:
            return RunLoop::None;  // the technique gate keeps every other id away
    }
}

RunLoopFn FindRunLoop(RunLoop loop) {
    if (!Valid(loop) || loop == RunLoop::None) return {};
    if (const RunLoopFn& fn = Installed(loop)) return fn;
    if (const RunLoopFn& fn = Provided(loop)) return fn;
    if (auto fn = g_rows[size_t(loop)].fn) return fn;
    return {};
}

void ProvideRunLoop(RunLoop loop, RunLoopFn fn) {
    if (Valid(loop) && loop != RunLoop::None) Provided(loop) = std::move(fn);
}

void SetRunLoop(RunLoop loop, RunLoopFn fn) {
    if (Valid(loop)) Installed(loop) = std::move(fn);
}

void ClearRunLoops() {
    for (int k = 0; k < int(RunLoop::Count); ++k) Installed(RunLoop(k)) = nullptr;
}
