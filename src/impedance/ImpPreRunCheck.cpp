// The zero-correction record in the instrument's memory, read before a run at high
// frequencies. Read only: nothing here writes the instrument's memory.
#include <cstdint>
#include <cstring>

#include "app/Globals.h"
#include "run/EcRun.h"

int CEcRun::ImpPreRunCheck(DrawContext& /*dc*/) {
    ImpZeroState2 = 1;
    TransferMode = 128;
    ZeroTableWord = 16;
    SendCommand(112);
    uint16_t words[8] = {};
    bool erased = true;
    for (uint16_t& w : words) {
        w = uint16_t(ReadReplyWord());
        if (ReadStatus != ReadOk) {
            ImpZeroState2 = 0;
            return 0;
        }
        erased = erased && w == 0xFFFF;
    }
    if (erased) {
        ImpCheckValue = 0;
    } else {
        // Four float32, each as two words, low half first.
        for (int k = 0; k < 4; ++k) {
            const uint32_t bits = uint32_t(words[2 * k]) | uint32_t(words[2 * k + 1]) << 16;
            std::memcpy(&ImpZeroValues[k], &bits, sizeof bits);
        }
        g_fImpCheckRef1 = ImpZeroValues[0];
        g_fImpCheckRef2 = ImpZeroValues[1];
        g_fImpCheckResult1 = ImpZeroValues[2];
        g_fImpCheckResult2 = ImpZeroValues[3];
        ImpCheckValue = 1;
    }
    ImpZeroState2 = 0;
    return 1;
}
