#include <climits>
#include <cmath>

#include "app/Globals.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "techniques/Param23F.h"
#include "techniques/ParamCheckRules.h"
#include "techniques/TechniqueTexts.h"

using ParamRules::OntoGrid;
using ParamRules::Usable;

namespace {

enum Id { CV = 0, LSV = 1, CA = 4, CC = 5, BE = 12, IMP = 14, IMPT = 17, OCPT = 26 };

float NearestMilli(float x) {
    const double q = double(x) / double(0.001f);
    return float(std::trunc(x >= 0 ? q + 0.5 : q - 0.5) * double(0.001f));
}

void CommonRounding(CParam23F& p) {
    p.InitE = NearestMilli(p.InitE);
    p.HighE = NearestMilli(p.HighE);
    p.LowE = NearestMilli(p.LowE);
    p.FinalE = NearestMilli(p.FinalE);
    p.QuietTime = OntoGrid(p.QuietTime, 0.1f, 0.1f);
}

void SwapIfInverted(CParam23F& p) {
    if (p.LowE > p.HighE) {
        const float t = p.LowE;
        p.LowE = p.HighE;
        p.HighE = t;
    }
}

// Polarity from where the initial potential sits in the window.
void PolarityFromWindow(CParam23F& p) {
    if (p.HighE < p.InitE) p.InitPN = 0;
    if (p.LowE > p.InitE) p.InitPN = 1;
    if (p.LowE == p.InitE && p.HighE != p.InitE) p.InitPN = 1;
    if (p.HighE == p.InitE && p.LowE != p.InitE) p.InitPN = 0;
}

void CvWindow(CParam23F& p) {
    if (p.SweepSegments2 == 1) p.FinalEOn = 0;
    if (p.LowE == p.HighE) {
        if (p.HighE < p.InitE) {
            p.HighE = p.InitE;
            p.InitPN = 0;
        }
        if (p.HighE > p.InitE) {
            p.LowE = p.InitE;
            p.InitPN = 1;
        }
    }
    SwapIfInverted(p);
    PolarityFromWindow(p);
    if (!p.FinalEOn) return;
    if (p.FinalE < p.LowE) p.FinalE = p.LowE;
    if (p.FinalE > p.HighE) p.FinalE = p.HighE;
    // The parity is taken once, so at most one segment is dropped.
    const int n = ParamRules::SaturateInt(std::trunc(double(p.SweepSegments) + 0.001));
    const bool even = n % 2 == 0;
    const bool down = p.InitPN == 0, up = p.InitPN == 1;
    const bool nearLow = p.FinalE < double(p.LowE) + 0.01;
    const bool nearHigh = p.FinalE > double(p.HighE) - 0.01;
    const bool degenerate = (even && down && nearLow) || (even && up && nearHigh) ||
                            (!even && down && nearHigh) || (!even && up && nearLow);
    if (degenerate) {
        p.SweepSegments -= 1;
        p.SweepSegments2 -= 1;
        p.FinalEOn = 0;
    }
}

void CaWindow(CParam23F& p) {
    SwapIfInverted(p);
    PolarityFromWindow(p);
    if (p.LowE == p.HighE && p.HighE != p.InitE) {
        if (p.HighE < p.InitE) p.HighE = p.InitE;
        if (p.LowE > p.InitE) p.LowE = p.InitE;
    }
}

void Step2(CParam23F& p) {
    switch (p.TechniqueId) {
        case CV:
            CvWindow(p);
            return;
        case CA:
            CaWindow(p);
            return;
        case OCPT:
            SwapIfInverted(p);
            return;
        default:
            break;
    }
    if (!ParamRules::Step2Other(p)) ParamRules::WindowFromInitAndFinal(p);
}

void Step3(CParam23F& p) {
    switch (p.TechniqueId) {
        case CV:
        case LSV:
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
        case CA:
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

void SweepInterval(CParam23F& p) {
    float& si = p.SampleInterval2;
    if (p.AutoSensitivity && si < 0.001) {
        p.ShowWarning(24);
        si = 0.001f;
    }
    if (p.ChannelSwap && !p.Electrode2Scan && !p.Electrode2DiffScan && si < 0.001) si = 0.001f;
    if (si > 0.0009999) {
        si = OntoGrid(si, 0.001f, 0.49f);
        return;
    }
    struct Band {
        double above, upTo;
        float becomes;
    };
    static const Band kBands[] = {
        {0.0005001, 0.0009999, 0.001f},  {0.0002001, 0.0005001, 0.0005f},
        {0.0001001, 0.0002001, 0.0002f}, {5.001e-5, 0.0001001, 0.0001f},
        {2.001e-5, 5.001e-5, 5e-5f},     {1.001e-5, 2.001e-5, 2e-5f},
        {5.001e-6, 1.001e-5, 1e-5f},     {2.001e-6, 5.001e-6, 5e-6f},
        {1.001e-6, 2.001e-6, 2e-6f},     {5.001e-7, 1.001e-6, 1e-6f},
    };
    for (const Band& b : kBands) {
        if (si > b.above && si <= b.upTo) si = b.becomes;
    }
    if (p.ScanRate > 0.0010001) {
        p.ShowWarning(21);
        si = 0.001f;
    }
    const float window = p.HighE - p.LowE;
    if (window > 6.5535 && si == 0.0005f) {
        p.ShowWarning(22);
        si = 0.001f;
    }
    if (window > 6.5535 && si == 0.0001f) {
        p.ShowWarning(23);
        si = 0.0002f;
    }
}

void PulseWidthGrid(CParam23F& p) {
    float& w = p.PulseWidth;
    w = OntoGrid(w, 0.0001f, 0.1f);
    if (w > 0.003) w = OntoGrid(w, 0.0005f, 0.1f);
    if (w > 0.1) w = OntoGrid(w, 0.001f, 0.1f);
    if (w > 1) w = OntoGrid(w, 0.01f, 0.1f);
    if (w > 10) w = OntoGrid(w, 0.1f, 0.1f);
    if (w > 100) w = std::trunc(w);
}

void ClampLowFreq(CParam23F& p) {
    if (p.LowFreq > p.HighFreq / 10) p.LowFreq = p.HighFreq / 10;
}

void ImpFrequencies(CParam23F& p) {
    if (p.HighFreq < p.LowFreq) {
        const float t = p.HighFreq;
        p.HighFreq = p.LowFreq;
        p.LowFreq = t;
    }
    if (p.LowFreq == p.HighFreq) p.LowFreq = p.HighFreq / 10;
    if (p.ImpMode == 2 && p.HighFreq > 10000) {
        p.HighFreq = 10000;
        ClampLowFreq(p);
        p.ShowWarning(15);
    }
    if (p.ImpMode == 0 && p.HighFreq > 100000) {
        p.HighFreq = 100000;
        ClampLowFreq(p);
        p.ShowWarning(17);
    }
    if (p.Amplitude < 0.0001999 && p.HighFreq > 100000) {
        p.HighFreq = 100000;
        ClampLowFreq(p);
        p.ShowWarning(26);
    }
}

void ImptInterval(CParam23F& p) {
    float& si = p.SampleInterval2;
    if (p.Frequency > 1000.01 && si < 2) {
        si = 2;
        ShowMessage(TechText::kImptMinInterval, TechText::kInformCaption, MB_OK);
    }
    // The cycle time needs a real frequency; a zero or broken one keeps the interval.
    if (p.Frequency < 10.01 && Usable(p.Frequency)) {
        const double t = double(p.Cycles1) / p.Frequency + 0.5;
        if (t > si) {
            si = float(std::trunc(t + 0.5));
            AfxMessageBox(Format(TechText::kIntervalAdjusted, double(si)), MB_OK);
        } else {
            si = float(std::trunc(double(si) + 0.5));
        }
    }
}

void Step4(CParam23F& p) {
    switch (p.TechniqueId) {
        case CV:
        case LSV:
            SweepInterval(p);
            return;
        case CA:
        case CC:
            PulseWidthGrid(p);
            return;
        case BE:
            p.SampleInterval2 = OntoGrid(p.SampleInterval2, 0.01f, 0.49f);
            p.PreelectrolysisTime =
                float(std::trunc(double(p.PreelectrolysisTime) + double(0.49f)));
            return;
        case OCPT:
            if (p.RunTime <= 1000000) p.RunTime = OntoGrid(p.RunTime, 0.001f, 0.1f);
            if (p.SampleInterval2 > p.RunTime / 10) p.SampleInterval2 = p.RunTime / 10;
            return;
        case IMP:
            ImpFrequencies(p);
            return;
        case IMPT:
            ImptInterval(p);
            return;
        default:
            ParamRules::Step4Other(p);
            return;
    }
}

}  // namespace

int ParamRules::SaturateInt(double x) {
    if (std::isnan(x)) return 0;
    if (x >= double(INT_MAX)) return INT_MAX;
    if (x <= double(INT_MIN)) return INT_MIN;
    return int(x);
}

void ParamRules::WindowFromInitAndFinal(CParam23F& p) {
    if (p.InitE < p.FinalE) {
        p.HighE = p.FinalE;
        p.LowE = p.InitE;
        p.InitPN = 1;
    } else {
        p.HighE = p.InitE;
        p.LowE = p.FinalE;
        p.InitPN = 0;
    }
}

void CParam23F::CheckParams() {
    CommonRounding(*this);
    Step2(*this);
    Step3(*this);
    Step4(*this);
    ParamRules::Step5Other(*this);
    ParamRules::Step6Other(*this);
}
