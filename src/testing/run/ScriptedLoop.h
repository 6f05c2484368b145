#pragma once
// A run loop for tests that keeps the loop contract of the engine: the pre-run steps, the run
// command with its 37-word block, points read with the engine's readers from the
// instrument's stream (two 16-bit codes per point: potential, current), each stored at
// PointCount, checked for the abort conditions before the count grows, logged value by value,
// drawn folded into the live plot, then stop/pause polling and the repaint check.
#include "RunActivity.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"

namespace runtest {

struct ScriptedLoop {
    int points = 0;         // points to read (the stream sends as many)
    int calls = 0;          // times the loop ran
    int preRunResult = -1;  // 1 when a pre-run step ended the run

    void operator()(CEcRun& r, DrawContext& dc) {
        ++calls;
        r.CellOn();
        preRunResult = 0;
        if (r.PreRunPreconditioning(dc) || r.PreRunDeposition(dc) || r.PreRunTriggerAndQuiet(dc)) {
            preRunResult = 1;
            return;
        }
        r.SendCommand(13);
        r.InitLivePlot(dc);
        while (r.PointCount < points && r.PointCount < r.DataLength) {
            float xc = r.ReadUInt16Wait(dc);
            if (r.ReadStatus != CEcRun::ReadOk) break;
            float yc = r.ReadUInt16Wait(dc);
            if (r.ReadStatus != CEcRun::ReadOk) break;
            const float x = (xc - 32768) * 0.0001f;
            const float y = (yc - 32768) / 32768.0f * r.ActiveSensitivity;
            const int i = r.PointCount;
            r.MainX[i] = x;
            r.MainY[i] = y;
            if (r.CheckAbortConditions(y) == 1) break;
            r.LogValue(x);
            r.LogValue(y);
            r.RescaleLivePlot(dc, y);
            r.PlotFolded(dc, x, y);
            ++r.PointCount;
            if (r.PollStopPause(dc) == 1) break;
            if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        }
    }
};

// The stream the loop reads: `n` points of a potential code and a current code.
inline emu::StreamScript PointStream(int n, int firstX = 32768, int firstY = 32768) {
    emu::StreamScript s;
    for (int k = 0; k < n; ++k) {
        emu::StreamScript::Item item;
        const int x = (firstX + 10 * k) & 0xFFFF, y = (firstY + 100 * k) & 0xFFFF;
        item.bytes = {uint8_t(x & 0xFF), uint8_t(x >> 8), uint8_t(y & 0xFF), uint8_t(y >> 8)};
        item.delayUs = 10000;
        s.items.push_back(item);
    }
    return s;
}

}  // namespace runtest
