// The zero-correction record in the instrument's memory, read before a run at high
// frequencies. Read only: nothing here writes the instrument's memory.
#include <cstdint>
#include <cstring>

#include "app/Globals.h"
#include "impedance/ImpRunState.h"
#include "run/EcRun.h"

int ImpPreRunCheck(CEcRun& r, DrawContext& /*dc*/) {
    r.ImpZeroState2 = 1;
    r.TransferMode = 128;
    r.ZeroTableWord = 16;
    r.SendCommand(112);
    uint16_t words[8] = {};
    bool erased = true;
    for (uint16_t& w : words) {
        w = uint16_t(r.ReadReplyWord());
        if (r.ReadStatus != CEcRun::ReadOk) {
            r.ImpZeroState2 = 0;
            return 0;
        }
        erased = erased && w == 0xFFFF;
    }
    if (erased) {
        r.ImpCheckValue = 0;
    } else {
        // Four float32, each as two words, low half first.
        float* zero = ImpedanceOf(r).ImpZeroValues;
        for (int k = 0; k < 4; ++k) {
            const uint32_t bits = uint32_t(words[2 * k]) | uint32_t(words[2 * k + 1]) << 16;
            std::memcpy(&zero[k], &bits, sizeof bits);
        }
        g_fImpCheckRef1 = zero[0];
        g_fImpCheckRef2 = zero[1];
        g_fImpCheckResult1 = zero[2];
        g_fImpCheckResult2 = zero[3];
        r.ImpCheckValue = 1;
    }
    r.ImpZeroState2 = 0;
    return 1;
}
