#include "run/LoopSupport.h"

#include <algorithm>

namespace loops {

PlanConstants ConstantsOf(const CEcRun& r)
{
    PlanConstants k;
    k.fastDataLimit = r.BlockSize;
    k.fastRateLimit = r.TransferRateLimit2;
    k.fastScanLimit = r.TransferRateLimit;
    k.fastIntervalLimit = r.TransferTimeLimit2;
    k.conversionTime = r.ConversionTime;
    k.stepOverhead = r.TransferTimeLimit;
    return k;
}

float ReadWidth(CEcRun& r, DrawContext& dc, int bytes)
{
    switch (bytes) {
    case 3: return r.ReadUInt24Wait(dc);
    case 4: return r.ReadUInt32Wait(dc);
    case 5: return r.ReadUInt40Wait(dc);
    default: return r.ReadUInt16Wait(dc);
    }
}

void Knocks(CEcRun& r, int betweenMs, int lastMs)
{
    for (int n = 0; n < r.SmdeDrops; ++n) {
        r.Knock();
        r.PumpedWait(n + 1 < r.SmdeDrops ? betweenMs : lastMs);
    }
}

int StepPreRun(CEcRun& r, DrawContext& dc)
{
    Knocks(r, 600, 100);
    if (r.PrecondOn && (r.PrecondT1 > 0 || r.PrecondT2 > 0 || r.PrecondT3 > 0)) {
        r.CellOn();
        if (r.PreRunPreconditioning(dc)) return 0;
        r.CellOff();
    }
    r.CellOn();
    if (r.PreRunTriggerAndQuiet(dc)) return 0;
    if (!r.LinkOK) return 0;
    if (r.RotateDuringRun) r.RotatorOn();
    else r.RotatorOff();
    return 1;
}

SecondChannelExit::~SecondChannelExit()
{
    if (!r.MainX || !r.MainY) return;
    const int d = std::min(r.DataLength, r.Capacity());
    const int m = r.PointCount;
    const int half = d / 2;
    for (int i = 0; i < m && m + i < d && half + i < d; ++i) {
        r.MainX[m + i] = r.MainX[i];
        r.MainY[m + i] = r.MainY[half + i];
    }
}

}  // namespace loops
